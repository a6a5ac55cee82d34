#include "tool/ToolCommand.h"

#include <cstdio>

namespace zel {

int Refuse(const std::string& message) {
  Note(message);
  return kExitFailure;
}

void Note(const std::string& message) {
  std::fputs(("zeltool: " + message + "\n").c_str(), stderr);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace zel
