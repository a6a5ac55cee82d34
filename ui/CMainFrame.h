#pragma once

#include <QMainWindow>
#include <QStringList>

namespace zel {

// The program's only top-level window.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);
};

// The main window's start-up: creates the frame, shows it and opens a file named on the
// command line. instanceSetting is 1 … 255. Gives false when start-up fails.
bool StartMainWindow(int instanceSetting, const QStringList& commandLine);

}  // namespace zel
