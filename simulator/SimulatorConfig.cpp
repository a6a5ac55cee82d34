/*
 * Reads the simulator configuration: [device] sections of key = value lines, each turned into one
 * SimulatedDeviceSetup starting from default values and the default calibration record.
 * ReadSimulatorConfigFile loads a regular file whole and hands it to ParseSimulatorConfig, which
 * strips comments and white space, routes each key through ApplyKey and stops at the first
 * unreadable line with an error naming it. Checksums are set after all lines are read, so a
 * checksum line may stand anywhere in its section.
 */
#include "simulator/SimulatorConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <string>

namespace zel {
namespace {

// Only space, tab and carriage return count as white space; an all-blank string gives an empty
// view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Runs of spaces and tabs separate words: "  1 2\t3 " gives "1", "2" and "3".
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (!(s = Trim(s)).empty()) {
    const auto end = s.find_first_of(" \t");
    words.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return words;
}

// The line without its comment: '#' at the start or after white space begins one.
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // So "a#b" keeps its '#', while "a #b" ends before the '#'.
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The driver's buffer size for a text key, terminator included; 0 for other keys.
std::size_t TextBytes(std::string_view key) {
  if (key == "serial") return kSimulatedSerialBytes;
  if (key == "description") return kSimulatedDescriptionBytes;
  return 0;
}

template <typename T>
bool Number(std::string_view text, T& value) {
  // The whole text must be a number: "12x" and "" fail, and "-1" fails for unsigned types.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Flag(std::string_view text, bool& value) {
  if (text == "yes" || text == "1") return value = true, true;
  if (text == "no" || text == "0") return value = false, true;
  return false;
}

// "VVVV:PPPP", four hex digits each.
bool UsbId(std::string_view text, uint16_t& vendor, uint16_t& product) {
  const auto colon = text.find(':');
  // Only exactly nine characters with the colon at index 4; "1234:abcd" gives vendor 0x1234 and
  // product 0xABCD.
  if (colon != 4 || text.size() != 9) return false;
  auto hex = [](std::string_view t, uint16_t& value) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
    return ec == std::errc() && end == t.data() + t.size();
  };
  return hex(text.substr(0, 4), vendor) && hex(text.substr(5), product);
}

bool Points(std::string_view text, uint16_t& codeA, uint16_t& codeB, double& voltsA,
            double& voltsB) {
  const auto w = Words(text);
  return w.size() == 4 && Number(w[0], codeA) && Number(w[1], codeB) && Number(w[2], voltsA) &&
         Number(w[3], voltsB);
}

// Applies one key of a [device] section; false when the key or its value is not understood.
bool ApplyKey(std::string_view key, std::string_view value, SimulatedDeviceSetup& d,
              bool& badChecksum) {
  CalibrationRecord& c = d.calibration;
  // The maps point into `d`, so they are built for each call.
  const std::map<std::string_view, FtStatus*> statuses = {{"fail-open", &d.openStatus},
                                                          {"fail-reset", &d.resetStatus},
                                                          {"fail-purge", &d.purgeStatus},
                                                          {"fail-timeouts", &d.timeoutsStatus},
                                                          {"fail-serial", &d.serialStatus}};
  const std::map<std::string_view, uint32_t*> counts = {
      {"short-write", &d.shortWriteCall},  {"short-read", &d.shortReadCall},
      {"no-echo", &d.faults.noEchoFrame},  {"silent-after", &d.faults.silentAfterFrames},
      {"user-area-size", &d.userAreaSize}, {"link-rate", &d.linkRate},
      {"reply-delay", &d.replyDelayMs}};
  if (auto it = statuses.find(key); it != statuses.end()) return Number(value, *it->second);
  if (auto it = counts.find(key); it != counts.end()) return Number(value, *it->second);
  if (key == "serial") return d.serial = value, true;
  if (key == "description") return d.description = value, true;
  if (key == "attached") return Flag(value, d.attached);
  if (key == "p-in") return Flag(value, d.portIn);
  if (key == "usb-id") return UsbId(value, d.vendorId, d.productId);
  // Firmware versions above 15 are refused.
  if (key == "firmware") return Number(value, d.firmwareVersion) && d.firmwareVersion < 16;
  if (key == "trigger") {
    if (value == "none") return d.trigger.reset(), true;
    if (value == "rising") return d.trigger = TriggerEdge::Rising, true;
    if (value == "falling") return d.trigger = TriggerEdge::Falling, true;
    return false;
  }
  if (key == "calibration.range0") return Points(value, c.codeA0, c.codeB0, c.voltsA0, c.voltsB0);
  if (key == "calibration.range1") return Points(value, c.codeA1, c.codeB1, c.voltsA1, c.voltsB1);
  if (key == "calibration.header") {
    const auto w = Words(value);
    // The value needs exactly one number per header entry.
    if (w.size() != c.header.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (!Number(w[i], c.header[i])) return false;
    }
    return true;
  }
  if (key == "checksum") {
    // Only remembered here; the checksum is written once the whole text is read.
    if (value == "auto") return badChecksum = false, true;
    if (value == "bad") return badChecksum = true, true;
    return false;
  }
  return false;
}

}  // namespace

