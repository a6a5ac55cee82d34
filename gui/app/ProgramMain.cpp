#include "gui/app/ProgramMain.h"

#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/app/CTAMApp.h"
#include "gui/app/CommandLineInfo.h"
#include "gui/app/JapaneseQtTexts.h"

namespace zel {
namespace {

constexpr int kOwnMappingBytes = 256 * 1024;

}  // namespace

int ProgramMain(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& companion) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ZelCommandLine request = ParseZelCommandLine(arguments);
  switch (request.action) {
    case ZelCommandLine::Action::kPrint:
      std::fputs(request.text.c_str(), stdout);
      return 0;
    case ZelCommandLine::Action::kRefuse:
      std::fputs(request.text.c_str(), stderr);
      return 2;
    case ZelCommandLine::Action::kStart:
      break;
  }
  // Large blocks (a waveform's copies, the spectrum's arrays, the dialogs' work buffers) get
  // mappings of their own and go back to the system when freed: above glibc's moving
  // threshold they would stay in the heap once a larger block had been freed.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEL"));
  // The window's class and the desktop entry that starts it (StartupWMClass=ZEL, zel.desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("zel"));
  InstallJapaneseQtTexts(application);
  const std::unique_ptr<QObject> alongside = companion ? companion() : nullptr;
  CTAMApp app;
  // The file as the command line gave it; Qt has taken its own options out of argv by now.
  QStringList commandLine;
  if (request.file) commandLine << QString::fromLocal8Bit(arguments[*request.file]);
  // A copy that handed its file to the running copy has done what it was started for.
  const int exitCode =
      app.InitInstance(commandLine) ? application.exec() : (app.HandedOver() ? 0 : 1);
  return app.ExitInstance(exitCode);
}

}  // namespace zel
