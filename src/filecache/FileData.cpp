/*
 * Converts file metadata to and from JSON and decides whether it is fit to use. Reading is
 * lenient: a member of the wrong type is left unset or given a value that Valid refuses, and
 * nothing is reported. Code that takes metadata from outside therefore has to call Valid before
 * relying on the length or the chunk ids.
 */
#include "filecache/FileData.h"

#include <cmath>
#include <functional>
#include <limits>

#include "foundation/Describe.h"

namespace Zorvik {

namespace {

std::optional<std::string> TextMember(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

FileData::FileData(const nlohmann::json& json) {
    if (!json.is_object()) return;
    accountID = TextMember(json, "accountID");
    filename = TextMember(json, "filename");
    mediaType = TextMember(json, "mediaType");
    checksum = TextMember(json, "checksum");
    if (const auto it = json.find("length"); it != json.end() && it->is_number()) {
        if (it->is_number_integer()) {
            length = it->get<std::int64_t>();
        } else {
            // The bound lies just below 2^63, so the cast stays within the 64-bit range: 1234.9
            // becomes 1234, while 1e30 becomes -1.
            const double d = it->get<double>();
            // Truncated; out-of-range values become -1 so that Valid refuses them.
            length = (std::isfinite(d) && std::fabs(d) < 9.2e18) ? static_cast<std::int64_t>(d) : -1;
        }
    }
    if (const auto it = json.find("chunks"); it != json.end() && it->is_array()) {
        std::vector<std::string> list;
        list.reserve(it->size());
        bool ok = true;
        for (const auto& entry : *it) {
            if (!entry.is_string()) {
                ok = false;
                break;
            }
            list.push_back(entry.get<std::string>());
        }
        // One entry that is not a text drops the whole list, since a shortened one would shift the
        // chunk indexes. An empty array still sets an empty list.
        if (ok) chunks = std::move(list);
    }
}

nlohmann::json FileData::ToJSON() const {
    // Unset texts are written as null, which the constructor reads back as unset. An unset chunk
    // list is written as an empty array and so comes back set but empty.
    auto text = [](const std::optional<std::string>& s) { return s ? nlohmann::json(*s) : nlohmann::json(nullptr); };
    nlohmann::json list = nlohmann::json::array();
    if (chunks)
        for (const auto& c : *chunks) list.push_back(c);
    return {{"accountID", text(accountID)}, {"filename", text(filename)}, {"mediaType", text(mediaType)},
            {"length", length},             {"checksum", text(checksum)}, {"chunks", std::move(list)}};
}

bool FileData::IsDigestID(const std::string& id) {
    // 7 is the length of "sha256:", so a digest id has 71 characters in all.
    if (id.size() != 7 + 64 || id.compare(0, 7, "sha256:") != 0) return false;
    for (std::size_t i = 7; i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool FileData::Valid() const {
    // The account is not required here.
    if (!filename || !mediaType || !checksum || !chunks) return false;
    if (!IsDigestID(*checksum)) return false;
    // The sign is tested before the count is worked out. A length of 131073 needs 2 chunks, 131072
    // needs 1, and 0 needs an empty list.
    if (length < 0 || static_cast<std::int64_t>(chunks->size()) != ChunkCountFor(length)) return false;
    for (const auto& c : *chunks)
        if (!IsDigestID(c)) return false;
    return true;
}

bool FileData::Equals(const FileData& other) const {
    if (accountID != other.accountID || filename != other.filename || length != other.length ||
        mediaType != other.mediaType || checksum != other.checksum)
        return false;
    const std::vector<std::string> none;
    const auto& a = chunks ? *chunks : none;
    const auto& b = other.chunks ? *other.chunks : none;
    // An unset list and an empty one both compare as empty here, so the has_value test is what
    // keeps them apart.
    return chunks.has_value() == other.chunks.has_value() && a == b;
}

std::size_t FileData::GetHashCode() const {
    // Uses only two of the fields Equals compares, so equal data hash alike; data differing
    // elsewhere collide and are told apart by Equals.
    return std::hash<std::string>{}(accountID.value_or("") + filename.value_or(""));
}

std::string FileData::ToString() const {
    return filename.value_or("") + " (" + mediaType.value_or("") + ", " + Describe::Bytes(length) + ")";
}

}  // namespace Zorvik
