// Binding a copy of the program to an instrument: the remembered instruments in the profile,
// the selection dialog over the simulated bus, and the binding it gives the main window.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/AppInfo.h"
#include "gui/dialogs/output/COutputSelectDlg.h"
#include "gui/dialogs/output/InstrumentBinding.h"
#include "gui/kit/DialogControls.h"
#include "instrument/DriverLibrary.h"
#include "instrument/RememberedInstruments.h"
#include "simulator/SimulatedDriver.h"

using namespace zel;

class InstrumentSelectionTest : public QObject {
  Q_OBJECT

 private:
  // Sections are numbered from 1, so Section(3) is the third remembered slot.
  static std::string Section(int n) { return "QDM-359.Device" + std::to_string(n); }
  // Each call opens the profile afresh. A null serial leaves SerialNo unwritten, which makes a
  // slot that holds only a description.
  void Remember(int section, const char* serial, const char* name) {
    IniFile profile = Profile();
    if (serial) profile.WriteString(Section(section), "SerialNo", serial);
    profile.WriteString(Section(section), "Description", name);
  }
  // "serial=name" of sections 1 … 8, "-" for a missing serial number.
  static QString Stored() {
    const IniFile profile = Profile();
    QStringList rows;
    for (int i = 1; i <= 8; ++i) {
      // The "-" default tells a missing serial from an empty one. Description has no default, so
      // an unused slot reads "-=".
      const std::string serial = profile.ReadString(Section(i), "SerialNo", "-");
      rows << QString::fromStdString(serial + "=" + profile.ReadString(Section(i), "Description"));
    }
    return rows.join('|');
  }
  // "serial=name" of every line of the list, "!" in front of the red ones.
  static QString Lines(COutputSelectDlg& dialog) {
    auto* list = dialog.findChild<QTreeWidget*>(QString::number(output_select_ids::kList));
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      // Red means exactly 255,0,0 on column 0. The tests expect attached instruments to show in
      // red.
      const bool red = item->foreground(0).color() == QColor(255, 0, 0);
      rows << (red ? "!" : "") + item->text(0) + "=" + item->text(1);
    }
    return rows.join('|');
  }
  void Attach(const std::vector<std::string>& serials) {
    std::vector<SimulatedDeviceSetup> devices;
    for (const std::string& serial : serials) {
      SimulatedDeviceSetup setup;
      setup.serial = serial;
      devices.push_back(setup);
    }
    // The library is released before the driver it was built from is replaced, so no library made
    // from the old driver remains while that driver is destroyed.
    library.reset();
    driver = std::make_unique<SimulatedDriver>(devices);
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    QVERIFY(library->Loaded());
  }
  // Runs SelectInstrument with `act` driving the dialog once it is up.
  bool Choose(std::function<void(COutputSelectDlg&)> act, InstrumentBinding& binding) {
    bool shown = false;
    // A zero-delay shot fires only once an event loop runs, which is the modal loop
    // SelectInstrument starts, so by then the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<COutputSelectDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = true;
      act(*dialog);
    });
    const bool result = SelectInstrument(2, library.get(), nullptr, binding);
    // qFail records the failure but does not leave this function; the result is still returned.
    if (!shown) QTest::qFail("the selection dialog was not shown", __FILE__, __LINE__);
    return result;
  }
  static void Pick(COutputSelectDlg& dialog, int row) {
    auto* list = dialog.findChild<QTreeWidget*>(QString::number(output_select_ids::kList));
    // Clicks the centre of the row's rectangle in viewport coordinates, so the list must already
    // be laid out and shown.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(row)).center());
  }
  template <typename W>
  static W* Control(QWidget& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
  }

  // One directory for the whole test object; init clears the profile inside it before each test.
  QTemporaryDir dir;
  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;

 private slots:
  void init() {
    // The profile file is removed before each test, so every test starts with an empty list of
    // remembered instruments.
    QFile::remove(dir.filePath("ZEL.INI"));
    SetProfilePath(dir.filePath("ZEL.INI").toStdString());
    // Each test starts with one attached instrument, QD000001, which is why it appears as a new
    // line or slot in later expectations.
    Attach({"QD000001"});
  }
  // Only the library is released here; the driver stays until the next Attach replaces it.
  void cleanup() { library.reset(); }

  void rememberedInstrumentsAreCompacted() {
    // Slots 1, 3, 5 and 7 are filled. Slot 5 has no serial, so reading drops it and packs the
    // other three into slots 1 … 3 in order, with an empty name kept as it is.
    Remember(1, "QD000007", "bench A");
    Remember(3, "QD000003", "");
    Remember(5, nullptr, "lost name");
    Remember(7, "QD000009", "rack");
    IniFile profile = Profile();
    const std::vector<InstrumentEntry> list = ReadRememberedInstruments(profile);
    QCOMPARE(list.size(), std::size_t(3));
    QCOMPARE(Stored(), QStringLiteral("QD000007=bench A|QD000003=|QD000009=rack|-=|-=|-=|-=|-="));
  }

  void attachedInstrumentsAreMarkedOrAdded() {
    Attach({"QD000002", "QD000007"});
    COutputSelectDlg dialog({{"QD000007", "bench A", false}, {"QD000003", "", true}}, *library);
    // Both attached serials are red. The remembered QD000003 keeps its place, and the unknown
    // attached QD000002 is appended with an empty name.
    QCOMPARE(Lines(dialog), QStringLiteral("!QD000007=bench A|QD000003=|!QD000002="));
    QCOMPARE(dialog.Selected(), -1);
    // With nothing selected, OK and the name field are disabled.
    QVERIFY(!Control<QPushButton>(dialog, dialog_ids::kOk)->isEnabled());
    QVERIFY(!Control<QLineEdit>(dialog, output_select_ids::kName)->isEnabled());
  }

  void selectingAndRenamingAnEntry() {
    COutputSelectDlg dialog({{"QD000007", "bench A", false}}, *library);
    dialog.show();
    Pick(dialog, 0);
    QCOMPARE(dialog.Selected(), 0);
    QVERIFY(Control<QPushButton>(dialog, dialog_ids::kOk)->isEnabled());
    QCOMPARE(Control<QLineEdit>(dialog, output_select_ids::kName)->text(),
             QStringLiteral("bench A"));
    Control<QLineEdit>(dialog, output_select_ids::kName)->setText(QStringLiteral("ベンチ"));
    // The line's name follows the field as soon as its text is set.
    QCOMPARE(Lines(dialog), QStringLiteral("QD000007=ベンチ|!QD000001="));

    auto* list = dialog.findChild<QTreeWidget*>(QString::number(output_select_ids::kList));
    // Clicking near the bottom of the viewport, below both rows, clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->viewport()->height() - 3));
    QCOMPARE(dialog.Selected(), -1);
    QVERIFY(!Control<QPushButton>(dialog, dialog_ids::kOk)->isEnabled());
    QCOMPARE(Control<QLineEdit>(dialog, output_select_ids::kName)->text(), QString());
  }

  void bindingFollowsTheChoice_data() {
    QTest::addColumn<int>("row");  // -1: "指定なし"
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("stored");
    // Row 0 is the remembered QD000007 and row 1 the attached QD000001. The tag is the name in
    // brackets with a trailing space, or the serial when the name is empty. Even on cancel, the
    // attached instrument is added as slot 2, and the slot-2 entry moves up to slot 1.
    QTest::newRow("remembered, renamed")
        << 0 << "rack" << true << "QD000007"
        << "[rack] " << true << "QD000007=rack|QD000001=|-=|-=|-=|-=|-=|-=";
    QTest::newRow("new, without a name")
        << 1 << "" << true << "QD000001"
        << "[QD000001] " << true << "QD000007=bench A|QD000001=|-=|-=|-=|-=|-=|-=";
    QTest::newRow("none") << -1 << "" << false << ""
                          << "[QDM-359指定なし] " << false
                          << "QD000007=bench A|QD000001=|-=|-=|-=|-=|-=|-=";
  }
  void bindingFollowsTheChoice() {
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, serial);
    QFETCH(QString, tag);
    QFETCH(bool, output);
    QFETCH(QString, stored);
    // Written to slot 2, so reading must move it up to slot 1.
    Remember(2, "QD000007", "bench A");
    InstrumentBinding binding;
    const bool bound = Choose(
        [&](COutputSelectDlg& dialog) {
          if (row < 0) {
            QTest::mouseClick(Control<QPushButton>(dialog, dialog_ids::kCancel), Qt::LeftButton);
            return;
          }
          Pick(dialog, row);
          if (!name.isEmpty()) Control<QLineEdit>(dialog, output_select_ids::kName)->setText(name);
          QTest::mouseClick(Control<QPushButton>(dialog, dialog_ids::kOk), Qt::LeftButton);
        },
        binding);
    QCOMPARE(bound, result);
    QCOMPARE(binding.serial, serial);
    QCOMPARE(binding.tag, tag);
    QCOMPARE(binding.outputCommandEnabled, output);
    QCOMPARE(Stored(), stored);
  }

  // A name the CP932 configuration file cannot hold is refused whichever way the dialog is
  // left (the list is stored either way), and nothing of the list is written before it is
  // mended.
  void displayNameWithoutCp932FormIsRefused() {
    Remember(1, "QD000007", "bench A");
    QStringList messages;
    // Each press opens a message box with its own modal loop. Arming a shot just before the click
    // makes it fire inside that loop and press OK.
    auto answerMessage = [&] {
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          messages << box->text();
          box->button(QMessageBox::Ok)->click();
        }
      });
    };
    InstrumentBinding binding;
    const bool bound = Choose(
        [&](COutputSelectDlg& dialog) {
          Pick(dialog, 0);
          Control<QLineEdit>(dialog, output_select_ids::kName)->setText(QStringLiteral("Café"));
          // Picking another row raises no box. Each button press after it must return the
          // selection to row 0 so the name can be mended.
          Pick(dialog, 1);
          for (int button : {1, 2}) {
            answerMessage();
            QTest::mouseClick(Control<QPushButton>(dialog, button), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            // Back on the name to mend.
            QCOMPARE(dialog.Selected(), 0);
            QCOMPARE(Control<QLineEdit>(dialog, output_select_ids::kName)->text(),
                     QStringLiteral("Café"));
          }
          // While the name is refused the profile still holds only the original entry.
          QCOMPARE(Stored(), QStringLiteral("QD000007=bench A|-=|-=|-=|-=|-=|-=|-="));
          Control<QLineEdit>(dialog, output_select_ids::kName)->setText(QStringLiteral("カフェ ①"));
          QTest::mouseClick(Control<QPushButton>(dialog, dialog_ids::kOk), Qt::LeftButton);
        },
        binding);
    // One message for each of the two refused presses.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0],
             QStringLiteral("表示名「Café」には保存できない文字「é」が含まれています。\n"
                            "シフトJISで表せる文字に変えてください。"));
    QVERIFY(bound);
    QCOMPARE(binding.tag, QStringLiteral("[カフェ ①] "));
    QCOMPARE(Stored(), QStringLiteral("QD000007=カフェ ①|QD000001=|-=|-=|-=|-=|-=|-="));
  }

  void noChoiceWithoutLibraryOrWithOneInstance() {
    Remember(1, "QD000007", "");
    InstrumentBinding binding;
    // This call binds without any dialog and leaves tag and serial empty with the output command
    // enabled.
    QVERIFY(SelectInstrument(1, library.get(), nullptr, binding));
    QCOMPARE(binding.tag, QString());
    QCOMPARE(binding.serial, QString());
    QVERIFY(binding.outputCommandEnabled);
    // With no library the call still succeeds but disables the output command.
    QVERIFY(SelectInstrument(3, nullptr, nullptr, binding));
    QVERIFY(!binding.outputCommandEnabled);
    QCOMPARE(binding.tag, QString());
    // No dialog ran, so the profile is as it was: the attached instrument is not remembered.
    QCOMPARE(Stored(), QStringLiteral("QD000007=|-=|-=|-=|-=|-=|-=|-="));
  }
};

QTEST_MAIN(InstrumentSelectionTest)
#include "instrument_selection_test.moc"
