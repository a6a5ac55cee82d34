#pragma once

class QWidget;

namespace zel {

class CTAMDoc;
class CTAMView;

// The three commands that place the cursor or the time mark at a typed time.
enum class TimePositionTarget {
  kMoveCursor,     // kCursorToPosition "指定位置へ移動" of the cursor menu
  kPlaceTimeMark,  // kTimeMarkPlaceAt "指定位置に設置"
  kMoveTimeMark,   // kTimeMarkMoveTo "指定位置へ移動" of the time mark menu
};

// Opens the time position dialog for the command and hands the chosen position to the
// view; a cancelled dialog changes nothing.
void RunTimePositionCommand(QWidget* parent, TimePositionTarget target, const CTAMDoc& doc,
                            CTAMView& view);

}  // namespace zel
