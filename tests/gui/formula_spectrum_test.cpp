// The formula dialog and the spectrum window through their real widgets: the remembered
// formulas from the settings file, a refused formula, a refused value, an x-based apply,
// and a spectrum that follows edits, choices and the view.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "app/AppInfo.h"
#include "forms/FormulaForm.h"
#include "forms/FormulaSettings.h"
#include "gui/dialogs/creation/CreationDialogs.h"
#include "gui/dialogs/spectrum/CSpectrumDlg.h"
#include "gui/dialogs/spectrum/SpectrumPlot.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"
#include "tests/gui/ModalDriver.h"

using namespace zel;

namespace {

const FixedClock kClock(1'700'000'000);

void Type(QWidget* dialog, int id, const QString& text) {
  QLineEdit* edit = Control<QLineEdit>(dialog, id);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Presses OK on the next message box and keeps its text.
void AnswerNextMessage(QString* text) {
  QTimer::singleShot(0, [text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    *text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

QString Text(QWidget* window, const char* name) {
  return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// 10000 samples of 1 µs holding 2 V at 10 kHz: bin 100 of 100 Hz.
void FillSine(CTAMDoc& doc, double hertz) {
  for (uint32_t i = 0; i < doc.SampleCount(); ++i)
    doc.Samples()[i] = 2 * std::sin(2 * std::numbers::pi * hertz * i * 1e-6);
}

}  // namespace

class FormulaSpectrumTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  std::string ProfileFile() const { return dir_.filePath("ZEL.INI").toStdString(); }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    SetProfilePath(ProfileFile());
    std::ofstream(ProfileFile(), std::ios::trunc)
        << "[Formula]\r\nPeriod=4000\r\nPeriodUnit=1\r\nFormula1=x*3\r\nFormula2=t\r\n";
  }

  // Opens with the remembered period and formulas; a refused formula marks itself and names
  // the fault's position; a non-finite value is refused naming its time; the x-based formula
  // is applied with 加算 and goes first into the settings file's list.
  void formulaDialogFromOpeningToApply() {
    CTAMDoc doc(kClock);
    QVERIFY(doc.NewWaveform(1000, 10000));
    std::fill_n(doc.Samples(), 10000, 1.0);
    QStringList facts;
    QString refusal;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      auto* history = Control<QComboBox>(dialog, formula_ids::kHistory);
      facts << dialog->windowTitle() << QString::number(history->count())
            << Control<QLineEdit>(dialog, formula_ids::kExpression)->text()
            << Control<QLineEdit>(dialog, frame_ids::kPeriod)->text()
            << Control<QComboBox>(dialog, frame_ids::kPeriodUnit)->currentText();
      history->setCurrentIndex(1);  // the older one, from the drop-down
      facts << Control<QLineEdit>(dialog, formula_ids::kExpression)->text();

      Type(dialog, formula_ids::kExpression, "2**x");
      facts << (Control<QLabel>(dialog, formula_ids::kExpressionMark)->isVisible() ? "×" : "ok")
            << Control<QLabel>(dialog, formula_ids::kExpressionError)->text()
            << (Control<QPushButton>(dialog, frame_ids::kCreate)->isEnabled() ? "create"
                                                                              : "no create");

      Type(dialog, formula_ids::kExpression, "1/(x-1)");
      AnswerNextMessage(&refusal);
      Control<QPushButton>(dialog, frame_ids::kCreate)->click();

      Type(dialog, formula_ids::kExpression, "x*3 - 1");
      facts << (Control<QLabel>(dialog, formula_ids::kExpressionMark)->isVisible() ? "×" : "ok")
            << Control<QLabel>(dialog, formula_ids::kExpressionError)->text();
      Control<QPushButton>(dialog, frame_ids::kCreate)->click();
      Control<QPushButton>(dialog, frame_ids::kAdd)->click();
    });
    const auto span = RunFormulaDialog(doc, 10, nullptr);
    QCOMPARE(facts.join('|'),
             QStringLiteral("数式波形の作成|2|x*3|4|uS|t|×|数式の 3 文字目に誤りがあります"
                            "（予期しない演算子 \"*\"）|no create|ok|"));
    QCOMPARE(refusal, QStringLiteral("数式の値が有限ではありません（t = 0 mS、n = 0）"));
    QVERIFY(span.has_value());
    QCOMPARE(span->start, 10u);
    QCOMPARE(span->end, 14u);
    QCOMPARE(doc.Samples()[9], 1.0);
    for (int i = 10; i < 14; ++i) QCOMPARE(doc.Samples()[i], 3.0);  // 1 + (3 - 1)
    QCOMPARE(doc.Samples()[14], 1.0);
    QCOMPARE(doc.EditCount(), 1);

    const FormulaSettings remembered = LoadFormulaSettings(IniFile(ProfileFile()));
    QCOMPARE(remembered.history, (std::vector<std::string>{"x*3 - 1", "x*3", "t"}));
    QCOMPARE(remembered.period, int64_t{4000});
    // The document's remembered settings are those of the other dialogs only.
    QCOMPARE(doc.CreationSettings(), CreationSettings{});
  }

  // Typing a formula that begins like a remembered one keeps what was typed; a pasted text
  // over the limit is kept whole and refused naming the limit.
  void typedFormulaIsNeverCompletedNorCut() {
    std::ofstream(ProfileFile(), std::ios::trunc)
        << "[Formula]\r\nPeriod=4000\r\nPeriodUnit=1\r\nFormula1=3*exp(-t/T)\r\n"
           "Formula2=x*(1-t/T)+0.5\r\n";
    CTAMDoc doc(kClock);
    QVERIFY(doc.NewWaveform(1000, 10000));
    QStringList facts;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      auto* edit = Control<QLineEdit>(dialog, formula_ids::kExpression);
      const QString pasted(40000, QLatin1Char('1'));
      edit->selectAll();
      edit->insert(pasted);
      facts << QString::number(edit->text().size())
            << Control<QLabel>(dialog, formula_ids::kExpressionError)->text();
      // Completion only runs in the focused field.
      QApplication::setActiveWindow(dialog);
      edit->setFocus();
      for (const char* typed : {"x", "3"}) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        facts << edit->text();
      }
      Control<QPushButton>(dialog, frame_ids::kCreate)->click();
      facts << edit->text();
      Control<QPushButton>(dialog, frame_ids::kReplace)->click();
    });
    const auto span = RunFormulaDialog(doc, 0, nullptr);
    QCOMPARE(facts.join('|'), QStringLiteral("40000|式が長すぎます（10000 文字まで）|x|3|3"));
    QVERIFY(span.has_value());
    for (int i = 0; i < 4; ++i) QCOMPARE(doc.Samples()[i], 3.0);
    doc.MarkSaved();
  }

  // Opened from the 表示 menu's command: the spectrum of the waveform with its peak; it
  // follows an edit and its undo at the next update pass, computes again only when the
  // samples or a choice changed, takes the view's shown part on request and reads out the
  // bin under the mouse.
  void spectrumWindowFollowsTheWaveform() {
    CMainFrame frame;
    frame.resize(1100, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CTAMDoc& doc = frame.Document();
    QVERIFY(doc.NewWaveform(1000, 10000));
    FillSine(doc, 10e3);
    frame.View().ResetView();

    frame.Commands().Run(command_ids::kViewSpectrum);
    CSpectrumDlg* window = frame.SpectrumWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(Text(window, "peakReadout"), QStringLiteral("最大ピーク：10 kHz　3.01 dB"));
    QCOMPARE(window->Computations(), 1);
    frame.UpdateCommands();
    QCOMPARE(window->Computations(), 1);

    // An edit through the formula dialog: the next update pass (the window system's idle
    // moment after the user's click) shows its spectrum.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      Control<QComboBox>(dialog, frame_ids::kPeriodUnit)->setCurrentIndex(2);
      Type(dialog, frame_ids::kPeriod, "10");
      Type(dialog, formula_ids::kExpression, "0.5*sin(2*pi*25e3*t)");
      Control<QPushButton>(dialog, frame_ids::kCreate)->click();
      Control<QPushButton>(dialog, frame_ids::kReplace)->click();
    });
    frame.Commands().Run(command_ids::kWaveFormula);
    frame.UpdateCommands();
    QCOMPARE(Text(window, "peakReadout"), QStringLiteral("最大ピーク：25 kHz　-9.03 dB"));
    frame.Commands().Run(command_ids::kEditUndo);  // undo
    frame.UpdateCommands();
    QCOMPARE(Text(window, "peakReadout"), QStringLiteral("最大ピーク：10 kHz　3.01 dB"));
    const int computed = window->Computations();

    // The axis is only drawn differently; another window function is computed again.
    window->findChild<QComboBox*>("axis")->setCurrentIndex(CSpectrumDlg::kLogAxis);
    QCOMPARE(window->Computations(), computed);
    window->findChild<QComboBox*>("window")->setCurrentIndex(2);
    QCOMPARE(window->Computations(), computed + 1);
    QCOMPARE(Text(window, "peakReadout"), QStringLiteral("最大ピーク：10 kHz　3.01 dB"));
    window->findChild<QComboBox*>("axis")->setCurrentIndex(CSpectrumDlg::kLinearAxis);

    // The shown part, after zooming in.
    window->findChild<QComboBox*>("part")->setCurrentIndex(CSpectrumDlg::kShownPart);
    QCOMPARE(window->AnalysedSpan().count, 10000u);
    frame.Commands().Run(command_ids::kZoomIn);
    frame.Commands().Run(command_ids::kZoomIn);
    frame.UpdateCommands();
    QVERIFY(frame.View().WindowLength() < 10000);
    QCOMPARE(window->AnalysedSpan().start, frame.View().WindowStart());
    QCOMPARE(window->AnalysedSpan().count, frame.View().WindowLength());

    // The mouse over the plot reads out the bin under it.
    window->findChild<QComboBox*>("part")->setCurrentIndex(CSpectrumDlg::kWholeWaveform);
    SpectrumPlotWidget* plot = window->Plot();
    const SpectrumScale scale(window->CurrentSpectrum(), SpectrumPlotRect(plot->rect()), false);
    const QPointF at(scale.X(10e3), plot->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QCOMPARE(Text(window, "mouseReadout"), QStringLiteral("カーソル：10 kHz　3.01 dB"));

    // A non-finite sample leaves nothing to compute.
    {
      DocumentEdit edit(doc);
      edit.Samples()[5] = std::nan("");
      edit.Commit();
    }
    frame.UpdateCommands();
    QVERIFY(window->CurrentSpectrum().Empty());
    QCOMPARE(Text(window, "peakReadout"), QStringLiteral("最大ピーク："));
    doc.MarkSaved();
  }

  // Overflowing levels (a sample of 1e300 V) and hand-made infinite or NaN ones draw a
  // bounded grid at the ceiling, and the readout says the level overflowed.
  void overflowingLevelsDrawAtTheTopAndAreNamed() {
    std::vector<double> samples(4096, 0.0);
    samples[100] = 1e300;
    const Spectrum huge = ComputeSpectrum(samples, 1000, SpectrumWindow::kHann);
    QVERIFY(huge.overflow);
    Spectrum handMade;
    handMade.binWidth = 10;
    handMade.level = {0.0, std::numeric_limits<double>::infinity(), std::nan(""),
                      -std::numeric_limits<double>::infinity(), -20.0};
    for (const Spectrum* spectrum : {&huge, static_cast<const Spectrum*>(&handMade)}) {
      QImage image(800, 500, QImage::Format_RGB32);
      image.fill(Qt::gray);
      QPainter painter(&image);
      DrawSpectrum(painter, image.rect(), *spectrum, false, std::nullopt, QString());
      painter.end();
      const SpectrumScale scale(*spectrum, SpectrumPlotRect(image.rect()), false);
      QVERIFY(std::isfinite(scale.TopDb()));
      QVERIFY(scale.TopDb() <= kSpectrumCeilingDb + SpectrumScale::kStepDb);
    }
    const SpectrumScale scale(huge, SpectrumPlotRect(QRect(0, 0, 800, 500)), false);
    QCOMPARE(scale.TopDb(), kSpectrumCeilingDb);
    QCOMPARE(LevelText(LargestPeak(huge)->level), QStringLiteral("3100 dB 以上（桁あふれ）"));
    QCOMPARE(LevelText(-3.0103), QStringLiteral("-3.01 dB"));

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    std::string error;
    QVERIFY(
        WriteSpectrumPng(huge, true, 800, 500, scratch.filePath("huge.png").toStdString(), error));
    QVERIFY(QImage(scratch.filePath("huge.png")).size() == QSize(800, 500));
  }
};

QTEST_MAIN(FormulaSpectrumTest)
#include "formula_spectrum_test.moc"
