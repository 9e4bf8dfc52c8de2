// Buffer records shared with the binding.

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/native/NativeBuffer.h"

extern "C" zorvik_bool Memory_Alloc(ZorvikMemory* record, int64_t length) {
    if (!record || length < 0 || static_cast<uint64_t>(length) > SIZE_MAX / 2) return 0;
    Memory_Free(record);
    // malloc(0) may give null; one byte keeps "allocated" distinguishable.
    auto* p = static_cast<uint8_t*>(std::malloc(length > 0 ? static_cast<std::size_t>(length) : 1));
    if (!p) return 0;
    record->bytes = p;
    record->length = length;
    record->freeFn = &std::free;
    return 1;
}

extern "C" void Memory_Free(ZorvikMemory* record) {
    if (!record) return;
    if (record->freeFn && record->bytes) record->freeFn(record->bytes);
    // Cleared so that a second free, or a free of an assigned record, is harmless.
    record->bytes = nullptr;
    record->length = 0;
    record->freeFn = nullptr;
}

extern "C" void Memory_Assign(ZorvikMemory* record, const void* bytes, int64_t length) {
    if (!record) return;
    record->bytes = static_cast<uint8_t*>(const_cast<void*>(bytes));
    record->length = bytes ? length : 0;
    record->freeFn = nullptr;
}

extern "C" void Memory_Swap(ZorvikMemory* a, ZorvikMemory* b) {
    if (!a || !b) return;
    std::swap(*a, *b);
}

namespace Engine {

bool NativeBuffer::Fill(ZorvikMemory* record, const std::uint8_t* bytes, std::size_t length) {
    if (!record) return false;
    if (!Memory_Alloc(record, static_cast<int64_t>(length))) return false;
    if (length) std::memcpy(record->bytes, bytes, length);
    return true;
}

bool NativeBuffer::Readable(const ZorvikMemory* record) {
    return record && record->length >= 0 && (record->length == 0 || record->bytes);
}

}  // namespace Engine
