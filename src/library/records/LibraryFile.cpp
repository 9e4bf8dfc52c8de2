/*
 * Builds library file records from new local data or from file-record JSON, writes them back, and
 * answers typed questions about their metadata. Reading is strict for the record's own fields,
 * which throw when malformed, and lenient for metadata, where a bad value gives way to a default.
 * The named accessors go through the metadata readers or look into the same metadata object, so a
 * change made by a setter shows at once.
 */
#include "library/records/LibraryFile.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>

#include "backend/Account.h"
#include "backend/BackendID.h"
#include "platform/engine/Application.h"

namespace Zorvik {

namespace {

constexpr std::array<std::pair<LibraryFileVisibility, std::string_view>, 4> kVisibilities = {{
    {LibraryFileVisibility::PUBLIC, "PUBLIC"},
    {LibraryFileVisibility::USERS, "USERS"},
    {LibraryFileVisibility::FRIENDS, "FRIENDS"},
    {LibraryFileVisibility::PRIVATE, "PRIVATE"},
}};

// Indexed by LibraryFileType's number, so the order must follow the enumeration.
constexpr std::array<std::string_view, 8> kFileTypes = {"Image",       "Video",  "Audio",     "Data",
                                                        "AssetBundle", "Replay", "DemoVideo", "Unknown"};

// A JSON number truncated towards zero; none when it does not fit T.
template <class T>
std::optional<T> Truncated(const nlohmann::json& v) {
    // Unsigned comes first because is_number_integer is also true for unsigned values, and reading
    // one above the signed 64-bit maximum as int64 would wrap.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(i);
    }
    if (v.is_number_float()) {
        // Truncating before the range check lets 2147483647.9 pass as the 32-bit 2147483647, while
        // 2147483648.0 is refused. The negated minimum is a power of two and so exact as a double.
        // Infinity and NaN are refused too, since casting them to an integer is undefined.
        const double d = std::trunc(v.get<double>());
        // The bounds as doubles: max() of 64 bits rounds up, so compare with <.
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d >= -static_cast<double>(std::numeric_limits<T>::min()))
            return std::nullopt;
        return static_cast<T>(d);
    }
    return std::nullopt;
}

// Empty when there is no account or it has no id yet; ToJSON then writes "accountID" as null.
std::string OwnAccountID() {
    if (!Account::exists()) return {};
    return Account::instance()->id.value_or(std::string());
}

// The member, or null when absent or JSON null.
const nlohmann::json* Member(const nlohmann::json& record, const char* key) {
    // The pointer refers into the record and is valid only while that record lives unchanged.
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return nullptr;
    return &*it;
}

// Absent and null both read as the empty text, which makes this the counterpart of TextOrNull: an
// empty field survives writing and reading. Any other kind throws and so rejects the whole record.
std::string TextMember(const nlohmann::json& record, const char* key) {
    const nlohmann::json* v = Member(record, key);
    if (!v) return {};
    if (!v->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return v->get<std::string>();
}

nlohmann::json TextOrNull(const std::string& text) { return text.empty() ? nlohmann::json() : nlohmann::json(text); }

}  // namespace

std::string_view VisibilityName(LibraryFileVisibility visibility) {
    for (const auto& [value, name] : kVisibilities)
        if (value == visibility) return name;
    return {};
}

std::optional<LibraryFileVisibility> ParseVisibility(std::string_view name) {
    for (const auto& [value, text] : kVisibilities)
        if (text == name) return value;
    return std::nullopt;
}

std::optional<std::int32_t> JsonInt32(const nlohmann::json& value) { return Truncated<std::int32_t>(value); }
std::optional<std::int64_t> JsonInt64(const nlohmann::json& value) { return Truncated<std::int64_t>(value); }

std::string_view FileTypeName(LibraryFileType type) {
    // A negative number becomes a huge one in this cast, so the single upper check covers both
    // ends.
    const auto i = static_cast<std::size_t>(type);
    return i < kFileTypes.size() ? kFileTypes[i] : std::string_view{};
}

