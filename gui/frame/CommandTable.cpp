/*
 * Holds the main window's command table and carries out its commands. Each row gives a command
 * number, menu text, status message, keys, icon, a CMainFrame handler, an enable rule, an optional
 * check rule and two flags: whether the command stays enabled while running and whether its
 * toolbar button stays pressed while running. The CommandTable constructor turns each row that has
 * menu text or keys into a QAction owned by the frame, and every trigger goes through Run. Run
 * blocks a second start of a command that is still running. Update applies each row's rules to all
 * actions and bound widgets that carry the row's number.
 */
#include "gui/frame/CommandTable.h"

#include <QAction>
#include <QKeySequence>
#include <QToolBar>
#include <QToolButton>

#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/ToolbarIcons.h"

namespace zel {
namespace {

using F = CMainFrame;

// Enable rules. W = a waveform exists, E = editing is allowed (no edit lock).
bool Always(const CommandState&) {
  // Used for commands that make sense with no waveform loaded, such as New, Open, Exit, the manual
  // and About.
  return true;
}
bool W(const CommandState& s) {
  return s.hasWaveform;
}
bool WE(const CommandState& s) {
  return s.hasWaveform && s.editAllowed;
}
// Save is offered only when a waveform exists and at least one of three things has changed: the
// data, the range choice or the output settings.
bool CanSave(const CommandState& s) {
  return s.hasWaveform && (s.modified || s.rangeChanged || s.outputSettingsChanged);
}
bool CanUndo(const CommandState& s) {
  // Undo and redo also need editing to be allowed, so the edit lock greys both out even when
  // history exists.
  return WE(s) && s.undoAvailable;
}
bool CanRedo(const CommandState& s) {
  return WE(s) && s.redoAvailable;
}
bool EditLocked(const CommandState& s) {
  // Check rule of the edit-lock action: the check mark shows the lock, while W decides whether the
  // action can be clicked.
  return !s.editAllowed;
}
bool CanOutput(const CommandState& s) {
  return s.outputCommandEnabled;
}

// The view's rules for zoom, cursor and time mark, from its saved-state record.
bool Zoom(const CommandState& s) {
  return s.hasWaveform && s.view.zoomAvailable;
}
bool ZoomNotWhole(const CommandState& s) {
  // Zoom level 0 counts as the whole-data view, so Zoom Out and Whole are offered only above it.
  return Zoom(s) && s.view.zoomLevel != 0;
}
bool ZoomNotStandard(const CommandState& s) {
  return Zoom(s) && s.view.zoomLevel != s.view.standardZoomLevel;
}
bool ZoomBelowMax(const CommandState& s) {
  // zoomLevelCount is the highest level: with a count of 8, levels 0 to 7 allow zooming in and
  // level 8 does not.
  return Zoom(s) && s.view.zoomLevel < s.view.zoomLevelCount;
}
bool CanSetStandard(const CommandState& s) {
  const ViewState& v = s.view;
  // The current level can become the standard only when it is not the whole view, not already the
  // standard and not the maximum level.
  return Zoom(s) && v.zoomLevel != 0 && v.zoomLevel != v.standardZoomLevel &&
         v.zoomLevel != v.zoomLevelCount;
}
bool CanResetStandard(const CommandState& s) {
  // The default standard level is half the level count, rounded down: with a count of 9 the
  // default is 4, so Reset is offered whenever the standard is anything else.
  return Zoom(s) && s.view.standardZoomLevel != s.view.zoomLevelCount / 2;
}
bool CursorNotAtStart(const CommandState& s) {
  return s.hasWaveform && s.view.cursorPos != 0;
}
bool CursorBeforeEnd(const CommandState& s) {
  // Forward moves are offered while the cursor is below sampleCount, so a cursor at sampleCount is
  // treated as the end.
  return s.hasWaveform && s.view.cursorPos < s.sampleCount;
}
bool MarkSet(const CommandState& s) {
  return s.hasWaveform && s.view.timeMarkSet;
}
bool NoMark(const CommandState& s) {
  return s.hasWaveform && !s.view.timeMarkSet;
}
bool MarkOffCursor(const CommandState& s) {
  return MarkSet(s) && s.view.timeMarkPos != s.view.cursorPos;
}
bool MarkShown(const CommandState& s) {
  // Delete also needs timeMarkVisible, which lives in CommandState rather than in the view's
  // record.
  return MarkSet(s) && s.timeMarkVisible;
}
// The cursor stands elsewhere than the end of the latest recorded edit.
bool CursorOffLatest(const CommandState& s) {
  const ViewState& v = s.view;
  // With an empty history there is no latest edit, so every latest-edit cursor and mark command
  // stays off.
  if (!s.hasWaveform || v.historyEmpty) return false;
  // history is a ring of kHistorySize positions, and historyWrite is the next slot to be written,
  // so the latest entry is the slot before it. Adding the size before subtracting 1 keeps the
  // unsigned sum from wrapping: were the size 16 and historyWrite 0, latest is (0 + 15) % 16 = 15.
  const uint32_t latest = (v.historyWrite + ViewState::kHistorySize - 1) % ViewState::kHistorySize;
  return v.cursorPos != v.history[latest];
}
bool CanStepBack(const CommandState& s) {
  // Stepping needs both the view's direction flag and its stepping flag, as well as a non-empty
  // history.
  return s.hasWaveform && !s.view.historyEmpty && s.view.canStepBack && s.view.stepping;
}
bool CanStepForward(const CommandState& s) {
  return s.hasWaveform && !s.view.historyEmpty && s.view.canStepForward && s.view.stepping;
}
bool NoMarkOffLatest(const CommandState& s) {
  return NoMark(s) && CursorOffLatest(s);
}
bool MarkOffLatest(const CommandState& s) {
  return MarkSet(s) && CursorOffLatest(s);
}

}  // namespace

const std::vector<CommandRow>& CommandRows() {
  // A function-local static: the table is built once, on first use, and lives until the program
  // ends. This keeps the row pointers returned by FindCommand valid, and the row order is the
  // order in which actions are created.
  static const std::vector<CommandRow> rows = {
      {command_ids::kFileNew, "新規作成(&N)\tCtrl+N", "新規にファイルを作成\n新規ファイル",
       "Ctrl+N", "new", &F::OnFileNew, Always, nullptr, false, true},
      {command_ids::kFileOpen, "開く(&O)...\tCtrl+O", "既存のファイルを開く\n開く", "Ctrl+O",
       "open", &F::OnFileOpen, Always, nullptr, false, true},
      {command_ids::kFileSave, "上書き保存(&S)\tCtrl+S", "作業中のファイルを上書きして保存\n保存",
       "Ctrl+S", "save", &F::OnFileSave, CanSave, nullptr, false, true},
      {command_ids::kFileSaveAs, "名前を付けて保存(&A)...",
       "作業中のファイルを新しい名前で保存\n名前をつけて保存", "Ctrl+Shift+S", nullptr,
       &F::OnFileSaveAs, W},
      {command_ids::kAppExit, "ZELの終了(&X)", "TAMを終了し、ファイルの保存を指示\n終了", "Ctrl+Q",
       nullptr, &F::OnAppExit, Always, nullptr, true},
      {command_ids::kFileSaveImage, "画像として保存(&I)...",
       "表示中の波形を画像 (PNG, SVG, PDF) として保存\n画像として保存", nullptr, nullptr,
       &F::OnFileSaveImage, W},
      {command_ids::kFilePrint, "印刷(&P)...\tCtrl+P", "表示中の波形を印刷\n印刷", "Ctrl+P",
       nullptr, &F::OnFilePrint, W},
      {command_ids::kEditCopyImage, "波形画像のコピー(&C)\tCtrl+C",
       "表示中の波形を画像としてクリップボードへコピー\n波形画像のコピー", "Ctrl+C;Ctrl+Insert",
       nullptr, &F::OnEditCopyImage, W},
      {command_ids::kEditUndo, "元に戻す(&U)\tCtrl+Z", "直前に行った動作を元に戻す\n元に戻す",
       "Ctrl+Z;Alt+Backspace", "undo", &F::OnEditUndo, CanUndo, nullptr, false, true},
      {command_ids::kEditRedo, "やり直し(&R)\tCtrl+Y", "元に戻した動作をやり直す\nやり直し",
       "Ctrl+Y;Ctrl+Shift+Z", nullptr, &F::OnEditRedo, CanRedo},
      {command_ids::kEditChangeTotalTime, "トータル時間変更(&T)",
       "作業中のファイルのトータル時間を変更\nトータル時間の変更", nullptr, nullptr,
       &F::OnEditChangeTotalTime, WE},
      {command_ids::kEditLock, "編集禁止(&D)", "編集の禁止、解禁を設定します\n編集禁止、解禁",
       nullptr, nullptr, &F::OnEditLock, W, EditLocked},
      {command_ids::kWaveSine, "正弦波(&S)", "[波形]  正弦波の作成\n正弦波", nullptr, "sine",
       &F::OnWaveSine, WE, nullptr, false, true},
      {command_ids::kWaveRectangle, "矩形波(&P)", "[波形]  矩形波の作成\n矩形波", nullptr,
       "rectangle", &F::OnWaveRectangle, WE, nullptr, false, true},
      {command_ids::kWaveDc, "直流波形(&D)", "[波形]  直流波形の作成\n直流", nullptr, "dc",
       &F::OnWaveDc, WE, nullptr, false, true},
      {command_ids::kWaveRamp, "ランプ波形(&R)", "[波形]  ランプ波形の作成\nランプ", nullptr,
       "ramp", &F::OnWaveRamp, WE, nullptr, false, true},
      {command_ids::kWaveExponential, "指数関数波形(&E)", "[波形]  指数関数波形の作成\n指数関数",
       nullptr, "exponential", &F::OnWaveExponential, WE, nullptr, false, true},
      {command_ids::kWaveNoise, "ランダムノイズ(&N)", "[波形]  ランダムノイズの作成\nノイズ",
       nullptr, "noise", &F::OnWaveNoise, WE, nullptr, false, true},
      {command_ids::kWaveFormula, "数式波形(&Q)", "[波形]  数式による波形の作成\n数式", nullptr,
       "formula", &F::OnWaveFormula, WE, nullptr, false, true},
      {command_ids::kWaveModify, "波形修正(&M)", "[波形]  マニュアル操作による波形修正\n波形修正",
       nullptr, "modify", &F::OnWaveModify, WE, nullptr, false, true},
      {command_ids::kWaveExternal, "外部データ(&F)",
       "[波形]  外部データの読み込み、変換\n外部データ", nullptr, "external", &F::OnWaveExternal,
       WE, nullptr, false, true},
      {command_ids::kWaveTable, "表形式データの取り込み(&T)...",
       "[波形]  表形式のデータ (CSV, WAV) の読み込み、変換\n表形式データの取り込み", nullptr,
       nullptr, &F::OnWaveTable, WE},
      {command_ids::kZoomWhole, "全体表示(&N)", "[ズーム]  データの全体を表示\n全体表示", nullptr,
       "zoomWhole", &F::OnViewCommand<command_ids::kZoomWhole>, ZoomNotWhole},
      {command_ids::kZoomStandard, "標準拡大(&S)", "[ズーム]  標準拡大\n標準拡大", nullptr,
       "zoomStandard", &F::OnViewCommand<command_ids::kZoomStandard>, ZoomNotStandard},
      {command_ids::kZoomMax, "最大表示(&M)", "[ズーム]  最大表示\n最大表示", nullptr, "zoomMax",
       &F::OnViewCommand<command_ids::kZoomMax>, ZoomBelowMax},
      {command_ids::kZoomIn, "拡大(&U)", "[ズーム]  拡大\n拡大", "Ctrl++;Ctrl+=", "zoomIn",
       &F::OnViewCommand<command_ids::kZoomIn>, ZoomBelowMax},
      {command_ids::kZoomOut, "縮小(&D)", "[ズーム]  縮小\n縮小", "Ctrl+-", "zoomOut",
       &F::OnViewCommand<command_ids::kZoomOut>, ZoomNotWhole},
      {command_ids::kZoomSetStandard, "現在の拡大を標準に設定(&C)",
       "[ズーム]  現在の拡大を標準拡大に設定\n標準に設定", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kZoomSetStandard>, CanSetStandard},
      {command_ids::kZoomResetStandard, "既定標準拡大に戻す(&I)",
       "[ズーム]  標準拡大を既定値に戻す\n既定標準に戻す", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kZoomResetStandard>, CanResetStandard},
      {command_ids::kCursorToTimeMark, "タイムマークへ移動",
       "カーソルをタイムマークへ移動\nタイムマークへ移動", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kCursorToTimeMark>, MarkOffCursor},
      {command_ids::kCursorToStart, "開始点へ移動", "カーソルを開始点へ移動\n開始点へ移動", nullptr,
       nullptr, &F::OnViewCommand<command_ids::kCursorToStart>, CursorNotAtStart},
      {command_ids::kCursorToLatestEdit, "最終編集後へ移動",
       "カーソルを最終編集後へ移動\n最終編集後へ移動", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kCursorToLatestEdit>, CursorOffLatest},
      {command_ids::kCursorStepBack, "一つ前へ移動", "カーソルを一つ前へ移動\n一つ前へ移動",
       nullptr, nullptr, &F::OnViewCommand<command_ids::kCursorStepBack>, CanStepBack},
      {command_ids::kCursorStepForward, "一つ後へ移動", "カーソルを一つ後へ移動\n一つ後へ移動",
       nullptr, nullptr, &F::OnViewCommand<command_ids::kCursorStepForward>, CanStepForward},
      {command_ids::kCursorToPosition, "指定位置へ移動", "カーソルを指定位置へ移動\n指定位置へ移動",
       nullptr, nullptr, &F::OnCursorToPosition, W},
      {command_ids::kTimeMarkPlace, "タイムマークを設置",
       "カーソル位置にタイムマークを設置\nタイムマークを設置", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kTimeMarkPlace>, NoMark},
      {command_ids::kTimeMarkPlaceAtStart, "開始点に設置",
       "開始点にタイムマークを設置\n開始点にタイムマーク設置", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kTimeMarkPlaceAtStart>, NoMark},
      {command_ids::kTimeMarkPlaceAtLatestEdit, "最終編集後に設置",
       "最終編集後にタイムマークを設置\n最終編集後にタイムマーク設置", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kTimeMarkPlaceAtLatestEdit>, NoMarkOffLatest},
      {command_ids::kTimeMarkPlaceAt, "指定位置に設置",
       "タイムマークを指定位置に設置\n指定位置にタイムマーク設置", nullptr, nullptr,
       &F::OnTimeMarkPlaceAt, NoMark},
      {command_ids::kTimeMarkToCursor, "カーソル位置へ移動",
       "タイムマークをカーソル位置へ移動\nカーソル位置へ移動", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kTimeMarkToCursor>, MarkOffCursor},
      {command_ids::kTimeMarkToStart, "開始点へ移動", "タイムマークを開始点へ移動\n開始点へ移動",
       nullptr, nullptr, &F::OnViewCommand<command_ids::kTimeMarkToStart>, MarkSet},
      {command_ids::kTimeMarkToLatestEdit, "最終編集後へ移動",
       "タイムマークを最終編集後へ移動\n最終編集後へ移動", nullptr, nullptr,
       &F::OnViewCommand<command_ids::kTimeMarkToLatestEdit>, MarkOffLatest},
      {command_ids::kTimeMarkMoveTo, "指定位置へ移動",
       "タイムマークを指定位置へ移動\n指定位置へ移動", nullptr, nullptr, &F::OnTimeMarkMoveTo,
       MarkSet},
      {command_ids::kTimeMarkDelete, "削除", "タイムマークを削除\nタイムマーク削除", nullptr,
       nullptr, &F::OnViewCommand<command_ids::kTimeMarkDelete>, MarkShown},
      {command_ids::kViewSpectrum, "スペクトル(&P)",
       "[表示]  波形の周波数スペクトルを表示\nスペクトル", nullptr, "spectrum", &F::OnViewSpectrum,
       W, nullptr, true},
      {command_ids::kOutput, "波形データ出力(&W)", "波形データの出力\n出力", nullptr, "output",
       &F::OnOutput, CanOutput, nullptr, true},
      {command_ids::kHelpManual, "ZEL マニュアル(&M)",
       "ZEL のマニュアルをブラウザで表示\nマニュアル", "F1", nullptr, &F::OnHelpManual, Always,
       nullptr, true},
      {command_ids::kAppAbout, "ZEL のバージョン情報(&A)",
       "プログラムの情報、バージョンそして著作権を表示\nバージョン情報", nullptr, "about",
       &F::OnAppAbout, Always, nullptr, true},
      {info_bar_ids::kCursorBack, nullptr, nullptr, nullptr, nullptr, &F::OnCursorBack,
       CursorNotAtStart},
      {info_bar_ids::kCursorForward, nullptr, nullptr, nullptr, nullptr, &F::OnCursorForward,
       CursorBeforeEnd},
      {info_bar_ids::kCursorHalfBack, nullptr, nullptr, nullptr, nullptr, &F::OnCursorHalfBack,
       CursorNotAtStart},
      {info_bar_ids::kCursorHalfForward, nullptr, nullptr, nullptr, nullptr,
       &F::OnCursorHalfForward, CursorBeforeEnd},
      {info_bar_ids::kRange, nullptr, nullptr, nullptr, nullptr, &F::OnRangeChange, WE},
  };
  return rows;
}

const CommandRow* FindCommand(int id) {
  // Linear search that returns the first row with the number. It gives nullptr for an unknown
  // number, and Run then does nothing.
  for (const CommandRow& row : CommandRows())
    if (row.id == id) return &row;
  return nullptr;
}

bool CommandEnabled(const CommandRow& row, const CommandState& state, bool busy) {
  // A running command is disabled unless its row exempts it from the busy check, and the enable
  // rule must hold in either case.
  return (row.busyExempt || !busy) && row.enabled(state);
}

// The table is a child QObject of the frame, and its actions are parented to the frame, so both
// are destroyed with the frame.
CommandTable::CommandTable(CMainFrame& frame) : QObject(&frame), frame_(frame) {
  for (const CommandRow& row : CommandRows()) {
    // The information-bar rows have neither menu text nor keys, so they get no action. Their
    // controls are reached only through BindWidget.
    if (!row.menuText && !row.keys) continue;
    QString text = QString::fromUtf8(row.menuText ? row.menuText : "");
    // Menu text may carry a tab and a key hint after it. Only the part before the tab becomes the
    // action's text, because the real shortcuts come from keys.
    auto* action = new QAction(text.section(QLatin1Char('\t'), 0, 0), &frame);
    action->setObjectName(QString::number(row.id));
    if (row.keys) {
      QList<QKeySequence> keys;
      // keys lists alternative shortcuts separated by semicolons: "Ctrl+Z;Alt+Backspace" gives
      // undo two shortcuts.
      for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(';')))
        keys << QKeySequence(key);
      action->setShortcuts(keys);
      // WindowShortcut makes the keys work wherever focus is inside the main window, not only when
      // a menu is open.
      action->setShortcutContext(Qt::WindowShortcut);
    }
    if (row.message) {
      const QString message = QString::fromUtf8(row.message);
      // The message splits at its first newline: the text before it goes to the status bar and
      // everything after it becomes the tooltip.
      action->setStatusTip(message.section(QLatin1Char('\n'), 0, 0));
      action->setToolTip(message.section(QLatin1Char('\n'), 1));
    }
    if (row.icon) action->setIcon(ToolbarIcon(QString::fromLatin1(row.icon)));
    // An action is checkable only when its row has a check rule; Update then sets the check state.
    action->setCheckable(row.checked != nullptr);
    const int id = row.id;
    // The trigger captures the command number and calls Run, so the busy guard and button pressing
    // apply to menus, keys and toolbar alike. actions_ holds several actions per number (see
    // equal_range in Update).
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_.emplace(id, action);
  }
}

