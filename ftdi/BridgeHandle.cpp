#include "ftdi/BridgeHandle.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>

#include "ftdi/BridgeEnumeration.h"

namespace zel {

namespace {

// Bulk IN transfers ask for this many bytes: whole packets, each led by two status bytes.
constexpr int kReadChunk = 4096;
constexpr int kStatusBytes = 2;
// ftdi_get_eeprom_buf wants room for the largest EEPROM libftdi knows.
constexpr int kEepromBufferBytes = 256;

}  // namespace

FtStatus BridgeHandle::Open(const Match& match, std::unique_ptr<BridgeHandle>& handle,
                            Failure& failure) {
  failure = {};
  ftdi_context* context = ftdi_new();
  if (context == nullptr) {
    failure.reason = OpenFailure::kOther;
    return kFtDeviceNotOpened;
  }
  std::unique_ptr<BridgeHandle> opened(new BridgeHandle(context));
  const BridgeEnumeration bridges(context, match.vendorId, match.productId);
  const BridgeEnumeration::Bridge* found = nullptr;
  const BridgeEnumeration::Bridge* denied = nullptr;
  for (const BridgeEnumeration::Bridge& bridge : bridges.Bridges()) {
    const std::string& have = match.bySerial ? bridge.serial : bridge.description;
    const FtStatus read = match.bySerial ? bridge.serialStatus : bridge.descriptionStatus;
    if (read == kFtOk && have == match.text) {
      found = &bridge;
      break;
    }
    if (bridge.accessDenied && denied == nullptr) denied = &bridge;
  }
  if (found == nullptr) {
    // A bridge this user may not open could be the one asked for: that is the likelier cause.
    if (denied != nullptr) {
      failure = {OpenFailure::kNoPermission, denied->node};
      return kFtDeviceNotOpened;
    }
    failure.reason = OpenFailure::kNotFound;
    return kFtDeviceNotFound;
  }
  // Detaches the kernel's serial driver from the bridge first (libftdi's default).
  const int status = ftdi_usb_open_dev(context, found->device);
  if (status < 0) {
    failure.node = found->node;
    switch (status) {
      case -4:  // the device node could not be opened
        failure.reason = OpenFailure::kNoPermission;
        break;
      case -3:  // the configuration could not be set: another program has the interface
      case -5:  // the interface could not be claimed
        failure.reason = OpenFailure::kBusy;
        break;
      default:
        failure.reason = OpenFailure::kOther;
    }
    return kFtDeviceNotOpened;
  }
  handle = std::move(opened);
  return kFtOk;
}

BridgeHandle::~BridgeHandle() {
  if (ftdi_->usb_dev != nullptr) ftdi_usb_close(ftdi_);
  ftdi_free(ftdi_);
}

unsigned BridgeHandle::Remaining(std::optional<Clock::time_point> deadline) {
  if (!deadline) return 0;
  // Rounded up, so a call never gives up before its deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return static_cast<unsigned>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

FtStatus BridgeHandle::Reset() {
  received_.clear();
  receivedAt_ = 0;
  return ftdi_usb_reset(ftdi_) == 0 ? kFtOk : kFtIoError;
}

FtStatus BridgeHandle::Purge(FtDword mask) {
  int status = 0;
  if ((mask & kFtPurgeRx) != 0) {
    received_.clear();
    receivedAt_ = 0;
  }
  if ((mask & (kFtPurgeRx | kFtPurgeTx)) == (kFtPurgeRx | kFtPurgeTx)) {
    status = ftdi_tcioflush(ftdi_);
  } else if ((mask & kFtPurgeRx) != 0) {
    status = ftdi_tciflush(ftdi_);
  } else if ((mask & kFtPurgeTx) != 0) {
    status = ftdi_tcoflush(ftdi_);
  }
  return status == 0 ? kFtOk : kFtIoError;
}

void BridgeHandle::SetTimeouts(FtDword readMs, FtDword writeMs) {
  readMs_ = readMs;
  writeMs_ = writeMs;
}

FtStatus BridgeHandle::Write(const uint8_t* bytes, FtDword length, FtDword& written) {
  written = 0;
  std::optional<Clock::time_point> deadline;
  if (writeMs_ != 0) deadline = Clock::now() + std::chrono::milliseconds(writeMs_);
  // One bulk transfer for all that is left: libusb cuts it into the pieces the kernel takes and
  // queues them together, and on a timeout it still reports how many bytes went out (unlike
  // ftdi_write_data, which loses the count). Pieces of our own would cost a round trip each.
  while (written < length) {
    if (deadline && Clock::now() >= *deadline) break;
    int moved = 0;
    // libusb only reads the buffer of an OUT transfer.
    const int status =
        libusb_bulk_transfer(ftdi_->usb_dev, static_cast<unsigned char>(ftdi_->in_ep),
                             const_cast<uint8_t*>(bytes) + written,
                             static_cast<int>(length - written), &moved, Remaining(deadline));
    written += static_cast<FtDword>(moved);
    if (status != 0 && status != LIBUSB_ERROR_TIMEOUT) return kFtIoError;
  }
  return kFtOk;
}

FtStatus BridgeHandle::Read(uint8_t* bytes, FtDword length, FtDword& read) {
  read = 0;
  auto take = [&] {
    const std::size_t n = std::min<std::size_t>(length - read, received_.size() - receivedAt_);
    std::memcpy(bytes + read, received_.data() + receivedAt_, n);
    read += static_cast<FtDword>(n);
    receivedAt_ += n;
    if (receivedAt_ == received_.size()) {
      received_.clear();
      receivedAt_ = 0;
    }
  };
  take();
  std::optional<Clock::time_point> deadline;
  if (readMs_ != 0) deadline = Clock::now() + std::chrono::milliseconds(readMs_);
  const int packet = std::max(static_cast<int>(ftdi_->max_packet_size), kStatusBytes + 1);
  uint8_t chunk[kReadChunk];
  while (read < length) {
    if (deadline && Clock::now() >= *deadline) break;
    int got = 0;
    // A bridge with nothing to send answers with a packet of its two status bytes alone
    // (after its latency timer); the loop goes on until the count or the deadline.
    const int status =
        libusb_bulk_transfer(ftdi_->usb_dev, static_cast<unsigned char>(ftdi_->out_ep), chunk,
                             kReadChunk - kReadChunk % packet, &got, Remaining(deadline));
    for (int at = 0; at < got; at += packet) {
      const int end = std::min(got, at + packet);
      if (end - at > kStatusBytes)
        received_.insert(received_.end(), chunk + at + kStatusBytes, chunk + end);
    }
    take();
    if (status != 0 && status != LIBUSB_ERROR_TIMEOUT) return kFtIoError;
  }
  return kFtOk;
}

FtStatus BridgeHandle::ReadEepromWord(FtDword offset, uint16_t& value) {
  unsigned short word = 0;
  if (offset > 0xFFFF || ftdi_read_eeprom_location(ftdi_, static_cast<int>(offset), &word) != 0) {
    return kFtIoError;
  }
  value = word;
  return kFtOk;
}

FtStatus BridgeHandle::LoadEeprom() {
  if (eeprom_) return kFtOk;
  unsigned char image[kEepromBufferBytes];
  if (ftdi_read_eeprom(ftdi_) != 0 || ftdi_get_eeprom_buf(ftdi_, image, sizeof image) != 0) {
    return kFtIoError;
  }
  eeprom_.emplace();
  std::copy_n(image, kBridgeEepromBytes, eeprom_->begin());
  return kFtOk;
}

FtStatus BridgeHandle::UserAreaSize(FtDword& size) {
  if (FtStatus status = LoadEeprom(); status != kFtOk) return status;
  size = static_cast<FtDword>(LocateUserArea(*eeprom_).size);
  return kFtOk;
}

FtStatus BridgeHandle::ReadUserArea(uint8_t* bytes, FtDword length, FtDword& read) {
  if (FtStatus status = LoadEeprom(); status != kFtOk) return status;
  const UserAreaSpan area = LocateUserArea(*eeprom_);
  read = static_cast<FtDword>(std::min<std::size_t>(length, area.size));
  std::copy_n(eeprom_->begin() + static_cast<std::ptrdiff_t>(area.offset), read, bytes);
  return kFtOk;
}

}  // namespace zel