// The description copies the member filename, not the parameter, which has been moved from by
// then. This relies on filename being declared before description in the class, since members are
// initialised in declaration order.
LibraryFile::LibraryFile(std::string id_, std::string filename_, std::string mediaType_, std::int64_t length_,
                         std::string checksum_, const std::string& metadataText)
    : id(std::move(id_)),
      filename(std::move(filename_)),
      description(filename),
      accountID(OwnAccountID()),
      mediaType(std::move(mediaType_)),
      length(length_),
      checksum(std::move(checksum_)),
      visibility(LibraryFileVisibility::PRIVATE) {
    // With exceptions off, bad text gives a discarded value, which is no object. Valid JSON of
    // another kind, such as "[1]", is ignored as well, and metadata stays null.
    nlohmann::json parsed = nlohmann::json::parse(metadataText, nullptr, false);
    if (parsed.is_object()) metadata = std::move(parsed);
}

LibraryFile::LibraryFile(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("a file record is not an object");
    // The id is read and checked before the other fields because the later error messages quote
    // it.
    const nlohmann::json* idValue = Member(record, "id");
    if (!idValue || !idValue->is_string()) throw std::invalid_argument("a file record has no \"id\"");
    id = idValue->get<std::string>();
    // The id goes into backend paths and keys the library's lists.
    if (!BackendID::IsValid(id))
        throw std::invalid_argument("a file record's id " + BackendID::Shown(id) + " is not in the backend's form");
    filename = TextMember(record, "filename");
    accountID = TextMember(record, "accountID");
    mediaType = TextMember(record, "mediaType");
    // An absent or null length keeps 0; a number beyond 64 bits, such as 1e30, throws rather than
    // being clamped.
    if (const nlohmann::json* v = Member(record, "length")) {
        const auto n = Truncated<std::int64_t>(*v);
        if (!n) throw std::invalid_argument("\"length\" of " + id + " is not a 64-bit number");
        length = *n;
    }
    checksum = TextMember(record, "checksum");
    if (const nlohmann::json* v = Member(record, "uploaded")) {
        const auto n = Truncated<std::int32_t>(*v);
        if (!n) throw std::invalid_argument("\"uploaded\" of " + id + " is not a 32-bit number");
        m_uploaded = *n;
    }
    // A missing visibility keeps the member's default, PUBLIC, whereas an unknown name throws so
    // that it is never taken for another setting.
    if (const nlohmann::json* v = Member(record, "visibility")) {
        const auto parsed = v->is_string() ? ParseVisibility(v->get_ref<const std::string&>()) : std::nullopt;
        if (!parsed) throw std::invalid_argument("\"visibility\" of " + id + " is no visibility name");
        visibility = *parsed;
    }
    if (const nlohmann::json* v = Member(record, "metadata")) {
        if (v->is_object()) {
            metadata = *v;
        } else if (v->is_string()) {
            // Metadata may arrive as a text holding JSON. Text that does not parse to an object
            // leaves metadata null and does not reject the record.
            nlohmann::json parsed = nlohmann::json::parse(v->get_ref<const std::string&>(), nullptr, false);
            if (parsed.is_object()) metadata = std::move(parsed);
        } else {
            // A number, boolean or array becomes an empty object, not null, so ToJSON will write
            // "metadata" as {} for it but leave the key out for a record that had none.
            metadata = nlohmann::json::object();
        }
    }
    // The record JSON has no description, so the file name stands in; this must follow the reading
    // of filename.
    description = filename;
}

nlohmann::json LibraryFile::ToJSON() const {
    nlohmann::json j = nlohmann::json::object();
    j["id"] = id;
    j["filename"] = TextOrNull(filename);
    j["accountID"] = TextOrNull(accountID);
    j["mediaType"] = TextOrNull(mediaType);
    j["length"] = length;
    j["checksum"] = TextOrNull(checksum);
    // Written by name, in the spelling ParseVisibility accepts when the record is read again.
    j["visibility"] = std::string(VisibilityName(visibility));
    if (metadata.is_object()) j["metadata"] = metadata;
    return j;
}

// --- Metadata ---

std::int32_t LibraryFile::GetMetadata(const std::string& key, std::int32_t def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    if (it == metadata.end()) return def;
    // Fractions are cut and misfits give the default: 1920.7 reads as 1920, while 3000000000 gives
    // def here but is returned whole by the 64-bit reader.
    return Truncated<std::int32_t>(*it).value_or(def);
}

