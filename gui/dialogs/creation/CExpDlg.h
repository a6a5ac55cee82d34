#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class ExponentialForm;

// "指数関数波形の作成": an exponential approach from an initial to a final value with a time
// constant.
class CExpDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CExpDlg(ExponentialForm& form, QWidget* parent = nullptr);
};

}  // namespace zel
