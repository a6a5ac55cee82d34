// zeltool against the simulated QDM-359 library: listing, a transfer with the file's output
// settings and range followed by a start, P-OUT and the refusals.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "instrument/Calibration.h"
#include "simulator/SimulatorConfig.h"
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

class ZeltoolInstrument : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::ofstream(Path("sim.conf")) << "[device]\nserial = QD000001\n[device]\n"
                                       "description = FT232R USB UART\nserial = A5012345\n"
                                       "[device]\nserial = QD000002\nfirmware = 3\n";
  }
  ToolOutcome Instrument(const std::vector<std::string>& args,
                         const std::string& library = QDM359SIM_LIBRARY) const {
    return Run(args, {{"ZEL_FTD2XX_LIBRARY", library},
                      {"QDM359_SIM_CONFIG", Path("sim.conf")},
                      {"QDM359_SIM_TRACE", Path("trace.txt")}});
  }
  // The trace lines of one instrument, without its serial number.
  std::vector<std::string> Trace(const std::string& serial) const {
    std::istringstream in(Read(Path("trace.txt")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(serial + " ", 0) == 0) lines.push_back(line.substr(serial.size() + 1));
    return lines;
  }
};

// An instrument whose bridge has its own USB ids is listed once ZEL.INI names them.
TEST_F(ZeltoolInstrument, OwnUsbIdsFromTheSettings) {
  std::ofstream(Path("sim.conf"), std::ios::app) << "[device]\nserial = QD000003\n"
                                                    "usb-id = 0403:6015\n";
  EXPECT_EQ(Instrument({"devices"}).out, "QD000001\nQD000002\n");
  std::filesystem::create_directories(Path("config/zel"));
  std::ofstream(Path("config/zel/ZEL.INI"))
      << "[QDM-359]\r\nMaxNumber=1\r\nVID=0403\r\nPID=6015\r\n";
  EXPECT_EQ(Instrument({"devices"}).out, "QD000001\nQD000002\nQD000003\n");
}

TEST_F(ZeltoolInstrument, VersionWithoutADisplay) {
  const ToolOutcome version = Run({"--version"}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "zeltool 1.0");
}

TEST_F(ZeltoolInstrument, UploadsWithTheFilesSettingsAndStarts) {
  EXPECT_EQ(Instrument({"devices"}).out, "QD000001\nQD000002\n");
  EXPECT_EQ(Instrument({"devices", "--json"}).out,
            "{\"instruments\":[\"QD000001\",\"QD000002\"],\"devices\":["
            "{\"serial\":\"QD000001\",\"description\":\"QDM-359\"},"
            "{\"serial\":\"QD000002\",\"description\":\"QDM-359\"}],\"driver\":\"" +
                std::string(QDM359SIM_LIBRARY) + "\"}\n");

  Ok({"new", "u.zel", "--sampling", "1.5uS", "--count", "40"});
  Ok({"ramp", "u.zel", "--period", "60uS", "--v0", "-1", "--v1", "11"});
  // Repeat three times in the 0 ... +10 V range.
  Ok({"output", "u.zel", "--mode", "repeat", "--repeat", "3", "--range", "0..10"});
  WaveformFileContents contents;
  const std::vector<double> samples = Load("u.zel", contents);
  EXPECT_EQ(contents.header.editCount, 1) << "settings are no edit";

  const ToolOutcome upload = Instrument({"upload", "u.zel", "--serial", "QD000002", "--start"});
  ASSERT_EQ(upload.exitCode, 0) << upload.err;
  EXPECT_EQ(upload.out, "QDM-359 動作中\n");

  CalibrationLine line0, line1;
  ASSERT_EQ(CalibrationLines(DefaultCalibrationRecord().ToBytes(), line0, line1).Code(), 0u);
  std::vector<uint16_t> codes(40);
  EncodeSamples(samples.data(), 40, line1.gain, line1.offset, codes.data());
  std::string codeLines;
  for (int i = 0; i < 40; ++i) {
    codeLines += (i % 16 == 0 ? (i ? "\n" : "") + std::string("codes ") + std::to_string(i) + ":"
                              : std::string()) +
                 " " + std::to_string(codes[i]);
  }
  const std::vector<std::string> trace = Trace("QD000002");
  std::string all;
  for (const std::string& line : trace) all += line + "\n";
  EXPECT_NE(all.find("block 80\nregisters R0=0010 R1="), std::string::npos) << all;
  EXPECT_NE(all.find(" R2=0027 R3=0000 R4=000E R5=0000 R6=0002 R7=8004 "), std::string::npos)
      << "40 samples, 15 steps of 100 ns, 3 repeats, repeat mode and range 1";
  EXPECT_NE(all.find(codeLines + "\n"), std::string::npos) << codeLines;
  EXPECT_LT(all.find("block 80"), all.find("in D2 00 00 01 00 2D")) << "started after the block";
  EXPECT_TRUE(Trace("QD000001").empty()) << "only the chosen instrument is opened";

  const ToolOutcome pout = Instrument({"pout", "on"});
  EXPECT_EQ(pout.exitCode, 0) << pout.err;
  EXPECT_NE(Read(Path("trace.txt")).find("QD000001 in D2 00 0A 01 00 2D"), std::string::npos);

  const ToolOutcome status = Instrument({"status", "--serial", "QD000002", "--json"});
  EXPECT_EQ(status.out,
            "{\"state\":\"not-set\",\"statusText\":\"QDM-359 未設定\",\"running\":false,"
            "\"dataValid\":false,\"firmwareVersion\":3,\"portIn\":false,\"portOut\":false,"
            "\"settings\":null}\n")
      << "every run loads the simulator afresh";
}

