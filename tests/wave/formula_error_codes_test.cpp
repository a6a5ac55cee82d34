// The error codes the formula reader names its faults by, against muparser's own header.
#include <gtest/gtest.h>
#include <muParserDef.h>

#include <utility>

#include "wave/FormulaErrorCodes.h"

namespace {

using namespace zel::formula_error;

// Pairs each named constant in zel::formula_error with the muparser enumerator for the same fault.
// If either side's numbering changes, this test fails, instead of the formula reader putting the
// wrong label on a parse error.
TEST(FormulaErrorCodesTest, AreMuparsersOwn) {
  // Both sides are held as int pairs, so they compare as plain numbers. The list covers nineteen
  // codes. A code added to one header but not listed here goes unchecked.
  const std::pair<int, int> codes[] = {{kUnexpectedOperator, mu::ecUNEXPECTED_OPERATOR},
                                       {kUnassignableToken, mu::ecUNASSIGNABLE_TOKEN},
                                       {kUnexpectedEof, mu::ecUNEXPECTED_EOF},
                                       {kUnexpectedArgSep, mu::ecUNEXPECTED_ARG_SEP},
                                       {kUnexpectedArg, mu::ecUNEXPECTED_ARG},
                                       {kUnexpectedVal, mu::ecUNEXPECTED_VAL},
                                       {kUnexpectedVar, mu::ecUNEXPECTED_VAR},
                                       {kUnexpectedParens, mu::ecUNEXPECTED_PARENS},
                                       {kMissingParens, mu::ecMISSING_PARENS},
                                       {kUnexpectedFun, mu::ecUNEXPECTED_FUN},
                                       {kTooManyParams, mu::ecTOO_MANY_PARAMS},
                                       {kTooFewParams, mu::ecTOO_FEW_PARAMS},
                                       {kEmptyExpression, mu::ecEMPTY_EXPRESSION},
                                       {kUnexpectedConditional, mu::ecUNEXPECTED_CONDITIONAL},
                                       {kMissingElseClause, mu::ecMISSING_ELSE_CLAUSE},
                                       {kMisplacedColon, mu::ecMISPLACED_COLON},
                                       {kIdentifierTooLong, mu::ecIDENTIFIER_TOO_LONG},
                                       {kExpressionTooLong, mu::ecEXPRESSION_TOO_LONG},
                                       {kInvalidCharactersFound, mu::ecINVALID_CHARACTERS_FOUND}};
  // Uses EXPECT_EQ rather than ASSERT_EQ, so one run reports every mismatched pair instead of
  // stopping at the first.
  for (const auto& [ours, theirs] : codes) EXPECT_EQ(ours, theirs);
}

}  // namespace
