// Real-world data in and out of the window: the table import step before the external
// data conversion (scope CSV, BOM, Shift-JIS, decimal comma, stereo and float WAV), and
// pictures of the view (save as image, print, clipboard) as vectors.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "gui/dialogs/external/CExternalDlg.h"
#include "gui/dialogs/table/CTableImportDlg.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "gui/view/ViewPicture.h"
#include "model/CTAMDoc.h"
#include "tests/gui/SameDrawing.h"
#include "tests/import/ArrayBytes.h"
#include "tests/import/WavBytes.h"

using namespace zel;

namespace {

// Looks the control up by object name among the dialog's descendants; a missing name ends the
// whole test program through qFatal instead of returning null.
template <typename W>
W* Named(QWidget& dialog, const QString& name) {
  W* widget = dialog.findChild<W*>(name);
  if (widget == nullptr) qFatal("control %s missing", qPrintable(name));
  return widget;
}

// Runs `act` on the next modal window of type W once it is open.
template <typename W>
void WhenOpen(std::function<void(W&)> act) {
  // The timer has no context object and fires at the first event loop turn, which the caller's
  // modal exec provides, so the window must already be the active modal widget by then. Closing it
  // afterwards, if act left it open, lets that exec return and the test go on.
  QTimer::singleShot(0, [act] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (w == nullptr) qFatal("the expected dialog is not open");
    act(*w);
    if (w->isVisible()) w->close();
  });
}

// Writes the bytes unchanged, so BOMs, Shift-JIS bytes and WAV headers reach the file exactly as
// built.
void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Passes when the sizes match, fewer than one pixel in fifty differs and CompareDrawing reports no
// missed trace pixel; a 1000 by 700 reference allows at most 13999 differing pixels.
void ExpectSameDrawing(const QImage& reference, const QImage& image, const char* what) {
  QCOMPARE(image.size(), reference.size());
  const testing_support::DrawingDifference d = testing_support::CompareDrawing(reference, image);
  // Text is drawn by the output device with its own antialiasing: a few percent at most.
  QVERIFY2(d.different < reference.width() * reference.height() / 50,
           qPrintable(QStringLiteral("%1: %2 pixels differ").arg(what).arg(d.different)));
  QVERIFY2(d.traceMissed == 0,
           qPrintable(QStringLiteral("%1: %2 trace pixels missing").arg(what).arg(d.traceMissed)));
}

QImage RenderPdf(const QString& pdf, const QSize& size, const QString& stem) {
  // Runs pdftoppm to turn the first page into stem.png at exactly the given size; the exit status
  // is ignored, so a failed run shows up as a null or wrongly sized image in the caller's size
  // check.
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     QStringLiteral("-scale-to-x"), QString::number(size.width()),
                     QStringLiteral("-scale-to-y"), QString::number(size.height()), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

// The images a PDF holds, as pdfimages lists them (two header lines come first).
int PdfImageCount(const QString& pdf) {
  QProcess list;
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  list.waitForFinished();
  // Each image adds one line after the two header lines, so a PDF with none yields 0; trimming
  // drops the final newline that would otherwise add an empty line.
  return list.readAllStandardOutput().trimmed().split('\n').size() - 2;
}

}  // namespace

class DataInOutTest : public QObject {
  Q_OBJECT

 private:
  // Holds every file the tests write, and also the configuration and runtime folders set in
  // initTestCase.
  QTemporaryDir dir_;

  QString Write(const QString& name, const std::string& bytes) {
    const QString path = dir_.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }

 private slots:
  void initTestCase() {
    // Settings and scratch files of this test only.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
  }

