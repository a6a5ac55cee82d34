#pragma once

namespace zel {

// Paints the view's layers into its off-screen image.
class ViewRenderer {};

}  // namespace zel
