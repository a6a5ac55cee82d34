#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class NoiseForm;

// "ランダムノイズの作成": Gaussian noise sized in mV rms or mV p-p, with the other measure shown
// read-only beside it. No parameter figure; "減算" never enabled.
class CNoiseDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CNoiseDlg(NoiseForm& form, QWidget* parent = nullptr);

 protected:
  void Refresh() override;

 private:
  NoiseForm& noise_;
};

}  // namespace zel