TEST_F(ZeltoolInstrument, OutputSettingsRefusalsLeaveTheFileAsItWas) {
  Ok({"new", "o.zel", "--total", "1mS"});
  Ok({"output", "o.zel", "--control", "trigger", "--trigger", "falling"});
  const std::string before = Read(Path("o.zel"));
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"output", "o.zel", "--repeat", "0"}, 1},
      {{"output", "o.zel", "--repeat", "257"}, 1},
      {{"output", "o.zel", "--repeat", "1.0"}, 1},
      {{"output", "o.zel", "--range", "10"}, 2},
      {{"output", "o.zel", "--mode", "once"}, 2},
      {{"output", "missing.zel", "--mode", "repeat"}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args).exitCode, c.exitCode) << c.args[2] << " " << c.args[3];
    EXPECT_EQ(Read(Path("o.zel")), before) << c.args[2] << " " << c.args[3];
  }
  WaveformFileContents contents;
  Load("o.zel", contents);
  EXPECT_EQ(contents.outputSettings.startControl, 1);
  EXPECT_EQ(contents.outputSettings.triggerPolarity, 1);
  EXPECT_EQ(contents.outputSettings.outputMode, 0);
  EXPECT_EQ(contents.outputSettings.repeatCount, 1);
}

TEST_F(ZeltoolInstrument, Refusals) {
  Ok({"new", "u.zel", "--sampling", "1uS", "--count", "40"});
  const struct {
    std::vector<std::string> args;
    std::string library;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"upload", "u.zel", "--serial", "QD000404"}, QDM359SIM_LIBRARY, 1, "QDM-359 未接続"},
      {{"start"}, QDM359SIM_LIBRARY, 1, "QDM-359 未設定"},
      {{"status"}, "/nonexistent/libftd2xx.so", 1, "driver library cannot be loaded"},
      {{"pout", "maybe"}, QDM359SIM_LIBRARY, 2, "on or off"},
      {{"devices", "extra"}, QDM359SIM_LIBRARY, 2, "unexpected argument"},
  };
  for (const auto& c : cases) {
    const ToolOutcome o = Instrument(c.args, c.library);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args[0] << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

// Each fault of the simulator at each frame of "upload --start": 5 frames to connect (the
// settings, then a poll), 11 to transfer with the sample block written between frames 14 and
// 15, a poll, the start and the closing poll. Every failure is exit 1 with the step it struck
// and nothing on standard output; an instrument the link lost is "QDM-359 未接続".
TEST_F(ZeltoolInstrument, EveryFaultAtEveryFrameOfAnUploadWithStartIsReportedWithItsStep) {
  Ok({"new", "u.zel", "--sampling", "1uS", "--count", "40"});
  constexpr int kFrames = 23;
  auto stepOf = [](int frame) {
    if (frame >= 6 && frame <= 16) return "transfer";
    return frame == 20 ? "start" : "poll";
  };
  for (const char* key : {"no-echo", "short-write", "short-read", "silent-after"}) {
    const std::string name = key;
    for (int n = 1; n <= kFrames; ++n) {
      // The frame the fault strikes: write calls count the block as one, a silence begins
      // after the frame named.
      int frame = n;
      bool block = false;
      if (name == "short-write") {
        block = n == 15;
        frame = n <= 15 ? n : n - 1;
      }
      if (name == "silent-after") frame = n + 1;
      const std::string fault = name + " = " + std::to_string(n);
      SCOPED_TRACE(fault);
      std::ofstream(Path("sim.conf")) << "[device]\n" << fault << "\n";
      const ToolOutcome o = Instrument({"upload", "u.zel", "--start"});
      if (frame > kFrames) {
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.out, "QDM-359 動作中\n");
        continue;
      }
      const std::string step = block ? "transfer" : stepOf(frame);
      std::string expected = "zeltool: QDM-359 未接続 (step: " + step + ", link status 21)\n";
      // A reply without its echo loses nothing, unless it was the data-follows frame's: the
      // instrument then takes the next poll as sample data and never answers. The last frame
      // (data valid) took effect before its bad reply, so the waveform counts.
      if (name == "no-echo" && step == "transfer" && frame != 14) {
        expected =
            "zeltool: データ設定できませんでした。 (step: transfer, link status 21); the "
            "instrument now reports QDM-359 " +
            std::string(frame == 16 ? "レディ" : "未設定") + "\n";
      } else if (name == "no-echo" && step == "start") {
        // The start took effect; only its reply was wrong.
        expected =
            "zeltool: スタートできませんでした。 (step: start, link status 21); the "
            "instrument now reports QDM-359 動作中\n";
      }
      EXPECT_EQ(o.exitCode, 1);
      EXPECT_EQ(o.err, expected);
      EXPECT_EQ(o.out, "");
    }
  }
}

