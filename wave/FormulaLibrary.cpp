/*
 * Loads the muparser shared library on the first call and binds its C entry points into one
 * FormulaLibrary that later calls reuse. Each call copies the loader's reason into why, and gives
 * the table only when the library loaded.
 */
#include "wave/FormulaLibrary.h"

#include "base/RuntimeLibrary.h"

namespace zel {

const FormulaLibrary* BindFormulaLibrary(std::string& why) {
  static RuntimeLibrary library("libmuparser.so.2");
  // Function-local statics, so both the load and the binding happen only on the first call.
  static const FormulaLibrary bound = [] {
    FormulaLibrary m;
    library.Bind(m.create, "mupCreate");
    library.Bind(m.release, "mupRelease");
    library.Bind(m.set_expr, "mupSetExpr");
    library.Bind(m.eval, "mupEval");
    library.Bind(m.define_var, "mupDefineVar");
    library.Bind(m.define_const, "mupDefineConst");
    library.Bind(m.define_fun1, "mupDefineFun1");
    library.Bind(m.define_fun2, "mupDefineFun2");
    library.Bind(m.define_infix, "mupDefineInfixOprt");
    library.Bind(m.define_name_chars, "mupDefineNameChars");
    library.Bind(m.expr_var_num, "mupGetExprVarNum");
    library.Bind(m.expr_var, "mupGetExprVar");
    library.Bind(m.error, "mupError");
    library.Bind(m.error_code, "mupGetErrorCode");
    library.Bind(m.error_pos, "mupGetErrorPos");
    return m;
  }();
  why = library.Why();
  // When loading failed, callers get nullptr and never see the bound table.
  return library.Loaded() ? &bound : nullptr;
}

}  // namespace zel
