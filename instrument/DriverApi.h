#pragma once

#include <cstdint>

namespace zel {

// The driver library's entry points as it exports them on 64-bit Linux. The types are
// declared here with fixed widths instead of taken from the driver's header: the handle is a
// pointer, every status, count and flag word is 32-bit unsigned (never `unsigned long`,
// which is 8 bytes on Linux).
using FtHandle = void*;
using FtStatus = uint32_t;
using FtDword = uint32_t;

using FtListDevicesFn = FtStatus (*)(void* arg1, void* arg2, FtDword flags);
using FtOpenExFn = FtStatus (*)(void* arg, FtDword flags, FtHandle* handle);
using FtCloseFn = FtStatus (*)(FtHandle handle);
using FtResetDeviceFn = FtStatus (*)(FtHandle handle);
using FtPurgeFn = FtStatus (*)(FtHandle handle, FtDword mask);
using FtSetTimeoutsFn = FtStatus (*)(FtHandle handle, FtDword readTimeout, FtDword writeTimeout);
using FtWriteFn = FtStatus (*)(FtHandle handle, void* buffer, FtDword length, FtDword* written);
using FtReadFn = FtStatus (*)(FtHandle handle, void* buffer, FtDword length, FtDword* read);
using FtReadEeFn = FtStatus (*)(FtHandle handle, FtDword offset, uint16_t* value);
// The EEPROM program record is opaque here: the program never calls this entry point.
using FtEeReadFn = FtStatus (*)(FtHandle handle, void* programData);
using FtEeUaSizeFn = FtStatus (*)(FtHandle handle, FtDword* size);
using FtEeUaWriteFn = FtStatus (*)(FtHandle handle, uint8_t* data, FtDword length);
using FtEeUaReadFn = FtStatus (*)(FtHandle handle, uint8_t* data, FtDword length, FtDword* read);
// Optional: makes the Linux driver list and open devices with this vendor and product id too
// (it knows only the bridge's default ids otherwise).
using FtSetVidPidFn = FtStatus (*)(FtDword vendorId, FtDword productId);

// Optional, ZEL's own driver only: why the last FT_OpenEx failed (1 not found, 2 no permission
// on the device node, 3 busy, 4 other; 0 none) and the device node concerned.
using FtGetOpenFailureFn = FtStatus (*)(FtDword* reason, char* node, FtDword nodeBytes);

// The thirteen entry points the binding requires, in the order they are looked up.
struct DriverEntryPoints {
  FtListDevicesFn listDevices = nullptr;
  FtOpenExFn openEx = nullptr;
  FtCloseFn close = nullptr;
  FtResetDeviceFn resetDevice = nullptr;
  FtPurgeFn purge = nullptr;
  FtSetTimeoutsFn setTimeouts = nullptr;
  FtWriteFn write = nullptr;
  FtReadFn read = nullptr;
  FtReadEeFn readEe = nullptr;
  FtEeReadFn eeRead = nullptr;
  FtEeUaSizeFn eeUaSize = nullptr;
  FtEeUaWriteFn eeUaWrite = nullptr;
  FtEeUaReadFn eeUaRead = nullptr;
  // Not one of the thirteen: a library without it still binds.
  FtSetVidPidFn setVidPid = nullptr;
  FtGetOpenFailureFn getOpenFailure = nullptr;
};

inline constexpr const char* kDriverEntryPointNames[13] = {
    "FT_ListDevices", "FT_OpenEx",     "FT_Close",    "FT_ResetDevice", "FT_Purge",
    "FT_SetTimeouts", "FT_Write",      "FT_Read",     "FT_ReadEE",      "FT_EE_Read",
    "FT_EE_UASize",   "FT_EE_UAWrite", "FT_EE_UARead"};

inline constexpr const char* kSetVidPidName = "FT_SetVIDPID";
inline constexpr const char* kGetOpenFailureName = "FT_GetOpenFailure";

// The bridge's default USB ids, which the driver lists without being told.
inline constexpr uint16_t kDefaultUsbVendorId = 0x0403;
inline constexpr uint16_t kDefaultUsbProductId = 0x6001;

// Flags and masks of the calls the link makes.
inline constexpr FtDword kFtListNumberOnly = 0x80000000;
inline constexpr FtDword kFtListByIndex = 0x40000000;
inline constexpr FtDword kFtOpenBySerialNumber = 1;
inline constexpr FtDword kFtOpenByDescription = 2;
inline constexpr FtDword kFtPurgeRx = 1;
inline constexpr FtDword kFtPurgeTx = 2;

// Driver status codes the simulated driver reports; the link passes any of them on unchanged.
inline constexpr FtStatus kFtOk = 0;
inline constexpr FtStatus kFtInvalidHandle = 1;
inline constexpr FtStatus kFtDeviceNotFound = 2;
inline constexpr FtStatus kFtDeviceNotOpened = 3;
inline constexpr FtStatus kFtIoError = 4;
inline constexpr FtStatus kFtInvalidParameter = 6;
inline constexpr FtStatus kFtOtherError = 18;

}  // namespace zel
