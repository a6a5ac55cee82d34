#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

class QComboBox;

namespace zel {

class FormulaForm;

// "数式波形の作成": the formula in a drop-down of the last ones used, a list of the
// variables it may read, and under the formula the words naming what is wrong with it.
class CFormulaDlg : public CCreationDlg {
  Q_OBJECT

 public:
  static constexpr int kHeight = 318;

  explicit CFormulaDlg(FormulaForm& form, QWidget* parent = nullptr);

 protected:
  void Refresh() override;

 private:
  FormulaForm& formula_;
};

}  // namespace zel
