// The windows follow the document by themselves: an edit, an undo or a redo made on the
// document, by whoever makes it, reaches the view, the command states and the spectrum
// window without anyone routing it to them.
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/AppInfo.h"
#include "gui/dialogs/spectrum/CSpectrumDlg.h"
#include "gui/frame/CInfoBar.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

using namespace zel;

class DocumentFollowersTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<CMainFrame> frame_;

  CTAMDoc& Doc() { return frame_->Document(); }
  CTAMView& View() { return frame_->View(); }
  // An edit of samples start … end - 1, as a dialog's apply makes it.
  void Write(uint32_t start, uint32_t end, double value) {
    DocumentEdit edit(Doc());
    for (uint32_t i = start; i < end; ++i) edit.Samples()[i] = value;
    edit.Commit(EditRange{start, end});
  }
  bool Enabled(int id) { return frame_->Commands().Action(id)->isEnabled(); }
  CSpectrumDlg* OpenSpectrum() {
    frame_->Commands().Run(command_ids::kViewSpectrum);
    return frame_->SpectrumWindow();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      QVERIFY(QDir(dir_.path()).mkpath(QString::fromLatin1(name)));
      qputenv(name, dir_.filePath(QString::fromLatin1(name)).toLocal8Bit());
    }
    SetProfilePath(dir_.filePath("ZEL.INI").toStdString());
  }
  void init() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1100, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QVERIFY(Doc().NewWaveform(100, 10000));
  }
  void cleanup() {
    Doc().MarkSaved();
    frame_.reset();
  }

  // The view: an edit and its redo put the cursor at the edit's end, its undo at its start;
  // a total-time change and its undo show the whole new waveform with its total time.
  void viewFollowsEditsUndoAndRedo() {
    QCOMPARE(View().CursorPos(), 0u);
    Write(3000, 3500, 1.0);
    QCOMPARE(View().CursorPos(), 3500u);
    Write(6000, 6100, 2.0);
    QCOMPARE(View().CursorPos(), 6100u);
    QVERIFY(Doc().Undo());
    QCOMPARE(View().CursorPos(), 6000u);
    QVERIFY(Doc().Redo());
    QCOMPARE(View().CursorPos(), 6100u);

    View().RunCommand(command_ids::kZoomMax);
    QVERIFY(View().WindowLength() < 10000);
    QVERIFY(Doc().ChangeTotalTime(100, 20000));
    QCOMPARE(View().CursorPos(), 0u);
    QCOMPARE(View().WindowLength(), 20000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("2.0000 mS"));
    QVERIFY(Doc().Undo());
    QCOMPARE(View().WindowLength(), 10000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
  }

  // The command states follow at the next pass of the event loop, with no user action.
  void commandStatesFollowTheDocument() {
    frame_->UpdateCommands();
    QVERIFY(!Enabled(command_ids::kEditUndo));
    Write(0, 10, 1.0);
    QCoreApplication::processEvents();
    QVERIFY(Enabled(command_ids::kEditUndo));
    QVERIFY(!Enabled(command_ids::kEditRedo));
    QVERIFY(Doc().Undo());
    QCoreApplication::processEvents();
    QVERIFY(!Enabled(command_ids::kEditUndo));
    QVERIFY(Enabled(command_ids::kEditRedo));
  }

  // The spectrum window is computed again for an edit of the samples it analyses, at once,
  // and not for one outside them; hidden, it catches up when shown again.
  void spectrumComputesAgainOnlyForTheSamplesItAnalyses() {
    CSpectrumDlg* window = OpenSpectrum();
    QVERIFY(window && window->isVisible());
    int computed = window->Computations();
    Write(100, 200, 1.0);
    QCOMPARE(window->Computations(), ++computed);
    QVERIFY(Doc().Undo());
    QCOMPARE(window->Computations(), ++computed);

    window->findChild<QComboBox*>("part")->setCurrentIndex(CSpectrumDlg::kShownPart);
    View().RunCommand(command_ids::kZoomMax);
    frame_->UpdateCommands();
    computed = window->Computations();
    const uint32_t start = window->AnalysedSpan().start;
    const uint32_t end = start + window->AnalysedSpan().count;
    QVERIFY(end < 9000);
    // Far beyond the shown part, and without moving the view there.
    {
      DocumentEdit edit(Doc());
      edit.Samples()[9500] = 3.0;
      edit.Commit(EditRange{start + 10, start + 10});
    }
    frame_->UpdateCommands();
    QCOMPARE(window->Computations(), computed);
    Write(start + 10, start + 11, 4.0);
    QCOMPARE(window->Computations(), ++computed);

    window->hide();
    Write(start + 10, start + 11, 5.0);
    QCOMPARE(window->Computations(), computed);
    OpenSpectrum();
    QCOMPARE(window->Computations(), ++computed);
  }
};

QTEST_MAIN(DocumentFollowersTest)
#include "document_followers_test.moc"
