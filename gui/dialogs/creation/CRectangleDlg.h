#pragma once

#include "gui/dialogs/creation/CCreationDlg.h"

namespace zel {

class RectangleForm;

// "矩形波の作成": the four edge and level times, the two levels, the start given as a time or as a
// voltage on the rising edge (two radio buttons), and the repeat count. Taller than the other
// creation dialogs.
class CRectangleDlg : public CCreationDlg {
  Q_OBJECT

 public:
  explicit CRectangleDlg(RectangleForm& form, QWidget* parent = nullptr);

 protected:
  void Refresh() override;

 private:
  RectangleForm& rectangle_;
};

}  // namespace zel
