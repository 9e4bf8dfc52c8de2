#pragma once
// A cached file's metadata: owner, name, media type, length, whole-file
// digest and the ordered list of its chunk ids. Its JSON form is the Files
// table's Metadata column and the backend's and peers' metadata answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorvik {

class FileData {
public:
    static constexpr std::int64_t CHUNK_SIZE = 131072;

    std::optional<std::string> accountID;
    std::optional<std::string> filename;
    std::int64_t length = 0;
    std::optional<std::string> mediaType;
    std::optional<std::string> checksum;
    // Unset when the JSON had no array of strings (a null entry unsets it).
    std::optional<std::vector<std::string>> chunks;

    FileData() = default;
    // Each key optional; a wrong type leaves the field unset.
    explicit FileData(const nlohmann::json& json);

    nlohmann::json ToJSON() const;
    // Names, digest and chunk list present; every id a well-formed digest id;
    // the length non-negative and the chunk count equal to
    // ceil(length / CHUNK_SIZE). Metadata from outside sizes allocations and
    // names chunk files, so nothing less is accepted.
    bool Valid() const;
    bool Equals(const FileData& other) const;
    bool operator==(const FileData& other) const { return Equals(other); }
    std::size_t GetHashCode() const;
    std::string ToString() const;

    // "sha256:" followed by exactly 64 lower-case hex digits.
    static bool IsDigestID(const std::string& id);
    static std::int64_t ChunkCountFor(std::int64_t length) { return (length + CHUNK_SIZE - 1) / CHUNK_SIZE; }
};

}  // namespace Zorvik
