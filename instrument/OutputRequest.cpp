/*
 * Dispatches one request from the output window to the matching session call and packs the
 * outcome. Only Transfer gets the progress watcher.
 */
#include "instrument/OutputRequest.h"

namespace zel {

OutputResult RunOutputRequest(OutputSession& session, const OutputRequest& request,
                              const BlockProgress& progress) {
  // For Connect and Poll, status stays LinkOk and the outcome is carried in report.
  OutputResult result;
  result.kind = request.kind;
  switch (request.kind) {
    case OutputRequestKind::Connect:
      // The open and settings-read statuses are not kept. The poll that follows reopens a closed
      // instrument itself and reports why it stayed disconnected.
      session.Open();
      session.ReadDeviceSettings();
      result.report = session.Poll(request.hasWaveform);
      // The settings just read are shown whatever the poll found changed.
      result.report.deviceSettingsChanged = true;
      break;
    case OutputRequestKind::Poll:
      result.report = session.Poll(request.hasWaveform);
      break;
    case OutputRequestKind::Transfer:
      result.status = session.Transfer(request.sampleCount, request.samplingTime100,
                                       request.samples, request.settings, progress);
      break;
    case OutputRequestKind::Start:
      result.status = session.Start();
      break;
    case OutputRequestKind::Stop:
      result.status = session.Stop();
      break;
    case OutputRequestKind::PortOut:
      result.status = session.WritePortOut(request.portOut);
      break;
  }
  return result;
}

}  // namespace zel
