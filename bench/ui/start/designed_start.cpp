// The floor of the start benchmark: the least Qt program that shows zel's window as it is
// laid out (maximised, the seven menus with their items, the tool bar's 20 icon buttons, the
// information bar with its groups, fields, buttons and range list, the status bar with its
// four panes, the dialog, scale and menu fonts), shown and painted once. With --dialogs it
// then opens Qt's own file dialog and print dialog once each, for the peak memory that any
// program with this window and those dialogs has.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <cstring>
#include <initializer_list>

#include "bench/ui/start/FirstPaint.h"

namespace {

QFont Font(std::initializer_list<QString> families, bool antialiased) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(12);
  if (!antialiased) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// A menu of items; an empty text is a separator.
QMenu* Menu(QMenu* menu, std::initializer_list<const char*> items) {
  for (const char* text : items) {
    if (*text == '\0')
      menu->addSeparator();
    else
      menu->addAction(QString::fromUtf8(text));
  }
  return menu;
}

void BuildMenus(QMenuBar* bar) {
  Menu(bar->addMenu(QStringLiteral("ファイル(&F)")),
       {"新規作成(&N)\tCtrl+N", "開く(&O)...\tCtrl+O", "上書き保存(&S)\tCtrl+S",
        "名前を付けて保存(&A)...", "", "画像として保存(&I)...", "印刷(&P)...\tCtrl+P", "",
        "ZELの終了(&X)"});
  Menu(bar->addMenu(QStringLiteral("編集(&E)")),
       {"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "", "波形画像のコピー(&C)\tCtrl+C", "",
        "トータル時間変更(&T)", "編集禁止(&D)"});
  Menu(bar->addMenu(QStringLiteral("波形(&W)")),
       {"正弦波(&S)", "矩形波(&P)", "直流波形(&D)", "ランプ波形(&R)", "指数関数波形(&E)",
        "ランダムノイズ(&N)", "数式波形(&Q)", "波形修正(&M)", "外部データ(&F)",
        "表形式データの取り込み(&T)..."});
  QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
  Menu(view->addMenu(QStringLiteral("ズーム(&Z)")),
       {"全体表示(&N)", "標準拡大(&S)", "最大表示(&M)", "拡大(&U)", "縮小(&D)", "",
        "現在の拡大を標準に設定(&C)", "既定標準拡大に戻す(&I)"});
  Menu(view->addMenu(QStringLiteral("カーソル(&C)")),
       {"タイムマークへ移動", "開始点へ移動", "最終編集後へ移動", "一つ前へ移動", "一つ後へ移動",
        "指定位置へ移動", "", "タイムマークを設置"});
  Menu(view->addMenu(QStringLiteral("タイムマーク(&M)")),
       {"カーソル位置に設置", "開始点に設置", "最終編集後に設置", "指定位置に設置", "",
        "カーソル位置へ移動", "開始点へ移動", "最終編集後へ移動", "指定位置へ移動", "",
        "タイムマークを削除"});
  view->addSeparator();
  view->addAction(QStringLiteral("スペクトル(&P)"));
  Menu(bar->addMenu(QStringLiteral("出力(&O)")), {"出力(&O)..."});
  Menu(bar->addMenu(QStringLiteral("ヘルプ(&H)")), {"バージョン情報(&A)..."});
}

// 20 buttons with 16-pixel pictures drawn at start, in groups as zel's bar has them.
void BuildToolBar(QMainWindow& window) {
  QToolBar* bar = window.addToolBar(QStringLiteral("ツールバー"));
  bar->setIconSize(QSize(16, 16));
  int drawn = 0;
  for (int group : {3, 1, 9, 5, 1, 1}) {
    for (int i = 0; i < group; ++i, ++drawn) {
      QPixmap picture(16, 16);
      picture.fill(Qt::transparent);
      QPainter painter(&picture);
      painter.setPen(QColor(0, 0, 128));
      painter.drawRect(1, 1, 13, 13);
      painter.drawLine(2, 8 + drawn % 5, 13, 8 - drawn % 5);
      painter.end();
      bar->addAction(QIcon(picture), QString::number(drawn));
    }
    bar->addSeparator();
  }
}

// The information bar's groups (their captions on the frame line, as the classic style draws
// them), labels, fields, buttons and range list, in dialog units of the dialog font (a unit
// is a quarter of half its mean letter width across, an eighth of its height down).
QWidget* InformationBar(const QFont& font) {
  auto* bar = new QWidget;
  bar->setFont(font);
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const int bx = (letters / 26 + 1) / 2, by = metrics.height();
  QStyle* const captionOnFrame = QStyleFactory::create(QStringLiteral("Windows"));
  const auto rect = [&](int x, int y, int w, int h) {
    return QRect((x * bx + 2) / 4, (y * by + 4) / 8, (w * bx + 2) / 4, (h * by + 4) / 8);
  };
  const auto group = [&](const char* title, int x, int width) {
    auto* box = new QGroupBox(QString::fromUtf8(title), bar);
    if (captionOnFrame) box->setStyle(captionOnFrame);
    box->setGeometry(rect(x, 1, width, 38));
  };
  const auto label = [&](const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), bar);
    l->move(rect(x, y, 0, 0).topLeft());
    l->adjustSize();
  };
  const auto field = [&](int x, int y) {
    auto* f = new QLabel(bar);
    f->setGeometry(rect(x, y, 59, 10));
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setAutoFillBackground(true);
    f->setBackgroundRole(QPalette::Base);
  };
  const auto button = [&](const char* text, int x, int y) {
    (new QPushButton(QString::fromUtf8(text), bar))->setGeometry(rect(x, y, 10, 12));
  };
  group("", 2, 172);
  label("レンジ設定", 6, 12);
  auto* range = new QComboBox(bar);
  range->addItems({QStringLiteral("-5V～+5V"), QStringLiteral("0V～+10V")});
  range->setGeometry(rect(6, 23, 59, 12));
  label("トータル時間", 71, 12);
  field(110, 11);
  label("サンプリング", 71, 26);
  field(110, 25);
  group("カーソル", 180, 104);
  label("時間", 182, 12);
  field(199, 11);
  label("電圧", 182, 26);
  field(199, 25);
  button("←", 259, 10);
  button("→", 270, 10);
  button("≪", 259, 24);
  button("≫", 270, 24);
  group("タイムマーク", 290, 83);
  label("時間", 292, 12);
  field(308, 11);
  label("電圧", 292, 26);
  field(308, 25);
  group("インターバル", 379, 136);
  label("カーソル－タイムマーク", 381, 12);
  field(453, 11);
  label("マウス－カーソル", 388, 26);
  field(453, 25);
  bar->setFixedSize(rect(0, 0, 720, 42).size());
  return bar;
}

