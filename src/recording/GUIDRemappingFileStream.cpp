/*
 * Copies each Write into a private buffer, remaps the ids there and passes the result to the file
 * stream. Close lets go of the remapper, and a null remapper is how Write knows that the stream is
 * closed.
 */
#include "recording/GUIDRemappingFileStream.h"

#include <algorithm>

namespace Zorvik {

RelayRecord::GUIDRemappingFileStream::GUIDRemappingFileStream(const std::string& fileName, Engine::FileMode mode,
                                                              GUIDRemapper& remapper)
    : Engine::FileStream(fileName, mode, Engine::FileAccess::ReadWrite), m_remapper(&remapper) {}

void RelayRecord::GUIDRemappingFileStream::Write(const std::uint8_t* array, std::size_t offset, std::size_t count) {
    if (!m_remapper) throw std::logic_error("GUIDRemappingFileStream: " + Name() + " is closed");
    // The buffer only grows: a first write of 100 bytes allocates 4096, and a later one of 5000
    // allocates 5000. The old contents are not carried over, since each write fills it afresh.
    if (tempBuffer.size() < count) tempBuffer = std::vector<std::uint8_t>(std::max(count, kMinTempBuffer_bytes));
    std::copy(array + offset, array + offset + count, tempBuffer.begin());
    // Only count bytes are searched and written, because the buffer may be longer and hold the
    // tail of an earlier write.
    m_remapper->SearchAndReplaceAll(tempBuffer.data(), count);
    Engine::FileStream::Write(std::span<const std::uint8_t>(tempBuffer.data(), count));
}

void RelayRecord::GUIDRemappingFileStream::WriteWithoutRemap(const std::uint8_t* array, std::size_t offset,
                                                             std::size_t count) {
    Engine::FileStream::Write(std::span<const std::uint8_t>(array + offset, count));
}

void RelayRecord::GUIDRemappingFileStream::WriteByte(std::uint8_t) {
    throw NotImplemented("GUIDRemappingFileStream.WriteByte is not implemented");
}

std::size_t RelayRecord::GUIDRemappingFileStream::Read(std::span<std::uint8_t>) {
    throw NotImplemented("GUIDRemappingFileStream.Read is not implemented");
}

int RelayRecord::GUIDRemappingFileStream::ReadByte() {
    throw NotImplemented("GUIDRemappingFileStream.ReadByte is not implemented");
}

void RelayRecord::GUIDRemappingFileStream::Close() {
    tempBuffer = {};
    m_remapper = nullptr;
    Engine::FileStream::Close();
}

}  // namespace Zorvik
