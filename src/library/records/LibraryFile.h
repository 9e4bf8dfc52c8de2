#pragma once
// One file of the user's content library: a photo, a video, a content
// package, a session recording or a demo video, on the device or on the
// backend. It carries the backend's file-record fields and a free-form
// metadata object whose keys (the zk_ family and a few plain ones) every
// writer and reader of library files shares.
//
// File-record JSON (an element of the backend's file list and of the
// stored device list): "id" (text, required), "filename", "accountID",
// "mediaType", "checksum" (texts), "length" (number, 64-bit), "uploaded"
// (number, 32-bit, read only), "visibility" (a LibraryFileVisibility name),
// "metadata" (an object, or a text holding one). Reading fails with
// std::invalid_argument for a record without a text "id" or with an
// unknown visibility name. Text fields hold the empty text where the
// record has none, written back as JSON null.
//
// Metadata readers never convert between JSON kinds: a number reader on a
// text value gives the default.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/LibraryFileVisibility.h"
#include "library/records/ImageType.h"

namespace Zorvik {

// LibraryFileVisibility (PUBLIC, USERS, FRIENDS, PRIVATE) lives with the
// backend's profile, which stores the user's publishing choice.

enum class LibraryFileType : std::int32_t {
    Image = 0,
    Video = 1,
    Audio = 2,  // no media type maps to it
    Data = 3,
    AssetBundle = 4,
    Replay = 5,
    DemoVideo = 6,
    Unknown = 7
};

std::string_view VisibilityName(LibraryFileVisibility visibility);
std::optional<LibraryFileVisibility> ParseVisibility(std::string_view name);
std::string_view FileTypeName(LibraryFileType type);

// A JSON number truncated towards zero; none for another kind or a value
// that does not fit.
std::optional<std::int32_t> JsonInt32(const nlohmann::json& value);
std::optional<std::int64_t> JsonInt64(const nlohmann::json& value);

class LibraryFile {
public:
    static constexpr int THUMBNAIL_WIDTH = 160;
    static constexpr int THUMBNAIL_HEIGHT = 120;
    static constexpr int MAX_PREVIEW_IMAGE_SIZE = 640;
    static constexpr int MAX_SIMPLE_IMAGE_SIZE = 1024;
    static constexpr int MAX_SURROUND_IMAGE_SIZE = 4096;
    static constexpr const char* EMPTY_FILE = "empty";
    static constexpr const char* ASSET_BUNDLE = "application/morvane-bundle";

    // Metadata keys and values.
    static constexpr const char* KEY_USE = "zk_use";
    static constexpr const char* KEY_SOURCE = "zk_source";
    static constexpr const char* KEY_PREVIEW = "zk_preview";
    static constexpr const char* KEY_OPTIMISED = "zk_optimised";
    static constexpr const char* KEY_THUMBNAIL = "zk_thumbnail";
    static constexpr const char* KEY_THUMBNAIL2 = "thumbnail";
    static constexpr const char* KEY_FEATUREDIMAGE = "zk_featured_image";
    static constexpr const char* KEY_REPLAY = "zk_replay";
    static constexpr const char* KEY_TITLE = "zk_title";
    static constexpr const char* KEY_IMAGE_WIDTH = "ImageWidth";
    static constexpr const char* KEY_IMAGE_HEIGHT = "ImageHeight";
    static constexpr const char* KEY_RECORDING_LENGTH = "RecordingLength";
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_IMAGE_TYPE = "ImageType";
    static constexpr const char* KEY_EXIF = "EXIF";
    static constexpr const char* KEY_XMP = "XMP";
    static constexpr const char* KEY_ORIGINAL_ASPECT = "OriginalAspectRatio";
    static constexpr const char* KEY_IMAGE = "image";
    static constexpr const char* KEY_NAME = "name";
    static constexpr const char* KEY_PUBLISHED = "zk_published";
    static constexpr const char* KEY_DURATION = "zk_duration";
    static constexpr const char* KEY_FEATURED = "zk_featured";
    static constexpr const char* KEY_PREFETCH = "zk_prefetch";
    static constexpr const char* KEY_AVATARS = "zk_avatars";
    static constexpr const char* KEY_DESTINATIONS = "zk_destinations";
    static constexpr const char* VALUE_GROUPIE = "zk_groupie";
    static constexpr const char* VALUE_SELFIE = "zk_selfie";

    std::string id = EMPTY_FILE;
    std::string filename;
    std::string description;
    std::string accountID;
    std::string mediaType;
    std::int64_t length = 0;
    std::string checksum;
    LibraryFileVisibility visibility = LibraryFileVisibility::PUBLIC;
    // Null while the record has no metadata.
    nlohmann::json metadata;
    std::int32_t m_uploaded = 0;

