#pragma once
// Filling the library's buffer records from C++ buffers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/native/ZorvikNative.h"

namespace Engine {

class NativeBuffer {
public:
    // Frees whatever `record` owned, then gives it a malloc'd copy of bytes.
    static bool Fill(ZorvikMemory* record, const std::uint8_t* bytes, std::size_t length);
    static bool Fill(ZorvikMemory* record, const std::vector<std::uint8_t>& bytes) {
        return Fill(record, bytes.data(), bytes.size());
    }
    // A record is readable when it is non-null with a non-negative length and
    // bytes for any non-zero length.
    static bool Readable(const ZorvikMemory* record);
};

}  // namespace Engine
