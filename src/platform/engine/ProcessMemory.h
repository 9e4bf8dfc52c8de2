#pragma once
// The process's heap policy, set once before the first runtime runs.
//
// Blocks of at least kMappedFrom_bytes are mapped on their own and given back
// to the system when freed. The C library otherwise raises that threshold to
// the largest block freed so far, after which a freed 16 MiB picture or mix
// stays in its thread's heap, resident, for good.

#include <cstddef>

namespace Engine::ProcessMemory {

inline constexpr std::size_t kMappedFrom_bytes = std::size_t{256} * 1024;

// Idempotent; a no-op where the C library has no such setting.
void Configure();

}  // namespace Engine::ProcessMemory
