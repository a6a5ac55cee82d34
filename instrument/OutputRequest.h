#pragma once

#include <cstdint>

#include "instrument/DeviceCommands.h"
#include "instrument/OutputSession.h"
#include "model/OutputSettings.h"

namespace zel {

// What the output window asks of the thread that owns the instrument link. Connect opens the
// instrument, reads its settings and polls it, as the window does when it opens.
enum class OutputRequestKind { Connect, Poll, Transfer, Start, Stop, PortOut };

struct OutputRequest {
  OutputRequestKind kind = OutputRequestKind::Poll;
  bool hasWaveform = false;  // Connect and Poll
  bool portOut = false;      // PortOut: the level to write
  // Transfer: the samples as the window copied them when the transfer was asked for, so an
  // edit made while the block is on its way cannot tear what is sent.
  uint32_t sampleCount = 0;
  uint32_t samplingTime100 = 0;
  OutputSettings settings;
  const double* samples = nullptr;
};

struct OutputResult {
  OutputRequestKind kind = OutputRequestKind::Poll;
  LinkStatus status;  // the link status of a command
  PollReport report;  // Connect and Poll
};

// Carries out one request on `session`. `progress` watches a transfer's sample block; when it
// ends the block, the half-used link is reset and closed (OutputSession::TransferEnded).
OutputResult RunOutputRequest(OutputSession& session, const OutputRequest& request,
                              const BlockProgress& progress = {});

}  // namespace zel
