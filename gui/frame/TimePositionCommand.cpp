/*
 * Asks the user for a time position for the cursor or the time mark and applies it. The request is
 * filled from the document and the view, the dialog writes resultPos into it, and the target
 * chooses which view call uses that position.
 */
#include "gui/frame/TimePositionCommand.h"

#include "gui/dialogs/time/CGetTimeDlg.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/TimePosition.h"

namespace zel {

void RunTimePositionCommand(QWidget* parent, TimePositionTarget target, const CTAMDoc& doc,
                            CTAMView& view) {
  TimePositionRequest request;
  request.samplingTime = doc.SamplingTime();
  request.sampleCount = doc.SampleCount();
  request.cursorPos = view.CursorPos();
  request.timeMarkPos = view.TimeMarkPos();
  request.reference = kFromStart;
  // The cursor may stand on the end point; the time mark never does.
  request.endPointAccepted = target == TimePositionTarget::kMoveCursor;
  bool timeMarkOffered = target == TimePositionTarget::kMoveTimeMark;
  if (target == TimePositionTarget::kMoveCursor)
    timeMarkOffered = view.TimeMarkSet() && view.TimeMarkPos() != view.CursorPos();
  const QString caption = target == TimePositionTarget::kMoveCursor
                              ? QStringLiteral("カーソル位置の指定")
                              : QStringLiteral("タイムマーク位置の指定");

  CGetTimeDlg dialog(request, caption, timeMarkOffered, parent);
  // A cancelled dialog leaves the view unchanged.
  if (dialog.exec() != QDialog::Accepted) return;
  switch (target) {
    case TimePositionTarget::kMoveCursor:
      view.MoveCursor(request.resultPos);
      break;
    case TimePositionTarget::kPlaceTimeMark:
      view.PlaceTimeMark(request.resultPos);
      break;
    case TimePositionTarget::kMoveTimeMark:
      // Moving the mark is done as a removal followed by a placement at the new position.
      view.RemoveTimeMark();
      view.PlaceTimeMark(request.resultPos);
      break;
  }
}

}  // namespace zel