void BuildStatusBar(QStatusBar* bar) {
  bar->setSizeGripEnabled(false);
  for (const char* indicator : {"ｶﾅ", "CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(QString::fromUtf8(indicator), bar);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setEnabled(false);
    bar->addPermanentWidget(pane);
  }
  bar->showMessage(QStringLiteral("ﾚﾃﾞｨ"));
}

// Qt's own file and print dialogs, each shown once and closed as soon as it is up.
void OpenQtDialogs(QMainWindow& window) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  closer.start(10);
  QFileDialog files(&window);
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.exec();
  QPrinter printer;
  QPrintDialog print(&printer, &window);
  print.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const bool dialogs = argc > 1 && std::strcmp(argv[1], "--dialogs") == 0;
  QApplication application(argc, argv);
  QMainWindow window;
  FirstPaint watcher([&window, dialogs] {
    if (dialogs) OpenQtDialogs(window);
  });
  BuildMenus(window.menuBar());
  BuildToolBar(window);
  auto* holder = new QToolBar(QStringLiteral("インフォメーションバー"), &window);
  holder->addWidget(InformationBar(Font({"MS PGothic", "IPAPGothic"}, true)));
  window.addToolBarBreak(Qt::TopToolBarArea);
  window.addToolBar(Qt::TopToolBarArea, holder);
  BuildStatusBar(window.statusBar());
  // The view without a waveform: its grey client, with the scale font made for the scales.
  auto* view = new QWidget;
  view->setFont(Font({"MS Gothic", "IPAGothic"}, false));
  view->setAutoFillBackground(true);
  view->setPalette(QPalette(QColor(0x7f, 0x7f, 0x7f)));
  window.setCentralWidget(view);
  window.showMaximized();
  return application.exec();
}
