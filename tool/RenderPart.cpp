#include "tool/RenderPart.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zel {

namespace {

constexpr const char* kRenderLibrary = "zeltool-render.so";

// The library beside the program, or in lib/zel/ of an installed tree.
std::filesystem::path RenderLibraryPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path beside = folder / kRenderLibrary;
  if (std::filesystem::exists(beside, error)) return beside;
  return folder.parent_path() / "lib" / "zel" / kRenderLibrary;
}

// The library's entry point of this name, or null with a message.
void* Entry(const char* name, std::string& error) {
  const std::filesystem::path library = RenderLibraryPath();
  // Kept loaded until the process ends, with the Qt application it starts.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = std::string("cannot load the drawing library: ") + dlerror();
    return nullptr;
  }
  void* entry = dlsym(handle, name);
  if (entry == nullptr) error = library.string() + " is not zeltool's drawing library";
  return entry;
}

}  // namespace

bool PictureNameThroughPart(const std::string& path, bool& known, std::string& error) {
  const auto entry = reinterpret_cast<PictureNameEntry>(Entry(kPictureNameEntryName, error));
  if (entry == nullptr) return false;
  known = entry(path);
  return true;
}

bool RenderThroughPart(CTAMDoc& doc, const ViewState* state, int width, int height,
                       const std::string& path, std::string& error) {
  const auto entry = reinterpret_cast<RenderEntry>(Entry(kRenderEntryName, error));
  return entry != nullptr && entry(doc, state, width, height, path, error);
}

bool SpectrumThroughPart(const Spectrum& spectrum, bool logAxis, int width, int height,
                         const std::string& path, std::string& error) {
  const auto entry = reinterpret_cast<SpectrumEntry>(Entry(kSpectrumEntryName, error));
  return entry != nullptr && entry(spectrum, logAxis, width, height, path, error);
}

}  // namespace zel
