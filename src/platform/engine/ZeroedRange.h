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

}  // namespace Engine::ZeroedMemory
