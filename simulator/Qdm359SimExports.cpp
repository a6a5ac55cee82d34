// The simulated QDM-359 as a stand-in for the driver library: the thirteen entry points with
// the driver's names and types, forwarding to one SimulatedDriver. The bus is read when the
// library is loaded, from the file named by QDM359_SIM_CONFIG (one healthy QDM-359 without
// it); what the instruments receive is written to the file named by QDM359_SIM_TRACE.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "simulator/SimulatedDriver.h"

namespace {

using namespace zel;

struct Simulator {
  std::FILE* trace = nullptr;
  std::unique_ptr<SimulatedDriver> driver;

  ~Simulator() {
    driver.reset();
    if (trace != nullptr) std::fclose(trace);
  }

  void Trace(const std::string& line) const {
    if (trace == nullptr) return;
    std::fputs(line.c_str(), trace);
    std::fputc('\n', trace);
    // Flushed at once so a test or a user can read the trace while the program still runs.
    std::fflush(trace);
  }

  // A configuration that cannot be read leaves the bus empty, so nothing is mistaken for a
  // working instrument; the reason goes to the trace and to standard error.
  std::vector<SimulatedDeviceSpec> Devices() const {
    std::vector<SimulatedDeviceSpec> devices;
    const char* path = std::getenv("QDM359_SIM_CONFIG");
    if (path == nullptr || *path == '\0') return {SimulatedDeviceSpec()};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    if (!file) {
      error = std::string("cannot open ") + path;
    } else if (ParseSimulatorConfig(text.str(), devices, error)) {
      return devices;
    }
    Trace("config-error " + error);
    std::fprintf(stderr, "qdm359sim: %s: %s\n", path, error.c_str());
    return {};
  }

  Simulator() {
    if (const char* path = std::getenv("QDM359_SIM_TRACE"); path != nullptr && *path != '\0') {
      trace = std::fopen(path, "w");
    }
    driver = std::make_unique<SimulatedDriver>(Devices(),
                                               [this](const std::string& line) { Trace(line); });
  }
};

// Built when the library is loaded and destroyed when it is unloaded, so every load of the
// library reads its configuration afresh.
Simulator simulator;

SimulatedDriver& Driver() {
  return *simulator.driver;
}

}  // namespace

extern "C" {

FtStatus FT_ListDevices(void* arg1, void* arg2, FtDword flags) {
  return Driver().ListDevices(arg1, arg2, flags);
}
FtStatus FT_OpenEx(void* arg, FtDword flags, FtHandle* handle) {
  return Driver().OpenEx(arg, flags, handle);
}
FtStatus FT_Close(FtHandle handle) {
  return Driver().Close(handle);
}
FtStatus FT_ResetDevice(FtHandle handle) {
  return Driver().ResetDevice(handle);
}
FtStatus FT_Purge(FtHandle handle, FtDword mask) {
  return Driver().Purge(handle, mask);
}
FtStatus FT_SetTimeouts(FtHandle handle, FtDword readTimeout, FtDword writeTimeout) {
  return Driver().SetTimeouts(handle, readTimeout, writeTimeout);
}
FtStatus FT_Write(FtHandle handle, void* buffer, FtDword length, FtDword* written) {
  return Driver().Write(handle, buffer, length, written);
}
FtStatus FT_Read(FtHandle handle, void* buffer, FtDword length, FtDword* read) {
  return Driver().Read(handle, buffer, length, read);
}
FtStatus FT_ReadEE(FtHandle handle, FtDword offset, uint16_t* value) {
  return Driver().ReadEe(handle, offset, value);
}
FtStatus FT_EE_Read(FtHandle handle, void* programData) {
  return Driver().EeRead(handle, programData);
}
FtStatus FT_EE_UASize(FtHandle handle, FtDword* size) {
  return Driver().EeUaSize(handle, size);
}
FtStatus FT_EE_UAWrite(FtHandle handle, uint8_t* data, FtDword length) {
  return Driver().EeUaWrite(handle, data, length);
}
FtStatus FT_EE_UARead(FtHandle handle, uint8_t* data, FtDword length, FtDword* read) {
  return Driver().EeUaRead(handle, data, length, read);
}

}  // extern "C"
