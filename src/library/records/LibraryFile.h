#pragma once
// One file of the user's content library: its id, name, length and the
// metadata the library keeps with it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace Zorvik {

enum class LibraryFileType { Unknown = 0, Image = 1, Video = 2, Audio = 3, Recording = 4, Package = 5 };
enum class ImageType { None = 0, Mono = 1, Stereo = 2, Panorama = 3 };

class LibraryFile {
public:
    virtual ~LibraryFile() = default;

    std::string id;
    std::string filename;
    std::int64_t length = 0;
    nlohmann::json metadata = nlohmann::json::object();
    std::string name;
    bool m_isFeatured = false;

    // The metadata member `key` when it has the asked type, else `def`.
    std::int64_t GetMetadata(const std::string& key, std::int64_t def) const;
    std::int32_t GetMetadata(const std::string& key, std::int32_t def) const;
    bool GetMetadata(const std::string& key, bool def) const;
    std::string GetMetadata(const std::string& key, const std::string& def) const;
    std::string GetMetadata(const std::string& key, const char* def) const {
        return GetMetadata(key, std::string(def));
    }

    // From the metadata's "mediaType" (a bundle is a Package).
    virtual LibraryFileType GetFileType() const;
    // Images only: the metadata's "imageType" ("stereo", "360"), else Mono.
    ImageType GetImageType() const;
};

}  // namespace Zorvik