QAction* CommandTable::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Adds a second action for a command that already has one, with its own text. It takes its status
// tip from an existing action for that number and is enabled and triggered like the rest.
QAction* CommandTable::AddAlias(int id, const QString& text) {
  QAction* original = Action(id);
  auto* alias = new QAction(text, &frame_);
  alias->setObjectName(QString::number(id));
  alias->setStatusTip(original->statusTip());
  connect(alias, &QAction::triggered, this, [this, id] { Run(id); });
  actions_.emplace(id, alias);
  return alias;
}

void CommandTable::BindWidget(int id, QWidget* widget) {
  // Bound widgets are only enabled and disabled by Update; this table does not connect their
  // signals to Run.
  widgets_.emplace(id, widget);
}

void CommandTable::Run(int id) {
  const CommandRow* row = FindCommand(id);
  // Unknown numbers return before busy_ is touched. A known number gets a false entry on first
  // lookup. A trigger that arrives while the same command's handler is still running, as can
  // happen inside a nested event loop, is dropped.
  if (!row || busy_[id]) return;
  busy_[id] = true;
  if (row->pressedWhileRunning) SetPressed(id, true);
  (frame_.*(row->handler))();
  if (row->pressedWhileRunning) SetPressed(id, false);
  busy_[id] = false;
}

bool CommandTable::IsBusy(int id) const {
  // Uses find rather than operator[] so that this const check never adds entries.
  const auto it = busy_.find(id);
  return it != busy_.end() && it->second;
}

// Every row is visited in one pass. The check state is updated even when the command is disabled,
// so a greyed-out lock item still shows the current lock.
void CommandTable::Update(const CommandState& state) {
  for (const CommandRow& row : CommandRows()) {
    const bool enabled = CommandEnabled(row, state, IsBusy(row.id));
    const auto [first, last] = actions_.equal_range(row.id);
    for (auto it = first; it != last; ++it) {
      it->second->setEnabled(enabled);
      if (row.checked) it->second->setChecked(row.checked(state));
    }
    const auto [wfirst, wlast] = widgets_.equal_range(row.id);
    for (auto it = wfirst; it != wlast; ++it) it->second->setEnabled(enabled);
  }
}

void CommandTable::SetPressed(int id, bool pressed) {
  // Does nothing until a toolbar is known, or when the command has no button on it, because
  // qobject_cast of a null widget gives null.
  if (!toolBar_) return;
  if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(Action(id))))
    button->setDown(pressed);
}

}  // namespace zel
