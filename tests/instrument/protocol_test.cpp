// The register commands against a scripted link that records what is sent and echoes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "instrument/DeviceCommands.h"
#include "instrument/WaveformTransfer.h"
#include "tests/LinkStatusPrinter.h"

namespace zel {
namespace {

// Two uppercase hex digits per byte, separated by spaces, so that expected frames read as "D2 00
// 00 01 00 2D".
std::string Hex(const uint8_t* bytes, uint32_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

// Echoes every frame; `value` fills a read reply, `tamper` may spoil a reply and `failAt`
// makes the n-th exchange (from 1) fail with `failStatus`.
class ScriptedLink : public InstrumentLink {
 public:
  LinkStatus Open() override { return LinkOk; }
  LinkStatus Reset() override { return LinkOk; }
  LinkStatus Close() override { return LinkOk; }
  LinkStatus Transact(const uint8_t* send, uint32_t sendLength, uint8_t* receive,
                      uint32_t receiveLength) override {
    // The call is counted first, so the failing exchange is neither recorded nor answered.
    if (++calls == failAt) return failStatus;
    if (sendLength) sent.push_back(Hex(send, sendLength));
    // Only frame-sized replies are filled. A read frame gets value(register) little-endian in
    // bytes 3–4, with the register taken from byte 2 of the sent frame.
    if (receiveLength == kFrameBytes) {
      std::copy(send, send + kFrameBytes, receive);
      if (receive[0] == kReadFrameStart) {
        receive[3] = static_cast<uint8_t>(value(send[2]) & 0xFF);
        receive[4] = static_cast<uint8_t>(value(send[2]) >> 8);
      }
      if (tamper) tamper(receive);
    }
    return LinkOk;
  }
  // Always fails, which the last test uses to stop a transfer at the user-area read.
  LinkStatus ReadUserArea(uint8_t*) override { return LinkBadUserArea; }

  std::vector<std::string> sent;
  std::function<uint16_t(uint8_t reg)> value = [](uint8_t) { return 0; };
  std::function<void(uint8_t* reply)> tamper;
  int calls = 0;
  int failAt = 0;
  LinkStatus failStatus;
};

struct CommandCase {
  const char* name;
  std::function<LinkStatus(InstrumentLink&)> command;
  std::vector<std::string> frames;
};

// Write frames read D2 00 register low high 2D, and read frames read B4 00 register 00 00 4B.
// Repeat count 256 goes out as 255, and length 262144 goes out as 262143 = 0x3FFFF, with the high
// word in register 3 and the low word in register 2. Period 1 goes out as 0. Samples follow a
// register-0 write as raw little-endian codes, and a status read closes them.
TEST(DeviceCommands, SendTheirFramesInOrder) {
  OutputSettings all;
  // The chained assignment sets all four settings to 1.
  all.startControl = all.outputMode = all.triggerPolarity = all.outputRange = 1;
  all.repeatCount = 256;
  const CommandCase cases[] = {
      {"start", [](auto& l) { return DevStart(l); }, {"D2 00 00 01 00 2D"}},
      {"stop", [](auto& l) { return DevStop(l); }, {"D2 00 00 02 00 2D"}},
      {"data valid 1", [](auto& l) { return DevSetDataValid(l, 1); }, {"D2 00 09 01 00 2D"}},
      {"data valid 2 is not 1",
       [](auto& l) { return DevSetDataValid(l, 2); },
       {"D2 00 09 00 00 2D"}},
      {"P-OUT on", [](auto& l) { return DevWritePortOut(l, true); }, {"D2 00 0A 01 00 2D"}},
      {"P-OUT off", [](auto& l) { return DevWritePortOut(l, false); }, {"D2 00 0A 00 00 2D"}},
      {"zero code", [](auto& l) { return DevWriteZeroCode(l, 0xFFFF); }, {"D2 00 08 FF FF 2D"}},
      {"settings",
       [&](auto& l) { return DevWriteOutputSettings(l, all); },
       {"D2 00 06 FF 00 2D", "D2 00 07 06 82 2D"}},
      {"lengths",
       [](auto& l) { return DevWriteLengths(l, 262144, 1); },
       {"D2 00 03 03 00 2D", "D2 00 02 FF FF 2D", "D2 00 05 00 00 2D", "D2 00 04 00 00 2D"}},
      {"status",
       [](auto& l) {
         DeviceStatus s;
         return DevReadStatus(l, s);
       },
       {"B4 00 01 00 00 4B"}},
      {"samples",
       [](auto& l) {
         const uint16_t codes[] = {0x0FFF, 0x0102};
         return DevWriteSamples(l, codes, 4);
       },
       {"D2 00 00 10 00 2D", "FF 0F 02 01", "B4 00 01 00 00 4B"}},
  };
  for (const CommandCase& c : cases) {
    ScriptedLink link;
    EXPECT_EQ(c.command(link), LinkOk) << c.name;
    EXPECT_EQ(link.sent, c.frames) << c.name;
  }
}

TEST(DeviceCommands, ReadBackSettingsAndStatusFromTheReplyValue) {
  ScriptedLink link;
  // Register 7 carries bits beyond the four settings; they are ignored.
  link.value = [](uint8_t reg) -> uint16_t { return reg == REG_REPEAT ? 0x00FF : 0x8206 | 0x7009; };
  OutputSettings settings;
  ASSERT_EQ(DevReadOutputSettings(link, settings), LinkOk);
  EXPECT_EQ(settings.repeatCount, 256);
  EXPECT_EQ(settings.startControl, 1);
  EXPECT_EQ(settings.outputMode, 1);
  EXPECT_EQ(settings.triggerPolarity, 1);
  EXPECT_EQ(settings.outputRange, 1);
  EXPECT_EQ(link.sent, (std::vector<std::string>{"B4 00 06 00 00 4B", "B4 00 07 00 00 4B"}));

  link.value = [](uint8_t) -> uint16_t { return 0xF321; };
  DeviceStatus status;
  ASSERT_EQ(DevReadStatus(link, status), LinkOk);
  EXPECT_EQ(status, (DeviceStatus{true, true, true, true, 15}));
}

TEST(DeviceCommands, OnlyBytesZeroOneAndFiveOfTheReplyMustEcho) {
  // Flipping the low bit of byte 0, 1 or 5 of the echo fails the command. Bytes 2–4 may differ
  // from what was sent.
  for (int byte = 0; byte < 6; ++byte) {
    ScriptedLink link;
    link.tamper = [byte](uint8_t* reply) { reply[byte] ^= 0x01; };
    const bool echoed = byte >= 2 && byte <= 4;
    EXPECT_EQ(DevStart(link), echoed ? LinkOk : LinkShortTransfer) << "byte " << byte;
  }
}

TEST(DeviceCommands, AFailingFrameEndsTheCommandWithItsStatus) {
  ScriptedLink link;
  // The second exchange fails. The command returns that driver status unchanged and sends nothing
  // after it.
  link.failAt = 2;
  link.failStatus = LinkStatus::Driver(kFtIoError);
  EXPECT_EQ(DevWriteLengths(link, 10, 10), LinkStatus::Driver(kFtIoError));
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST(WaveformTransfer, RefusesAWaveformThatCannotBeDescribedBeforeSendingAnything) {
  const double samples[2] = {0, 0};
  uint16_t codes[2];
  struct {
    uint32_t count, period, capacity;
  } cases[] = {{0, 1, 2}, {3, 1, 2}, {2, 0, 2}};
  for (const auto& c : cases) {
    ScriptedLink link;
    EXPECT_EQ(
        TransferWaveform(link, c.count, c.period, samples, OutputSettings{}, codes, c.capacity),
        LinkNothingToDo);
    EXPECT_TRUE(link.sent.empty());
  }
}

TEST(WaveformTransfer, AnUnreadableUserAreaStopsAfterTheSettings) {
  ScriptedLink link;  // its user area read fails with 20
  const double samples[1] = {0};
  uint16_t codes[1];
  EXPECT_EQ(TransferWaveform(link, 1, 1, samples, OutputSettings{}, codes, 1), LinkBadUserArea);
  // Three frames go out in all. After the failed user-area read, nothing more is sent.
  EXPECT_EQ(link.sent.size(), 3u);
}

}  // namespace
}  // namespace zel
