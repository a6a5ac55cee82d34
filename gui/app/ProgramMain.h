#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace zel {

// What zel's main does: answers --help and --version without a display, or sets up the
// application (name, desktop entry, Japanese texts) and runs the main window to its end.
// `companion`, when given, is made once the application exists and lives until the window's
// loop has ended (the start benchmark watches for the first paint with it).
int ProgramMain(int argc, char** argv,
                const std::function<std::unique_ptr<QObject>()>& companion = {});

}  // namespace zel
