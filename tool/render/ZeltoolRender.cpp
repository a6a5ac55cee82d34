// The drawing library of zeltool: the view's own Qt code behind one plain entry point.
#include "gui/dialogs/spectrum/SpectrumPlot.h"
#include "gui/view/ViewSnapshot.h"
#include "tool/RenderPart.h"

// C linkage and default visibility let the entry be found in the library by its plain, unmangled
// name.
extern "C" __attribute__((visibility("default"))) bool ZeltoolRenderPng(zel::CTAMDoc& doc,
                                                                        const zel::ViewState* state,
                                                                        int width, int height,
                                                                        const std::string& path,
                                                                        std::string& error) {
  return zel::RenderViewPicture(doc, state, width, height, path, error);
}

// The entry point has the type the program calls it through.
static_assert(std::is_same_v<decltype(&ZeltoolRenderPng), zel::RenderEntry>);

extern "C" __attribute__((visibility("default"))) bool ZeltoolSpectrumPng(
    const zel::Spectrum& spectrum, bool logAxis, int width, int height, const std::string& path,
    std::string& error) {
  // The view application is ensured before the spectrum is drawn; the other two entries make no
  // such call here.
  zel::EnsureViewApplication();
  return zel::WriteSpectrumPng(spectrum, logAxis, width, height, path, error);
}

// As with the render entry, a signature that drifts from SpectrumEntry stops the build.
static_assert(std::is_same_v<decltype(&ZeltoolSpectrumPng), zel::SpectrumEntry>);

extern "C" __attribute__((visibility("default"))) bool ZeltoolPictureNameKnown(
    const std::string& path) {
  return zel::PictureNameKnown(path);
}

// The same compile-time check holds for the picture-name query.
static_assert(std::is_same_v<decltype(&ZeltoolPictureNameKnown), zel::PictureNameEntry>);
