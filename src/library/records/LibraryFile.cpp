#include "library/records/LibraryFile.h"

#include <limits>

namespace Zorvik {

std::int64_t LibraryFile::GetMetadata(const std::string& key, std::int64_t def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    return it != metadata.end() && it->is_number_integer() ? it->get<std::int64_t>() : def;
}

std::int32_t LibraryFile::GetMetadata(const std::string& key, std::int32_t def) const {
    const std::int64_t v = GetMetadata(key, static_cast<std::int64_t>(def));
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return def;
    return static_cast<std::int32_t>(v);
}

bool LibraryFile::GetMetadata(const std::string& key, bool def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    return it != metadata.end() && it->is_boolean() ? it->get<bool>() : def;
}

std::string LibraryFile::GetMetadata(const std::string& key, const std::string& def) const {
    if (!metadata.is_object()) return def;
    const auto it = metadata.find(key);
    return it != metadata.end() && it->is_string() ? it->get<std::string>() : def;
}

LibraryFileType LibraryFile::GetFileType() const {
    const std::string type = GetMetadata("mediaType", "");
    auto starts = [&](const char* prefix) { return type.rfind(prefix, 0) == 0; };
    if (starts("image/")) return LibraryFileType::Image;
    if (starts("video/")) return LibraryFileType::Video;
    if (starts("audio/")) return LibraryFileType::Audio;
    if (type == "application/x-zorvik-recording") return LibraryFileType::Recording;
    return LibraryFileType::Unknown;
}

ImageType LibraryFile::GetImageType() const {
    if (GetFileType() != LibraryFileType::Image) return ImageType::None;
    const std::string kind = GetMetadata("imageType", "");
    if (kind == "stereo") return ImageType::Stereo;
    if (kind == "360") return ImageType::Panorama;
    return ImageType::Mono;
}

}  // namespace Zorvik
