/*
 * Loads libmatio once per process and binds the eight entry points used by the MATLAB reader,
 * giving every caller the same table.
 */
#include "import/MatLibrary.h"

#include "base/RuntimeLibrary.h"

namespace zel {

const MatLibrary* BindMatLibrary(std::string& why) {
  static RuntimeLibrary library("libmatio.so.11");
  static const MatLibrary bound = [] {
    MatLibrary m;
    library.Bind(m.open, "Mat_Open");
    library.Bind(m.close, "Mat_Close");
    library.Bind(m.readNextInfo, "Mat_VarReadNextInfo");
    library.Bind(m.read, "Mat_VarRead");
    library.Bind(m.free, "Mat_VarFree");
    library.Bind(m.fieldCount, "Mat_VarGetNumberOfFields");
    library.Bind(m.fieldNames, "Mat_VarGetStructFieldnames");
    library.Bind(m.fieldByName, "Mat_VarGetStructFieldByName");
    return m;
  }();
  why = library.Why();
  // why is set from the library on every call, and the table is returned only when the library
  // loaded.
  return library.Loaded() ? &bound : nullptr;
}

}  // namespace zel
