/*
 * Turns the driver library's load state into the status line about output. It gives nothing before
 * any load was tried and names the library in use once one is loaded. Otherwise it gives the
 * reason, followed by a shared sentence that names the variable choosing another library.
 */
#include "instrument/DriverStateText.h"

#include "instrument/DriverChoice.h"

namespace zel {

std::string DriverStateText(const DriverLibraryStatus& status) {
  using State = DriverLibraryStatus::State;
  std::string text;
  switch (status.state) {
    case State::kNotTried:
      return {};
    case State::kLoaded:
      return "QDM-359 への出力にはドライバライブラリ " + DriverName(status) + " を使います。";
    case State::kNotFound:
      text = "ドライバライブラリ " + status.file + " を読み込めません" +
             (status.loadError.empty() ? "" : "（" + status.loadError + "）") + "。";
      break;
    case State::kIncomplete:
      text = "ドライバライブラリ " + status.file + " に " + status.missingEntry + " がありません。";
      break;
  }
  return text + "QDM-359 へは出力できません（別のライブラリは環境変数 " + kDeviceLibraryVariable +
         " で指定できます）。";
}

}  // namespace zel
