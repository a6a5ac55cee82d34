// The simulated QDM-359 as a stand-in for the driver library: the thirteen entry points (and
// the optional FT_SetVIDPID) with the driver's names and types, forwarding to one
// SimulatedDriver. The bus is read when the
// library is loaded, from the file named by QDM359_SIM_CONFIG (one healthy QDM-359 without
// it), and read again whenever that file changes on disk, so devices can be unplugged,
// replugged or slowed down while a program runs; what the instruments receive is written to
// the file named by QDM359_SIM_TRACE.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/SimulatedDriver.h"

namespace {

using namespace zel;

// What identifies one version of the configuration file on disk.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified = {};

  static FileStamp Of(const char* path) {
    FileStamp stamp;
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0) return stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
  }
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct Simulator {
  std::FILE* trace = nullptr;
  std::unique_ptr<SimulatedDriver> driver;
  const char* configPath = nullptr;
  std::mutex configMutex;
  FileStamp configStamp;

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
  std::vector<SimulatedDeviceSetup> Devices() const {
    std::vector<SimulatedDeviceSetup> devices;
    const char* path = configPath;
    if (path == nullptr) return {SimulatedDeviceSetup()};
    std::string error;
    if (ReadSimulatorConfigFile(path, devices, error)) return devices;
    Trace("config-error " + error);
    std::fprintf(stderr, "qdm359sim: %s: %s\n", path, error.c_str());
    return {};
  }

  Simulator() {
    if (const char* path = std::getenv("QDM359_SIM_TRACE"); path != nullptr && *path != '\0') {
      trace = std::fopen(path, "w");
    }
    if (const char* path = std::getenv("QDM359_SIM_CONFIG"); path != nullptr && *path != '\0') {
      configPath = path;
    }
    configStamp = FileStamp::Of(configPath);
    driver = std::make_unique<SimulatedDriver>(Devices(),
                                               [this](const std::string& line) { Trace(line); });
  }

  // Takes a changed configuration file before the call that follows the change. A file that
  // is missing or cannot be read leaves the bus as it is.
  void FollowConfig() {
    if (configPath == nullptr) return;
    std::lock_guard lock(configMutex);
    const FileStamp stamp = FileStamp::Of(configPath);
    if (stamp == configStamp || stamp.size < 0) return;
    configStamp = stamp;
    std::vector<SimulatedDeviceSetup> devices = Devices();
    if (devices.empty()) return;
    Trace("config-reloaded");
    driver->Reconfigure(devices);
  }
};

// Built when the library is loaded and destroyed when it is unloaded, so every load of the
// library reads its configuration afresh.
Simulator simulator;

SimulatedDriver& Driver() {
  simulator.FollowConfig();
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
FtStatus FT_SetVIDPID(FtDword vendorId, FtDword productId) {
  return Driver().SetVidPid(vendorId, productId);
}

}  // extern "C"
