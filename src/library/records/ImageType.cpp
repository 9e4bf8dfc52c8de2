/*
 * Maps image types to two sets of texts: the enumerator names, searched in both directions, and
 * the display names, looked up by number only.
 */
#include "library/records/ImageType.h"

#include <array>
#include <utility>

namespace Zorvik {

namespace {

constexpr std::array<std::pair<ImageType, std::string_view>, 6> kNames = {{
    {ImageType::Simple, "Simple"},
    {ImageType::Panorama, "Panorama"},
    {ImageType::ThreeSixty, "ThreeSixty"},
    {ImageType::StereoSBS, "StereoSBS"},
    {ImageType::Video360, "Video360"},
    {ImageType::Video2D, "Video2D"},
}};

// Indexed by the enumerator's number, so the order must follow ImageType: 2 is ThreeSixty and
// gives "Photosphere".
constexpr std::array<std::string_view, 6> kShown = {"Flat", "Panorama", "Photosphere", "Stereo", "Videosphere",
                                                    "Video"};

}  // namespace

std::string_view ImageTypeName(ImageType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    return {};
}

std::optional<ImageType> ParseImageType(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

std::string ContentLibraryImageType::ImageTypeToString(std::int32_t type) {
    // The range is checked before the cast, because a negative number would become a huge index.
    if (type < 0 || type >= static_cast<std::int32_t>(kShown.size())) return {};
    return std::string(kShown[static_cast<std::size_t>(type)]);
}

}  // namespace Zorvik
