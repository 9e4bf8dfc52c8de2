#pragma once
// The few metadata fields the app reads from a JPEG: the EXIF orientation and
// the panorama projection of its XMP packet. The reader walks the marker
// segments with every length checked against what remains.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

class NativeImageMetadata {
public:
    int orientation = 0;         // EXIF 1 to 8; 0 when absent
    std::string projectionType;  // GPano:ProjectionType; empty when absent

    static NativeImageMetadata ReadJpeg(const std::uint8_t* data, std::size_t size);

private:
    void ReadExif(const std::uint8_t* p, std::size_t n);
    void ReadXmp(const std::uint8_t* p, std::size_t n);
};

}  // namespace Engine