SimulatedDeviceSetup::SimulatedDeviceSetup() : calibration(DefaultCalibrationRecord()) {}

CalibrationRecord DefaultCalibrationRecord() {
  CalibrationRecord r;
  r.header = {0x0359, 0x0001, 2024, 0x0C01, 0x0000};
  // Codes 256 and 3840 measured a little away from the ideal 409.5 codes per volt, so 0 V sits
  // near code 2046 in range 0 and two codes below 0 in range 1 (its zero code is -1).
  r.codeA0 = 256;
  r.codeB0 = 3840;
  r.voltsA0 = -4.3712;
  r.voltsB0 = 4.3790;
  r.codeA1 = 256;
  r.codeB1 = 3840;
  r.voltsA1 = 0.6300;
  r.voltsB1 = 9.3715;
  r.checksum = r.ComputeChecksum();
  return r;
}

bool ParseSimulatorConfig(std::string_view text, std::vector<SimulatedDeviceSetup>& devices,
                          std::string& error) {
  std::vector<SimulatedDeviceSetup> parsed;
  std::vector<bool> badChecksums;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view whole = Trim(text.substr(0, end));
    // A last line without a newline is still read. Blank and comment lines are counted too, so
    // error line numbers match the file.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    const std::string_view line = Trim(WithoutComment(whole));
    if (line.empty()) continue;
    if (line == "[device]") {
      parsed.emplace_back();
      badChecksums.push_back(false);
      continue;
    }
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const auto equals = line.find('=');
    // A key line before the first [device], or one without '=', cannot be read.
    bool ok = !parsed.empty() && equals != std::string_view::npos;
    if (ok) {
      const std::string_view key = Trim(line.substr(0, equals));
      const std::string_view value = Trim(line.substr(equals + 1));
      // The driver's buffer needs room for the terminator, so with 16 bytes a 15-byte serial
      // passes and a 16-byte one fails.
      if (const std::size_t bytes = TextBytes(key); bytes != 0 && value.size() >= bytes) {
        error = where + std::string(key) + " longer than " + std::to_string(bytes - 1) + " bytes";
        return false;
      }
      // Copied through a plain bool because a vector<bool> element cannot bind to ApplyKey's
      // bool&.
      bool bad = badChecksums.back();
      ok = ApplyKey(key, value, parsed.back(), bad);
      badChecksums.back() = bad;
    }
    if (!ok) {
      error = where + "cannot read \"" + std::string(whole) + "\"";
      return false;
    }
  }
  // An empty or comment-only text gives one device with every default.
  if (parsed.empty()) {
    parsed.emplace_back();
    badChecksums.push_back(false);
  }
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    CalibrationRecord& c = parsed[i].calibration;
    // "bad" adds 1 to the correct checksum, wrapping at 16 bits, so the stored value never
    // matches.
    c.checksum = static_cast<uint16_t>(c.ComputeChecksum() + (badChecksums[i] ? 1 : 0));
  }
  devices = std::move(parsed);
  return true;
}

bool ReadSimulatorConfigFile(const std::string& path, std::vector<SimulatedDeviceSetup>& devices,
                             std::string& error) {
  // Without O_NONBLOCK a FIFO would hang the open until a writer came.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  std::string text;
  bool ok = ::fstat(fd, &info) == 0;
  // FIFOs and device files open without blocking but are refused here, before any read.
  if (ok && !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "cannot read: a folder" : "cannot read: not a regular file";
    ok = false;
  }
  char buffer[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried; 0 bytes mean end of file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Parsing fills a local list and assigns `devices` only on success, so a failed read or parse
  // leaves the caller's list as it was.
  return ok && ParseSimulatorConfig(text, devices, error);
}

}  // namespace zel
