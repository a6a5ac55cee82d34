/*
 * Maps each delimiter to its command-line name and back.
 */
#include "import/TableFormat.h"

namespace zel {

std::string_view DelimiterName(TableDelimiter delimiter) {
  switch (delimiter) {
    case TableDelimiter::Comma:
      return "comma";
    case TableDelimiter::Tab:
      return "tab";
    case TableDelimiter::Semicolon:
      return "semicolon";
    case TableDelimiter::Space:
      return "space";
  }
  // Reached only for a value outside the four named ones.
  return "comma";
}

// Searches kTableDelimiters in order; an unknown name returns false and leaves delimiter
// untouched.
bool DelimiterFromName(std::string_view name, TableDelimiter& delimiter) {
  for (TableDelimiter d : kTableDelimiters) {
    if (DelimiterName(d) == name) {
      delimiter = d;
      return true;
    }
  }
  return false;
}

}  // namespace zel