TEST_F(ZeltoolInstrument, SamplesOutsideTheRangeAreNotedAsSentClipped) {
  Ok({"new", "c.zel", "--sampling", "1uS", "--count", "40"});
  Ok({"ramp", "c.zel", "--period", "40uS", "--v0", "-6", "--v1", "8"});
  // -6 V ... 8 V in 40 steps of 0.35 V: 3 samples below -5 V and 8 above +5 V; none beyond
  // the 0 ... +10 V range's top, 18 below its bottom.
  const ToolOutcome upload = Instrument({"upload", "c.zel"});
  EXPECT_EQ(upload.exitCode, 0) << upload.err;
  EXPECT_EQ(upload.err,
            "zeltool: 11 of 40 samples lie outside -5 V ... +5 V and are sent clipped to its "
            "ends\n");
  EXPECT_NE(Ok({"info", "c.zel"}).find("outside output range:  yes, 11 samples (sent clipped)\n"),
            std::string::npos);
  Ok({"output", "c.zel", "--range", "0..10"});
  EXPECT_NE(Instrument({"upload", "c.zel"}).err.find("18 of 40 samples lie outside 0 V ... +10 V"),
            std::string::npos);
  const std::string json = Ok({"info", "c.zel", "--json"});
  EXPECT_NE(json.find("\"outsideOwnRange\":true,\"samplesOutsideOwnRange\":18"), std::string::npos)
      << json;
}

}  // namespace
}  // namespace zel
