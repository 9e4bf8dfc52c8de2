#pragma once
// A count, over every runtime of the process, that goes up whenever an id
// object is destroyed (whoever made it: a registry's at a Tentative scope
// ended without Keep or at its runtime's end, or any other) or an id changes
// value (GUID::ChangeGUIDValues). While it stays the same, a pointer to an id
// object taken earlier still points at a live object of the same value, so a
// holder that also knows the same runtime is current may keep it without
// asking the registry again.

#include <cstdint>

namespace Zorvik {

std::uint64_t GuidGeneration() noexcept;

}  // namespace Zorvik
