#pragma once

namespace zel::formula_error {

// The error codes muparser's C interface reports (mupGetErrorCode), numbered as its own
// header numbers them. They are repeated here because that header includes <iostream>, whose
// static set-up every program holding it would pay at each start; a test checks them
// against the header.
enum Code : int {
  kUnexpectedOperator = 0,
  kUnassignableToken = 1,
  kUnexpectedEof = 2,
  kUnexpectedArgSep = 3,
  kUnexpectedArg = 4,
  kUnexpectedVal = 5,
  kUnexpectedVar = 6,
  kUnexpectedParens = 7,
  kMissingParens = 11,
  kUnexpectedFun = 12,
  kTooManyParams = 14,
  kTooFewParams = 15,
  kEmptyExpression = 25,
  kUnexpectedConditional = 32,
  kMissingElseClause = 33,
  kMisplacedColon = 34,
  kIdentifierTooLong = 36,
  kExpressionTooLong = 37,
  kInvalidCharactersFound = 38,
};

}  // namespace zel::formula_error
