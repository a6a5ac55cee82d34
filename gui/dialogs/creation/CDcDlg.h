#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class DcForm;

// "直流波形の作成": one constant level.
class CDcDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CDcDlg(DcForm& form, QWidget* parent = nullptr);
};

}  // namespace zel
