#pragma once

#include <QIcon>
#include <QString>

namespace zel {

// The toolbar's button images and the program icon, drawn as small vector pictures so they
// stay sharp at any screen scale: a page for New, a folder for Open, a disk for Save, the
// shape of each waveform kind, magnifiers for the zoom commands, a plug for output.
QIcon ToolbarIcon(const QString& name);

// The window icon and the About box's picture: a blue waveform on a screen, drawn from the
// scalable icon installed for the desktop.
QIcon ProgramIcon();

}  // namespace zel
