#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zel {

// The toolbar's button images and the program icon, drawn as small vector pictures so they
// stay sharp at any screen scale: a page for New, a folder for Open, a disk for Save, the
// shape of each waveform kind, magnifiers for the zoom commands, a plug for output. Each of
// the sizes 16, 24, 32 and 48 is drawn when first shown; ToolbarPicture draws one of them.
QIcon ToolbarIcon(const QString& name);
QPixmap ToolbarPicture(const QString& name, int size);

// The window icon and the About box's picture: a blue waveform on a screen, drawn from the
// scalable icon installed for the desktop, each of the sizes 16 to 256 when first shown.
QIcon ProgramIcon();
QPixmap ProgramPicture(int size);

}  // namespace zel