    LibraryFile() = default;
    // A new record of the user's own file: own account id, PRIVATE, the
    // metadata parsed from the text (none when it does not parse).
    LibraryFile(std::string id, std::string filename, std::string mediaType, std::int64_t length,
                std::string checksum, const std::string& metadataText);
    // Reads the file-record JSON; throws std::invalid_argument (see above).
    explicit LibraryFile(const nlohmann::json& record);
    virtual ~LibraryFile() = default;
    LibraryFile(const LibraryFile&) = default;
    LibraryFile& operator=(const LibraryFile&) = default;

    // The file-record JSON, without "uploaded".
    nlohmann::json ToJSON() const;

    // Typed metadata readers: the value under the key when it has the
    // expected kind, else the default.
    std::int32_t GetMetadata(const std::string& key, std::int32_t def) const;
    std::int64_t GetMetadata(const std::string& key, std::int64_t def) const;
    double GetMetadata(const std::string& key, double def) const;
    bool GetMetadata(const std::string& key, bool def) const;
    std::string GetMetadata(const std::string& key, const std::string& def) const;
    std::string GetMetadata(const std::string& key, const char* def) const { return GetMetadata(key, std::string(def)); }
    // A text value, or none.
    std::optional<std::string> GetMetadata(const std::string& key) const;
    // The metadata object itself (null when there is none).
    const nlohmann::json& GetMetadata() const { return metadata; }

    // Writers: the key set to a text (none: JSON null) or a boolean.
    void SetMetadata(const std::string& key, const std::optional<std::string>& value);
    void SetMetadataBool(const std::string& key, bool value);

    // Named accessors.
    std::int32_t imageWidth() const { return GetMetadata(KEY_IMAGE_WIDTH, std::int32_t{0}); }
    std::int32_t imageHeight() const { return GetMetadata(KEY_IMAGE_HEIGHT, std::int32_t{0}); }
    // "RecordingLength" only: a backend record's file name is not a local
    // path to open, and device files read their recording header themselves.
    std::int64_t replaylength() const { return GetMetadata(KEY_RECORDING_LENGTH, std::int64_t{0}); }
    bool m_isFeatured() const;
    std::optional<std::string> thumbnailID() const;
    void thumbnailID(const std::optional<std::string>& value) { SetMetadata(KEY_THUMBNAIL, value); }
    std::optional<std::string> previewID() const { return GetMetadata(KEY_PREVIEW); }
    // A recording's picture: the thumbnail uploaded with it, else its preview;
    // none for one uploaded without (the recording itself is no picture).
    std::optional<std::string> recordingPictureID() const {
        if (auto t = thumbnailID()) return t;
        return previewID();
    }
    void previewID(const std::optional<std::string>& value) { SetMetadata(KEY_PREVIEW, value); }
    std::optional<std::string> imageID() const { return GetMetadata(KEY_IMAGE); }
    void imageID(const std::optional<std::string>& value) { SetMetadata(KEY_IMAGE, value); }
    std::optional<std::string> featuredID() const { return GetMetadata(KEY_FEATUREDIMAGE); }
    void featuredID(const std::optional<std::string>& value) { SetMetadata(KEY_FEATUREDIMAGE, value); }
    // The "en" text of the "name" object, else the empty text.
    std::string name() const;
    bool published() const { return GetMetadata(KEY_PUBLISHED, false); }
    std::optional<std::string> GetOptimised() const { return GetMetadata(KEY_OPTIMISED); }
    double GetDurationSecs() const { return GetMetadata(KEY_DURATION, 0.0); }
    // "ImageType" by name; Simple when missing or no ImageType name.
    ImageType GetImageType() const;

    // Kinds, by exact media type.
    LibraryFileType GetFileType() const;
    bool IsImage() const { return GetFileType() == LibraryFileType::Image; }
    bool IsImageType(ImageType type) const { return IsImage() && GetImageType() == type; }

    // The folder "Support" of the app's streaming-assets folder.
    static std::string GetSupportDirectory();
    // "<id>.<extension>" in the support folder; the meta file name is unused.
    static std::string GetLocalFilename(const std::string& id, const std::string& metaFilename,
                                        const std::string& extension);
};

// Records are equal by id.
struct LibraryFileEquality {
    static bool Equals(const LibraryFile& a, const LibraryFile& b) { return a.id == b.id; }
    static std::size_t GetHashCode(const LibraryFile& f) { return std::hash<std::string>{}(f.id); }
    bool operator()(const LibraryFile& a, const LibraryFile& b) const { return Equals(a, b); }
    std::size_t operator()(const LibraryFile& f) const { return GetHashCode(f); }
};

}  // namespace Zorvik
