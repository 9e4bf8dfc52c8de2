#pragma once
// A count, over every runtime of the process, of the times objects the id
// registries made were forgotten (a Tentative scope ended without Keep, a
// runtime ended) or changed value (GUID::ChangeGUIDValues). While it stays
// the same, a pointer to such an object taken earlier in the same runtime
// still points at the object its registry gives for that value, so a holder
// may keep it without asking the registry again.

#include <cstdint>

namespace Zorvik {

std::uint64_t GuidGeneration() noexcept;

}  // namespace Zorvik
