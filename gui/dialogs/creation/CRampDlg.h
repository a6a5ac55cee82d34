#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class RampForm;

// "ランプ波形の作成": a straight ramp from an initial to a final value.
class CRampDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CRampDlg(RampForm& form, QWidget* parent = nullptr);
};

}  // namespace zel
