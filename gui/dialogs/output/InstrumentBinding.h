#pragma once

#include <QString>

class QWidget;

namespace zel {

class DriverLibrary;

// The instrument this copy of the program drives, as the main window keeps it.
struct InstrumentBinding {
  QString serial;  // empty: the first attached instrument, or none
  QString name;    // the display name; may be empty
  QString tag;     // "", "[name] " or "[QDM-359指定なし] ", put in front of the document title
  bool outputCommandEnabled = false;
};

// Binds this copy of the program to an instrument. Without a loaded driver library (`driver`
// null or not loaded) nothing can be output; with one instance allowed the first attached
// instrument is used; otherwise the user chooses in COutputSelectDlg and the remembered instruments
// in the profile are compacted and rewritten, new attached ones included, whatever the choice. True
// when an instrument is bound or no choice was needed.
bool SelectInstrument(int maxNumber, const DriverLibrary* driver, QWidget* parent,
                      InstrumentBinding& binding);

}  // namespace zel