std::int64_t LibraryFile::GetMetadata(const std::string& key, std::int64_t def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    if (it == metadata.end()) return def;
    return Truncated<std::int64_t>(*it).value_or(def);
}

double LibraryFile::GetMetadata(const std::string& key, double def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    // Integers count as numbers here, so a stored 12 reads as 12.0.
    return it != metadata.end() && it->is_number() ? it->get<double>() : def;
}

bool LibraryFile::GetMetadata(const std::string& key, bool def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    return it != metadata.end() && it->is_boolean() ? it->get<bool>() : def;
}

std::string LibraryFile::GetMetadata(const std::string& key, const std::string& def) const {
    // An empty text is a value and is returned as it is; def is used only when the key is missing
    // or holds no text.
    return GetMetadata(key).value_or(def);
}

std::optional<std::string> LibraryFile::GetMetadata(const std::string& key) const {
    if (!metadata.is_object()) return std::nullopt;
    const auto it = metadata.find(key);
    if (it == metadata.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void LibraryFile::SetMetadata(const std::string& key, const std::optional<std::string>& value) {
    // Indexing by key throws on JSON that is neither null nor an object, so anything else is first
    // replaced with an empty object.
    if (!metadata.is_object()) metadata = nlohmann::json::object();
    // No value stores null and keeps the key. The readers then treat it as missing, but it is
    // still written by ToJSON.
    metadata[key] = value ? nlohmann::json(*value) : nlohmann::json();
}

void LibraryFile::SetMetadataBool(const std::string& key, bool value) {
    if (!metadata.is_object()) metadata = nlohmann::json::object();
    metadata[key] = value;
}

// Either key is enough: false under the first does not hide true under the second.
bool LibraryFile::m_isFeatured() const { return GetMetadata(KEY_FEATURED, false) || GetMetadata("featured", false); }

std::optional<std::string> LibraryFile::thumbnailID() const {
    // Only a text under the first key wins. Clearing it through the setter stores null, so an id
    // under the older-style plain key shows through again.
    if (auto t = GetMetadata(KEY_THUMBNAIL)) return t;
    return GetMetadata(KEY_THUMBNAIL2);
}

std::string LibraryFile::name() const {
    if (!metadata.is_object()) return {};
    const auto it = metadata.find(KEY_NAME);
    // The name must be an object of texts: {"en": "Castle"} gives "Castle", while a plain text
    // "Castle" gives the empty text.
    if (it == metadata.end() || !it->is_object()) return {};
    const auto en = it->find("en");
    return en != it->end() && en->is_string() ? en->get<std::string>() : std::string();
}

ImageType LibraryFile::GetImageType() const {
    const auto text = GetMetadata(KEY_IMAGE_TYPE);
    if (!text) return ImageType::Simple;
    return ParseImageType(*text).value_or(ImageType::Simple);
}

// The comparison is exact, so "image/webp" or "image/PNG" is Unknown, and IsImage and IsImageType
// are then false whatever the metadata says.
LibraryFileType LibraryFile::GetFileType() const {
    if (mediaType == "image/png" || mediaType == "image/jpeg") return LibraryFileType::Image;
    if (mediaType == "video/mp4") return LibraryFileType::Video;
    if (mediaType == "application/octet-stream") return LibraryFileType::Data;
    if (mediaType == ASSET_BUNDLE) return LibraryFileType::AssetBundle;
    if (mediaType == "zorvik/srs") return LibraryFileType::Replay;
    if (mediaType == "zorvik/demovideo") return LibraryFileType::DemoVideo;
    return LibraryFileType::Unknown;
}

std::string LibraryFile::GetSupportDirectory() {
    return (std::filesystem::path(Engine::Application::streamingAssetsPath()) / "Support").string();
}

std::string LibraryFile::GetLocalFilename(const std::string& id, const std::string&, const std::string& extension) {
    // The extension is given without its dot: id "abc" and "mp4" end in "Support/abc.mp4".
    return (std::filesystem::path(GetSupportDirectory()) / (id + "." + extension)).string();
}

}  // namespace Zorvik
