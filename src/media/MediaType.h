#pragma once
// The kinds of media a surface can show, as a set of flags, and how
// important a surface is among those of its kind.

#include <cstdint>

namespace Zorvik {

enum class MediaType : std::int32_t {
    None = 0,
    Video = 1,             // flat video
    Video360 = 2,          // 360 degree video on a sphere
    Image = 4,             // flat image
    ImageStereoLeft = 8,   // left-eye half of a stereo image
    ImageStereoRight = 16, // right-eye half of a stereo image
    Image360 = 32,         // 360 degree still on a sphere
    Panorama = 64,         // panoramic still
};

constexpr MediaType operator|(MediaType a, MediaType b) {
    return static_cast<MediaType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr MediaType operator&(MediaType a, MediaType b) {
    return static_cast<MediaType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// The kinds the video provider plays and the image provider shows.
inline constexpr MediaType kVideoMediaTypes = MediaType::Video | MediaType::Video360;
inline constexpr MediaType kImageMediaTypes = MediaType::Image | MediaType::ImageStereoLeft |
                                              MediaType::ImageStereoRight | MediaType::Image360 | MediaType::Panorama;
static_assert(static_cast<std::int32_t>(kVideoMediaTypes) == 3);
static_assert(static_cast<std::int32_t>(kImageMediaTypes) == 124);

enum class SurfacePriority : std::int32_t { Primary = 0, Secondary = 1, Dynamic = 2 };

}  // namespace Zorvik
