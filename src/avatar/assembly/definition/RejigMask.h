#pragma once
// The parts of an avatar a rebuild redoes, as bits. Footwear and BodyType
// are one bit: a footwear rebuild redoes the body shape, and a body-type
// rebuild puts the footwear on again. The eyelids and brows have no bit of
// their own: they come with the eyes and the eyebrows.

#include <cstdint>

namespace Zorvik {

struct RejigMask {
    enum Bits : std::uint32_t {
        None = 0,
        Headwear = 0x1,
        Glasses = 0x2,
        Jacket = 0x4,
        Top = 0x8,
        Neckwear = 0x10,
        Bottoms = 0x20,
        Footwear = 0x40,
        BodyType = 0x40,
        SkinColor = 0x80,
        AllOutfit = 0x7F,
        Age = 0x100,
        Hair = 0x200,
        Eyebrows = 0x400,
        Eyes = 0x800,
        Nose = 0x1000,
        Lips = 0x2000,
        Ears = 0x4000,
        Cheeks = 0x8000,
        Jaw = 0x10000,
        FaceLength = 0x20000,
        FacialHair = 0x40000,
        FaceBlends = 0x3FD00,
        Head = 0x7FF00,
        AllBody = 0x7FFC0,
        All = 0x7FFFF
    };
};

}  // namespace Zorvik
