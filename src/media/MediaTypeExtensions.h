#pragma once
// Set tests on MediaType flag sets.

#include <vector>

#include "media/MediaType.h"

namespace Zorvik {

class MediaTypeExtensions {
public:
    // True when every bit of flags is set in value.
    static bool IsSet(MediaType value, MediaType flags);
    // The defined single kinds, ascending, whose bits all lie within mask.
    static std::vector<MediaType> MaskToList(MediaType mask);
    // True when every bit of value lies within mask (so no bits at all fit any mask).
    static bool Within(MediaType value, MediaType mask) { return IsSet(mask, value); }
};

}  // namespace Zorvik
