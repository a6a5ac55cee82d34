#pragma once

#include <cstddef>

namespace zel {

// Maps the pages of a large block about to be handed to write() or filled by read() in one
// call. Inside those calls every page not yet mapped (a waveform of never-written zero pages,
// a fresh read buffer) would fault on its own, which costs several times the copy itself.
// Only hints: a small block, or a kernel without them, simply faults as before.
void PrefaultForReading(const void* data, std::size_t size);
void PrefaultForWriting(void* data, std::size_t size);

}  // namespace zel
