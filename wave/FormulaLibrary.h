#pragma once

#include <muParserDLL.h>

#include <string>

namespace zel {

// muparser's C entry points that formulas use, bound when a formula is first read. The C
// interface keeps muparser's exceptions inside the library: a failed call marks the parser,
// and error() tells (and clears) it. mupGetErrorToken is left out on purpose: it copies the
// token into a fixed buffer of the library's and overflows on a long name or number.
struct FormulaLibrary {
  decltype(&::mupCreate) create = nullptr;
  decltype(&::mupRelease) release = nullptr;
  decltype(&::mupSetExpr) set_expr = nullptr;
  decltype(&::mupEval) eval = nullptr;
  decltype(&::mupDefineVar) define_var = nullptr;
  decltype(&::mupDefineConst) define_const = nullptr;
  decltype(&::mupDefineFun1) define_fun1 = nullptr;
  decltype(&::mupDefineFun2) define_fun2 = nullptr;
  decltype(&::mupDefineInfixOprt) define_infix = nullptr;
  decltype(&::mupDefineNameChars) define_name_chars = nullptr;
  decltype(&::mupGetExprVarNum) expr_var_num = nullptr;
  decltype(&::mupGetExprVar) expr_var = nullptr;
  decltype(&::mupError) error = nullptr;
  decltype(&::mupGetErrorCode) error_code = nullptr;
  decltype(&::mupGetErrorPos) error_pos = nullptr;
};

// The bound library, or nullptr with the reason in why when it cannot be loaded.
const FormulaLibrary* BindFormulaLibrary(std::string& why);

}  // namespace zel
