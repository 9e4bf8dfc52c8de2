#pragma once
// The file stream a recording is written through: every Write goes to the
// file with the recording's ids in place of the live ones (GUIDRemapper),
// through a buffer of its own, so the caller's bytes stay as they are.
// Patterns are found only inside one Write: whatever unit carries ids (a
// packet record, the trailer, the header, the start block) is written in
// one call. Write-only: Read, ReadByte and WriteByte throw NotImplemented.
// Seeking, position and length are the file stream's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/FileStream.h"
#include "recording/GUIDRemapper.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

class RelayRecord::GUIDRemappingFileStream : public Engine::FileStream {
public:
    class NotImplemented : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    // The smallest buffer a Write allocates.
    static constexpr std::size_t kMinTempBuffer_bytes = 4096;

    // Opens the file (the recorder creates it new: it must not exist yet).
    // The remapper must outlive the stream or its Close.
    GUIDRemappingFileStream(const std::string& fileName, Engine::FileMode mode, GUIDRemapper& remapper);

    // count bytes of array from offset, remapped.
    void Write(const std::uint8_t* array, std::size_t offset, std::size_t count);
    void Write(std::span<const std::uint8_t> bytes) override { Write(bytes.data(), 0, bytes.size()); }
    // The bytes as they are.
    void WriteWithoutRemap(const std::uint8_t* array, std::size_t offset, std::size_t count);

    void WriteByte(std::uint8_t b) override;
    std::size_t Read(std::span<std::uint8_t> bytes) override;
    int ReadByte() override;

    // Closes the file and lets go of the buffer and the remapper.
    void Close() override;

    std::vector<std::uint8_t> tempBuffer;
    GUIDRemapper* m_remapper;
};

}  // namespace Zorvik
