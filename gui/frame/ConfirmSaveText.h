#pragma once

#include <string>

namespace zel {

// The question asked before unsaved changes could be lost: one sentence per kind of change
// (samples, output range, other output settings), in that order, then "変更を保存しますか？".
// Empty when nothing changed, so nothing needs to be asked. bareTitle is the document title
// without the instrument tag.
std::string ConfirmSaveText(const std::string& bareTitle, bool hasFilePath, bool modified,
                            bool rangeChanged, bool outputSettingsChanged);

}  // namespace zel
