#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "model/ViewState.h"

class QAction;
class QToolBar;
class QWidget;

namespace zel {

class CMainFrame;

// The facts every enable rule is computed from, gathered once per update pass.
struct CommandState {
  bool hasWaveform = false;
  bool editAllowed = true;
  bool modified = false;
  bool rangeChanged = false;
  bool outputSettingsChanged = false;
  bool undoAvailable = false;
  bool redoAvailable = false;
  bool outputCommandEnabled = false;
  uint32_t sampleCount = 0;
  ViewState view;                // cursor, time mark, zoom and history of the view
  bool timeMarkVisible = false;  // the time mark lies in the shown window
};

using CommandRule = bool (*)(const CommandState&);
using CommandHandler = void (CMainFrame::*)();

// One command: its number, menu text, status-bar prompt and tooltip ("prompt\ntooltip"),
// keys (";" between several), toolbar picture, handler and rules.
struct CommandRow {
  int id;
  const char* menuText;  // nullptr for information-bar controls and key-only commands
  const char* message;   // nullptr when the command has no prompt
  const char* keys;      // nullptr when no key is bound
  const char* icon;      // nullptr when the command is not on the toolbar
  CommandHandler handler;
  CommandRule enabled;
  CommandRule checked = nullptr;     // nullptr unless the item shows a check mark
  bool busyExempt = false;           // stays enabled while its own handler runs
  bool pressedWhileRunning = false;  // its toolbar button stays down while it runs
};

const std::vector<CommandRow>& CommandRows();
const CommandRow* FindCommand(int id);
// The command's own rule, and its busy flag unless it is exempt.
bool CommandEnabled(const CommandRow& row, const CommandState& state, bool busy);

// The live side of the table: one QAction per command (plus aliases for items that appear
// twice with other texts), widgets of the information bar bound to their numbers, the busy
// flags, and the one update pass that applies every rule.
class CommandTable : public QObject {
  Q_OBJECT

 public:
  explicit CommandTable(CMainFrame& frame);

  // nullptr for numbers without a menu item or key.
  QAction* Action(int id) const;
  // Another menu item that runs the same command under another text.
  QAction* AddAlias(int id, const QString& text);
  void BindWidget(int id, QWidget* widget);
  void SetToolBar(QToolBar* toolBar) { toolBar_ = toolBar; }

  // Runs a command's handler unless it is already running.
  void Run(int id);
  bool IsBusy(int id) const;

  void Update(const CommandState& state);

 private:
  void SetPressed(int id, bool pressed);

  CMainFrame& frame_;
  QToolBar* toolBar_ = nullptr;
  std::multimap<int, QAction*> actions_;
  std::multimap<int, QWidget*> widgets_;
  std::map<int, bool> busy_;
};

}  // namespace zel
