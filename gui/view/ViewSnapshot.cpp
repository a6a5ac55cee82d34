#include "gui/view/ViewSnapshot.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "gui/view/CTAMView.h"
#include "gui/view/ViewPicture.h"

namespace zel {

namespace {

// A view of the given client size, shown (offscreen) so that it fixes its layout.
void ShowView(CTAMView& view, int width, int height) {
  view.resize(width, height);
  view.show();
}

// Set while the application starts: a fatal message then means the platform failed.
bool qtStarting = false;

}  // namespace

bool PictureNameKnown(const std::string& path) {
  return PictureFormatOf(QFile::decodeName(path.c_str())) != PictureFormat::Unknown;
}

void EnsureViewApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's warnings about the desktop it runs without (no runtime folder, no display) would
  // only clutter the tool's standard error; critical messages still come through.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    // Qt aborts after a fatal message, which would read as a crash; a platform that cannot
    // start is a failure like any other, so the process ends with the tool's failure status.
    if (type == QtFatalMsg) {
      if (qtStarting)
        std::fprintf(stderr,
                     "zeltool: Qt cannot start on the platform \"%s\" (QT_QPA_PLATFORM);"
                     " unset it or set it to offscreen to draw without a display\n",
                     std::getenv("QT_QPA_PLATFORM"));
      std::_Exit(1);
    }
  });
  static int argc = 1;
  static char name[] = "zeltool";
  static char* argv[] = {name, nullptr};
  // Kept until the process ends: tearing Qt down during static destruction is not safe.
  qtStarting = true;
  new QApplication(argc, argv);
  qtStarting = false;
}

bool RenderViewPicture(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error) {
  EnsureViewApplication();
  CTAMView view(doc);
  ShowView(view, width, height);
  if (state != nullptr) {
    view.RestoreViewState(*state);
  } else {
    view.ResetView();
  }
  QString reason;
  if (!SaveViewPicture(view, QFile::decodeName(path.c_str()), reason)) {
    error = "cannot write " + path + ": " + reason.toStdString();
    return false;
  }
  return true;
}

}  // namespace zel
