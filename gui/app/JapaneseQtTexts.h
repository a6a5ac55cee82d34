#pragma once

class QCoreApplication;

namespace zel {

// Loads Qt's own Japanese texts (qtbase_ja.qm from Qt's translations folder) into the
// application, whatever the locale says, so standard buttons ("はい(Y)", "キャンセル") and the
// file and print dialogs speak the program's language. Must run before any widget exists.
// False when the translation is not installed; Qt's English texts then remain.
bool InstallJapaneseQtTexts(QCoreApplication& application);

}  // namespace zel
