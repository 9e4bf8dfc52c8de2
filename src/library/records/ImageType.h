#pragma once
// The projection of a library picture or video. The file records, the
// galleries and the shown-image message all use this one enumeration; it
// travels by enumerator name (exact case) in JSON and metadata, and by
// number in the typed-value serialisation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zorvik {

enum class ImageType : std::int32_t {
    Simple = 0,
    Panorama = 1,
    ThreeSixty = 2,
    StereoSBS = 3,
    Video360 = 4,
    Video2D = 5
};

// Enumerator names, for JSON and metadata.
std::string_view ImageTypeName(ImageType type);
std::optional<ImageType> ParseImageType(std::string_view name);

struct ContentLibraryImageType {
    // The name shown to users ("Flat", "Panorama", ...); the empty text for
    // a number that is no ImageType.
    static std::string ImageTypeToString(std::int32_t type);
};

}  // namespace Zorvik
