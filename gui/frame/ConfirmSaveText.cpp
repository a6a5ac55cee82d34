/*
 * Appends one sentence for each changed kind, and adds the closing question only when at least one
 * sentence was appended.
 */
#include "gui/frame/ConfirmSaveText.h"

namespace zel {

std::string ConfirmSaveText(const std::string& bareTitle, bool hasFilePath, bool modified,
                            bool rangeChanged, bool outputSettingsChanged) {
  std::string text;
  if (modified)
    text = (hasFilePath ? "ファイル " : "") + bareTitle + " の内容は変更されています。\n\n";
  if (rangeChanged) text += "レンジ設定が変更されています。\n\n";
  if (outputSettingsChanged) text += "出力設定が変更されています。\n\n";
  if (!text.empty()) text += "変更を保存しますか？";
  return text;
}

}  // namespace zel
