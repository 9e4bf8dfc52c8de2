#pragma once
// Silencing part of memory that ZeroedMemory::Allocate gave (a ZeroedArray's
// data): the bytes become zero, and where the memory is its own mapping each
// page left holding only zero bytes is given back to the system. It reads as
// zero and takes memory again once written, so a ring cleared behind its play
// position holds pages only where something waits to be read.

#include <cstddef>

namespace Engine::ZeroedMemory {

// Zeroes `bytes` bytes from `from` on (clamped to `total`) of memory that
// Allocate(total) gave.
void Zero(void* memory, std::size_t total, std::size_t from, std::size_t bytes) noexcept;

// Brings in, writable, the pages of `bytes` bytes from `from` on (clamped to
// `total`) of memory that Allocate(total) gave, in one call instead of a
// fault per page on the first write: for a range about to be written whole
// (a ring's next block). Contents are unchanged; where the system has no
// such call, or for small memory, it does nothing.
void Take(void* memory, std::size_t total, std::size_t from, std::size_t bytes) noexcept;

}  // namespace Engine::ZeroedMemory
