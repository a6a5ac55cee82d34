#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class SineForm;

// "正弦波の作成": the sine period, the delay or the start phase (chosen by two radio buttons, the
// other one shown as derived), amplitude, offset and repeat count.
class CSinDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CSinDlg(SineForm& form, QWidget* parent = nullptr);

 protected:
  void Refresh() override;

 private:
  SineForm& sine_;
};

}  // namespace zel
