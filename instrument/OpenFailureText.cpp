/*
 * Asks the loaded driver why its last open failed, when the driver offers that query. It turns the
 * reason number into a message that names the device node when the driver gave one. A missing
 * query, a failed query or a reason the switch does not list gives an empty string.
 */
#include "instrument/OpenFailureText.h"

namespace zel {

std::string OpenFailureText(const DriverLibrary& driver) {
  const auto query = driver.Loaded() ? driver.Entry().getOpenFailure : nullptr;
  if (query == nullptr) return {};
  FtDword reason = 0;
  char node[64] = {};
  if (query(&reason, node, sizeof node) != kFtOk) return {};
  const std::string device = node[0] != '\0' ? std::string(" (") + node + ")" : std::string();
  switch (reason) {
    case 1:
      return "QDM-359 が見つかりません。USB ケーブルと装置の電源を確かめてください。";
    case 2:
      return "USB デバイス" + device +
             " を開く権限がありません。udev ルール 70-qdm359.rules を入れ、装置を差し直して"
             "ください。";
    case 3:
      return "QDM-359" + device +
             " は他のプログラムが使用中です。そのプログラムを終了してください。";
    case 4:
      return "QDM-359" + device + " を開けませんでした。";
    default:
      return {};
  }
}

}  // namespace zel