  // Each kind of file through the table import and the conversion dialog into a 100-sample
  // waveform at 1 us: the first six samples are the data's values, held one sample each.
  void tableImportThroughBothDialogs_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("column");  // 0: as proposed
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<qint64>("dataSampling");  // the conversion's sampling time, ns
    // The six values each table file holds; all are exact in binary, so printing them with %.17g
    // and reading them back gives the same doubles.
    const QList<double> v = {0.5, -1.25, 3, 0.125, -4.5, 2};
    const char* commaValues[] = {"0,5", "-1,25", "3", "0,125", "-4,5", "2"};
    // Two preamble lines, an empty line, then a TIME,CH1 header; rows end in CRLF with the time at
    // i microseconds, so row 1 reads 1.000000E-06,-1.25.
    std::string scope = "Model,DSO-1\r\nRecord Length,6\r\n\r\nTIME,CH1\r\n";
    std::string bom = "\xEF\xBB\xBF";
    std::string cp932 = "\x93\x64\x88\xb3\r\n";  // "電圧"
    // Semicolon-separated with decimal commas; the time is built by appending i to 0,00000, so row
    // 1 reads 0,000001;-1,25.
    std::string comma = "Zeit;Spannung\n";
    for (int i = 0; i < v.size(); ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%.6E,%.17g\r\n", i * 1e-6, v[i]);
      scope += line;
      std::snprintf(line, sizeof line, "%.17g\n", v[i]);
      bom += line;
      cp932 += line;
      comma += "0,00000" + std::to_string(i) + ";" + commaValues[i] + "\n";
    }
    // Interleaved 16-bit frames, left then right, six frames in all; the right channel holds the
    // extremes -32768 and 32767.
    const std::vector<int16_t> stereo = {100, -32768, -200, 16384, 300, 32767, 0, -1, 5, 7, -9, 11};
    const std::vector<float> floats = {0.25f, -7.5f, 1e-3f, 9.75f, -0.0625f, 3.5f};
    QList<double> right, floated;
    for (int i = 0; i < 6; ++i) {
      // Right samples divided by 32768 and multiplied by the factor 4 typed into the conversion:
      // -32768 gives -4, 16384 gives 2 and 32767 gives about 3.9999.
      right << stereo[2 * i + 1] / 32768.0 * 4;
      // Each float is widened to double, so 1e-3f is expected as its float value, not as 0.001.
      floated << floats[i];
    }
    QTest::newRow("scope") << Write("scope.csv", scope) << 0 << "1" << v
                           << qint64(frame_ids::kEditStart);
    QTest::newRow("bom") << Write("bom.csv", bom) << 0 << "1" << v << qint64(frame_ids::kEditStart);
    QTest::newRow("cp932") << Write("sjis.csv", cp932) << 0 << "1" << v
                           << qint64(frame_ids::kEditStart);
    QTest::newRow("decimal comma")
        << Write("comma.csv", comma) << 0 << "1" << v << qint64(frame_ids::kEditStart);
    QTest::newRow("stereo") << Write("stereo.wav", testing_support::Wav16(2, 1000000, stereo)) << 2
                            << "4" << right << qint64(frame_ids::kEditStart);
    QTest::newRow("float") << Write("float.wav", testing_support::WavFloat(1, 1000000, floats)) << 0
                           << "1" << floated << qint64(frame_ids::kEditStart);
  }
  void tableImportThroughBothDialogs() {
    QFETCH(QString, file);
    QFETCH(int, column);
    QFETCH(QString, factor);
    QFETCH(QList<double>, expected);
    QFETCH(qint64, dataSampling);
    CTAMDoc doc;
    QVERIFY(doc.NewWaveform(1000, 100));
    bool converted = false;
    // The table handler is queued before RunTableImport opens the table dialog; the conversion
    // handler is queued only from inside it and runs at the following turn, when the conversion
    // dialog must be the active modal window.
    WhenOpen<CTableImportDlg>([&](CTableImportDlg& table) {
      if (column > 0)
        Named<QComboBox>(table, QStringLiteral("column"))->setCurrentIndex(column - 1);
      // Readable must hold before OK; on failure the status label's text becomes the failure
      // message.
      QVERIFY2(table.Form().Readable(), qPrintable(Named<QLabel>(table, "status")->text()));
      WhenOpen<CExternalDlg>([&](CExternalDlg& external) {
        QCOMPARE(external.Form().ExternalCount(), 6u);
        // A table without a time column leaves the remembered sampling time to be typed.
        if (external.Form().DataSampling().value != dataSampling) {
          external.findChild<QComboBox*>(QString::number(external_ids::kDataSamplingUnit))
              ->setCurrentIndex(0);
          external.findChild<QLineEdit*>(QString::number(external_ids::kDataSampling))
              ->setText(QString::number(dataSampling));
        }
        // The amplitude takes the row's factor and the offset is 0, which the expected values
        // assume: each stored sample is the data value times the factor.
        external.findChild<QLineEdit*>(QString::number(external_ids::kAmplitude))->setText(factor);
        external.findChild<QLineEdit*>(QString::number(external_ids::kOffset))
            ->setText(QStringLiteral("0"));
        external.findChild<QComboBox*>(QString::number(external_ids::kInterpolation))
            ->setCurrentIndex(0);
        external.findChild<QComboBox*>(QString::number(frame_ids::kPeriodUnit))->setCurrentIndex(1);
        external.findChild<QLineEdit*>(QString::number(frame_ids::kPeriod))
            ->setText(QStringLiteral("6"));
        external.findChild<QPushButton*>(QString::number(external_ids::kConvert))->click();
        // Read right after Convert and before Replace applies the result to the document.
        converted = external.Form().ConversionCurrent();
        external.findChild<QPushButton*>(QString::number(frame_ids::kReplace))->click();
      });
      Named<QPushButton>(table, QStringLiteral("ok"))->click();
    });
    // Blocks in the modal dialogs until both handlers have run; an end of 6 shows the edit covers
    // exactly the six imported samples.
    const std::optional<EditSpan> span = RunTableImport(doc, 0, file, nullptr);
    QVERIFY(converted);
    QVERIFY(span.has_value());
    QCOMPARE(span->end, 6u);
    for (int i = 0; i < 6; ++i) QCOMPARE(doc.Samples()[i], expected[i]);
    for (int i = 6; i < 100; ++i) QCOMPARE(doc.Samples()[i], 0.0);
    QCOMPARE(doc.EditCount(), 1);
  }

  // An .npz file offers its arrays, a 2-D array its columns, and nothing of a text table.
  void tableDialogChoosesAmongArrays() {
    using namespace testing_support;
    // Two arrays in one .npz: t with shape (3,) and ch with shape (3, 2), its values given row by
    // row, so the second column of ch is -1, -2, -3 as the end of the test expects.
    const QString path = Write(
        "scope.npz", Zip({{"t.npy", Npy(1, '<', 'f', 8, "(3,)", false, {0, 1e-6, 2e-6})},
                          {"ch.npy", Npy(1, '<', 'f', 4, "(3, 2)", false, {1, -1, 2, -2, 3, -3})}},
                         true));
    CTableImportDlg dialog;
    QVERIFY(dialog.OpenFile(path));
    auto* array = Named<QComboBox>(dialog, QStringLiteral("array"));
    auto* column = Named<QComboBox>(dialog, QStringLiteral("column"));
    auto* status = Named<QLabel>(dialog, QStringLiteral("status"));
    QCOMPARE(array->count(), 2);
    // The item text gives the array name, both dimensions and the type code.
    QCOMPARE(array->itemText(1), QStringLiteral("ch  3 × 2  f4"));
    QVERIFY(array->isEnabled());
    // Line skipping and a time column belong to text tables, so both are disabled for an array
    // file.
    QVERIFY(!Named<QSpinBox>(dialog, QStringLiteral("skipLines"))->isEnabled());
    QVERIFY(!Named<QComboBox>(dialog, QStringLiteral("timeColumn"))->isEnabled());
    array->setCurrentIndex(1);
    QCOMPARE(column->count(), 2);
    column->setCurrentIndex(1);
    QVERIFY2(status->text().startsWith(QStringLiteral("3 個の値（ch、2 列目）")),
             qPrintable(status->text()));
    // Values returns a span over the dialog's data; copying it into a vector lets QCOMPARE check
    // all three values at once.
    const std::span<const double> values = dialog.Form().Values();
    QCOMPARE(std::vector<double>(values.begin(), values.end()), (std::vector<double>{-1, -2, -3}));
  }

  // What the dialog proposes and shows, and how it names what it cannot read.
  void tableDialogNamesTheLineAndColumn() {
    const QString path =
        Write("header.csv", "Model,DSO-1\nTIME,CH1\n0,1\n1e-6,2\n2e-6,3\n3e-6,x\n");
    CTableImportDlg dialog;
    QVERIFY(dialog.OpenFile(path));
    auto* skip = Named<QSpinBox>(dialog, QStringLiteral("skipLines"));
    auto* column = Named<QComboBox>(dialog, QStringLiteral("column"));
    auto* time = Named<QComboBox>(dialog, QStringLiteral("timeColumn"));
    auto* status = Named<QLabel>(dialog, QStringLiteral("status"));
    auto* ok = Named<QPushButton>(dialog, QStringLiteral("ok"));
    auto* table = Named<QTableWidget>(dialog, QStringLiteral("preview"));
    // The dialog proposes skipping the two non-numeric lines and takes CH1 as values and TIME as
    // time.
    QCOMPARE(skip->value(), 2);
    QCOMPARE(column->currentText(), QStringLiteral("2: CH1"));
    QCOMPARE(time->currentText(), QStringLiteral("1: TIME"));
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->item(5, 1)->text(), QStringLiteral("x"));
    QVERIFY(!ok->isEnabled());
    QVERIFY2(status->text().contains(QStringLiteral("6 行目、2 列目：「x」")),
             qPrintable(status->text()));
    // The first column alone reads: times as values.
    time->setCurrentIndex(0);
    column->setCurrentIndex(0);
    QVERIFY(ok->isEnabled());
    QVERIFY2(status->text().startsWith(QStringLiteral("4 個の値")), qPrintable(status->text()));
    skip->setValue(1);
    QVERIFY(!ok->isEnabled());
    QVERIFY(status->text().contains(QStringLiteral("2 行目、1 列目：「TIME」")));
    // A WAV file offers its channels and nothing of a text table.
    QVERIFY(dialog.OpenFile(Write("s.wav", testing_support::Wav16(2, 44100, {1, 2, 3, 4}))));
    QCOMPARE(column->count(), 2);
    QCOMPARE(column->itemText(1), QStringLiteral("チャンネル 2"));
    QVERIFY(!skip->isEnabled());
    QVERIFY(!time->isEnabled());
    QVERIFY(ok->isEnabled());
    // OK shows the rounding of the sampling time before the values go on.
    QString note;
    // Queued before the click, since OK blocks in the message box until this handler answers it.
    QTimer::singleShot(0, [&note] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      note = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ok->click();
    // 44100 Hz gives 1e9 / 44100 = 22675.7 ns per sample, rounded to 22676.
    QVERIFY2(note.contains(QStringLiteral("44100 Hz　→　22676 nS")), qPrintable(note));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  // The new menu items, the clipboard, printing and pictures as vectors.
  void picturesOfTheView() {
    CMainFrame frame;
    frame.resize(1100, 800);
    // Shown and exposed first so the view has its real size before its picture is taken.
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.Document().NewWaveform(1000, 1000));
    for (int i = 0; i < frame_ids::kEditStart; ++i)
      frame.Document().Samples()[i] = 8 * std::sin(i / 60.0);
    frame.View().ResetView();
    frame.UpdateCommands();

    // Joins one menu's item texts with spaces, separators written as |, so a contains check also
    // proves the order of neighbouring items and where the separators are.
    const auto items = [&frame](int menu) {
      QStringList texts;
      for (QAction* a : frame.menuBar()->actions()[menu]->menu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
      return texts.join(QLatin1Char(' '));
    };
    QVERIFY2(items(0).contains(QStringLiteral("| 画像として保存(&I)... 印刷(&P)... |")),
             qPrintable(items(0)));
    QVERIFY2(items(1).contains(QStringLiteral("波形画像のコピー(&C)")), qPrintable(items(1)));
    QVERIFY2(items(2).endsWith(QStringLiteral("外部データ(&F) 表形式データの取り込み(&T)...")),
             qPrintable(items(2)));
    QCOMPARE(frame.Commands().Action(command_ids::kFilePrint)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(frame.Commands().Action(command_ids::kEditCopyImage)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+C")));
    QVERIFY(frame.Commands().Action(command_ids::kFileSaveImage)->isEnabled());

    const QImage shown = frame.View().Image();
    // Cleared first so an image left over from before cannot pass the comparison.
    QApplication::clipboard()->clear();
    frame.Commands().Run(command_ids::kEditCopyImage);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    // Both are converted to RGB32, so only pixels are compared and not the image formats.
    QCOMPARE(qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));
    QVERIFY(copied->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));

    // SVG and PDF parse as such, draw what the view shows and hold no bitmap.
    QString error;
    const QString svgPath = dir_.filePath(QStringLiteral("view.svg"));
    QVERIFY2(SaveViewPicture(frame.View(), svgPath, error), qPrintable(error));
    QSvgRenderer svg(svgPath);
    QVERIFY(svg.isValid());
    // The SVG's coordinate space is exactly the view's pixel size, so it renders one to one onto
    // an image of that size.
    QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), shown.size()));
    QImage fromSvg(shown.size(), QImage::Format_RGB32);
    // Whatever the SVG leaves undrawn stays white.
    fromSvg.fill(Qt::white);
    {
      QPainter painter(&fromSvg);
      svg.render(&painter);
    }
    ExpectSameDrawing(shown, fromSvg, "svg");
    QFile svgFile(svgPath);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    // No <image element means no bitmap was embedded in the SVG.
    QVERIFY(!svgFile.readAll().contains("<image"));

    const QString pdfPath = dir_.filePath(QStringLiteral("view.pdf"));
    QVERIFY2(SaveViewPicture(frame.View(), pdfPath, error), qPrintable(error));
    ExpectSameDrawing(shown, RenderPdf(pdfPath, shown.size(), dir_.filePath("pdf")), "pdf");
    // Zero means pdfimages lists no image in the PDF, so the page is drawn from vectors only.
    QCOMPARE(PdfImageCount(pdfPath), 0);

    // An upper-case .PNG extension still saves a PNG equal to the view; a .gif name makes
    // SaveViewPicture fail.
    QVERIFY(SaveViewPicture(frame.View(), dir_.filePath(QStringLiteral("view.PNG")), error));
    QCOMPARE(
        QImage(dir_.filePath(QStringLiteral("view.PNG"))).convertToFormat(QImage::Format_RGB32),
        shown.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!SaveViewPicture(frame.View(), dir_.filePath(QStringLiteral("view.gif")), error));

    // Printing draws the same vectors onto the page, not a screenshot.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    frame.PrintView(printer);
    QCOMPARE(PdfImageCount(printed), 0);
    const QImage page = RenderPdf(printed, QSize(1100, 1556), dir_.filePath("page"));
    int blue = 0;
    // Counts pixels that are clearly blue: blue above 160 while red and green both stay below 140.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb c = page.pixel(x, y);
        blue += qBlue(c) > 160 && qRed(c) < 140 && qGreen(c) < 140;
      }
    QVERIFY2(blue > frame_ids::kEditStart, qPrintable(QString::number(blue)));
    frame.Document().MarkSaved();
  }
};

QTEST_MAIN(DataInOutTest)
#include "data_in_out_test.moc"
