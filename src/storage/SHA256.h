#pragma once
// SHA-256 digests as text: 64 lower-case hexadecimal characters, or with the
// prefix "sha256:". Chunk file names, backend list entries and cache keys
// are made of this text, so its form is fixed. Each thread hashes through its
// own native context, made on its first hash and closed when it ends.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zorvik {

class SHA256 {
public:
    static constexpr const char* Prefix = "sha256:";

    SHA256();
    ~SHA256();
    SHA256(const SHA256&) = delete;
    SHA256& operator=(const SHA256&) = delete;

    // bytes[position, position + length); a range outside the array throws
    // std::out_of_range.
    static std::string HashNoPrefix(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length);
    static std::string HashNoPrefix(std::span<const std::uint8_t> bytes);
    // The text's UTF-8 bytes.
    static std::string HashNoPrefix(std::string_view text);
    static std::string Hash(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length);
    static std::string Hash(std::span<const std::uint8_t> bytes);
    static std::string Hash(std::string_view text);

    void* context;

private:
    static SHA256& ThreadInstance();
};

}  // namespace Zorvik
