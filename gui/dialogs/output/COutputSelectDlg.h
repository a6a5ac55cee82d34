#pragma once

#include <QDialog>
#include <vector>

#include "instrument/DriverLibrary.h"
#include "instrument/InstrumentList.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zel {

namespace output_select_ids {
inline constexpr int kDialog = 190;
inline constexpr int kList = 1190;
inline constexpr int kName = 1193;
}  // namespace output_select_ids

// "QDM-359指定": lists the remembered instruments and the attached ones (attached in red),
// lets the user give the selected one a display name and choose it with OK, or choose none
// with "指定なし". The list, with every name edited, is kept for the caller either way, so the
// dialog does not close while a display name holds a character the configuration file
// (CP932) cannot store: it says so and puts the user back on that name.
class COutputSelectDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSerialColumnWidth = 70;

  // `remembered` in order; the instruments attached through `driver` are added while the
  // dialog opens.
  COutputSelectDlg(std::vector<InstrumentEntry> remembered, const DriverLibrary& driver,
                   QWidget* parent = nullptr);

  const std::vector<InstrumentEntry>& Entries() const { return entries_; }
  int Selected() const { return selected_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Select(int index);
  void NameEdited(const QString& text);
  void FitNameColumn();

  std::vector<InstrumentEntry> entries_;
  int selected_ = -1;
  QTreeWidget* list_;
  QLineEdit* nameEdit_;
  QPushButton* ok_;
};

}  // namespace zel
