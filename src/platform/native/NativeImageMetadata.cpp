/*
 * Walks the marker segments at the front of a JPEG and picks out the orientation and the panorama
 * projection without decoding pixels. ReadJpeg hands the payload of matching segments to ReadExif
 * or ReadXmp, which fill in the object it returns. Malformed input is no error: reading stops and
 * the fields found so far are kept.
 */
#include "platform/native/NativeImageMetadata.h"

#include <cstring>
#include <string_view>

namespace Engine {

namespace {
constexpr char kExifHeader[] = "Exif\0\0";  // 6 bytes
// The comparison uses sizeof, which counts the literal's own terminator, and that matches the zero
// byte.
constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";  // then a zero byte
// A projection name is a short word; longer text is not one.
constexpr std::size_t kMaxProjectionLength = 64;
}  // namespace

NativeImageMetadata NativeImageMetadata::ReadJpeg(const std::uint8_t* data, std::size_t size) {
    NativeImageMetadata m;
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return m;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) break;
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // image data or end: no more metadata
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            pos += 2;
            continue;
        }
        // Big-endian, and it counts its own two bytes: 00 10 means 16, so 14 bytes of payload
        // follow.
        const std::size_t len = (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
        // The loop condition guarantees pos + 4 <= size, so the subtraction can't wrap.
        if (len < 2 || len > size - pos - 2) break;
        const std::uint8_t* seg = data + pos + 4;
        const std::size_t segLen = len - 2;
        if (marker == 0xE1) {
            // Once an orientation has been found, later EXIF segments are not read.
            if (segLen >= 6 && std::memcmp(seg, kExifHeader, 6) == 0 && m.orientation == 0)
                m.ReadExif(seg + 6, segLen - 6);
            else if (segLen > sizeof kXmpHeader && std::memcmp(seg, kXmpHeader, sizeof kXmpHeader) == 0 &&
                     m.projectionType.empty())
                m.ReadXmp(seg + sizeof kXmpHeader, segLen - sizeof kXmpHeader);
        }
        pos += 2 + len;
    }
    return m;
}

// `p` points to the TIFF header, and the offsets in the data count from there.
void NativeImageMetadata::ReadExif(const std::uint8_t* p, std::size_t n) {
    if (n < 8) return;
    bool little;
    if (p[0] == 'I' && p[1] == 'I') little = true;
    else if (p[0] == 'M' && p[1] == 'M') little = false;
    else return;
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? (p[at] | (p[at + 1] << 8)) : ((p[at] << 8) | p[at + 1]);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? (std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) | (std::uint32_t(p[at + 2]) << 16) |
                         (std::uint32_t(p[at + 3]) << 24))
                      : ((std::uint32_t(p[at]) << 24) | (std::uint32_t(p[at + 1]) << 16) |
                         (std::uint32_t(p[at + 2]) << 8) | std::uint32_t(p[at + 3]));
    };
    if (u16(2) != 42) return;
    const std::uint32_t ifd = u32(4);
    // The order matters: n - ifd would wrap if ifd were larger than n.
    if (ifd > n || n - ifd < 2) return;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count; with ifd at 8 they start at 10, 22, 34.
        const std::size_t e = ifd + 2 + static_cast<std::size_t>(i) * 12;
        if (e + 12 > n) return;
        if (u16(e) == 0x0112 && u16(e + 2) == 3 /* SHORT */) {
            // A SHORT fills the first two bytes of the value field in either byte order.
            const unsigned v = u16(e + 8);
            if (v >= 1 && v <= 8) orientation = static_cast<int>(v);
            return;
        }
    }
}

void NativeImageMetadata::ReadXmp(const std::uint8_t* p, std::size_t n) {
    const std::string_view xml(reinterpret_cast<const char*>(p), n);
    constexpr std::string_view kName = "GPano:ProjectionType";
    std::size_t at = xml.find(kName);
    while (at != std::string_view::npos) {
        std::size_t v = at + kName.size();
        std::size_t end = std::string_view::npos;
        if (v < xml.size() && xml[v] == '=') {  // attribute form: name="value"
            if (v + 1 < xml.size() && (xml[v + 1] == '"' || xml[v + 1] == '\'')) {
                const char quote = xml[v + 1];
                v += 2;
                end = xml.find(quote, v);
            }
        } else if (v < xml.size() && xml[v] == '>' && at > 0 && xml[at - 1] == '<') {  // element form
            ++v;
            end = xml.find('<', v);
        }
        if (end != std::string_view::npos && end > v && end - v <= kMaxProjectionLength) {
            projectionType.assign(xml.substr(v, end - v));
            return;
        }
        // This hit gave no usable value, such as a closing tag, so the search goes on behind it.
        at = xml.find(kName, at + kName.size());
    }
}

}  // namespace Engine
