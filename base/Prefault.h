#pragma once

#include <cstddef>

namespace zel {

// Maps the pages of a large block about to be read whole (handed to write()) or written
// whole (filled by read() or a copy) in one call. Otherwise every page not yet mapped (a
// waveform of never-written zero pages, a fresh buffer) faults on its own, which costs
// several times the copy itself. Only hints: a small block, or a kernel without them, simply
// faults as before; a block to be written whose middle and last pages are mapped already is
// one in use and is left alone.
void PrefaultForReading(const void* data, std::size_t size);
void PrefaultForWriting(void* data, std::size_t size);

}  // namespace zel
