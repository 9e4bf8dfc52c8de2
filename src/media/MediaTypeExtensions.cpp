/*
 * Tests and splits MediaType masks bit by bit; for example, MaskToList of kVideoMediaTypes (3)
 * gives Video and Video360.
 */
#include "media/MediaTypeExtensions.h"

#include <cstdint>

namespace Zorvik {

bool MediaTypeExtensions::IsSet(MediaType value, MediaType flags) { return (value & flags) == flags; }

std::vector<MediaType> MediaTypeExtensions::MaskToList(MediaType mask) {
    // None is left out, since IsSet would find its empty bit set in every mask.
    static constexpr MediaType kAll[] = {MediaType::Video,           MediaType::Video360,         MediaType::Image,
                                         MediaType::ImageStereoLeft, MediaType::ImageStereoRight, MediaType::Image360,
                                         MediaType::Panorama};
    std::vector<MediaType> out;
    for (MediaType m : kAll)
        if (IsSet(mask, m)) out.push_back(m);
    return out;
}

}  // namespace Zorvik
