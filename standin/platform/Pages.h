// Memory by whole pages straight from the system, for buffers whose end
// must sit just before a page nobody may touch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

// The system's page size. Safe in a signal handler once asked for.
std::size_t PageSize() noexcept;

// bytes (a multiple of the page size) readable and writable, then one page
// that is neither, so that a touch past the end faults at once; null when
// the system will not map them.
uint8_t *MapClosedAfter(std::size_t bytes) noexcept;
// Gives back what MapClosedAfter(bytes) mapped.
void UnmapClosedAfter(uint8_t *base, std::size_t bytes) noexcept;

}  // namespace standin
