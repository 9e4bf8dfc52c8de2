// The record of the picture a gallery shows, as it travels from the session's
// host: its bytes against hand-made encodings (fields by name, zigzag and
// stop-bit integers, the string cap), and the check every id it carries
// passes before anything is loaded by it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filecache/FileCache.h"
#include "net/transport/ContentRecords.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using ZorvikTest::Bytes;
using ZorvikTest::Hex;
using ZorvikTest::ShowHex;
using ImageData = Wire::ContentDescriptionDialog::ImageData;

// MurmurHash3 (seed 123) of "ContentDescriptionDialog.ImageData", little-endian.
constexpr const char* kTypeID = "91 0F F6 16";

ImageData Record(NetString thumbnail, NetString file, float start, ImageType type, std::int32_t width,
                 std::int32_t height, float aspect) {
    ImageData r;
    r.thumbnailID = std::move(thumbnail);
    r.fileID = std::move(file);
    r.playbackStart = start;
    r.imageType = type;
    r.width = width;
    r.height = height;
    r.aspectRatio = aspect;
    return r;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void ExpectSame(const ImageData& got, const ImageData& want) {
    EXPECT_EQ(got.thumbnailID, want.thumbnailID);
    EXPECT_EQ(got.fileID, want.fileID);
    EXPECT_EQ(got.playbackStart, want.playbackStart);
    EXPECT_EQ(got.imageType, want.imageType);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.aspectRatio, want.aspectRatio);
}

class GalleryRecordWire : public ::testing::Test {
protected:
    ZorvikTest::RuntimeHarness h;
};

TEST_F(GalleryRecordWire, FieldsGoByNameWithZigzagStopBitIntegers) {
    const struct {
        const char* what;
        ImageData record;
        // aspectRatio | fileID | height | imageType | playbackStart | thumbnailID | width
        const char* body;
    } cases[] = {
        {"nothing set: null strings are a zero count",
         Record(std::nullopt, std::nullopt, 0, ImageType::Simple, 0, 0, 0),
         "00 00 00 00 | 80 | 80 | 80 | 00 00 00 00 | 80 | 80"},
        {"every field distinct, so a swapped pair shows",
         Record("T1", "F", 0.25f, ImageType::ThreeSixty, 300, -2, 1.5f),
         "00 00 C0 3F | 82 46 | 83 | 84 | 00 00 80 3E | 83 54 31 | 58 84"},
        {"one past a group: the stop bit moves to the second byte",
         Record("", "ab", -1.0f, ImageType::Video2D, 64, -65, 0.5625f),
         "00 00 10 3F | 83 61 62 | 01 81 | 8A | 00 00 80 BF | 81 | 00 81"},
        {"the largest width and the smallest height",
         Record(std::nullopt, std::nullopt, 0, ImageType::StereoSBS, 2147483647, -2147483647 - 1, 0),
         "00 00 00 00 | 80 | 7F 7F 7F 7F 8F | 86 | 00 00 00 00 | 80 | 7E 7F 7F 7F 8F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wire = Concat({Hex(kTypeID), Hex(c.body)});
        EXPECT_EQ(ShowHex(ZorvikTest::Typed(c.record)), ShowHex(wire));
        MemoryStream in(wire);
        ImageData back;
        ASSERT_TRUE(NetSerialize::DeserializeInto(in, back));
        ExpectSame(back, c.record);
        EXPECT_EQ(in.Position(), wire.size()) << "the whole record is read, nothing more";
    }
}

TEST_F(GalleryRecordWire, FileIdsAreCappedAtTheStringLimit) {
    // Count 0x4000 (16,383 bytes) is the longest a reader takes.
    const std::string longest(0x3FFF, 'x');
    const Bytes atCap = Concat({Hex(kTypeID), Hex("00 00 00 00"), Hex("00 00 81"),
                                Bytes(longest.begin(), longest.end()), Hex("80 80 00 00 00 00 80 80")});
    EXPECT_EQ(ShowHex(ZorvikTest::Typed(Record(std::nullopt, longest, 0, ImageType::Simple, 0, 0, 0))), ShowHex(atCap));
    {
        MemoryStream in(atCap);
        ImageData back;
        ASSERT_TRUE(NetSerialize::DeserializeInto(in, back));
        EXPECT_EQ(back.fileID, NetString(longest));
    }
    // One byte more is refused before the bytes are taken.
    const std::string over(0x4000, 'x');
    const Bytes overCap = Concat({Hex(kTypeID), Hex("00 00 00 00"), Hex("01 00 81"), Bytes(over.begin(), over.end()),
                                  Hex("80 80 00 00 00 00 80 80")});
    MemoryStream in(overCap);
    ImageData back;
    back.fileID = "kept";
    EXPECT_ANY_THROW(NetSerialize::DeserializeInto(in, back));
}

TEST_F(GalleryRecordWire, ACutRecordIsRefused) {
    const Bytes whole = Concat({Hex(kTypeID), Hex("00 00 C0 3F | 82 46 | 83 | 84 | 00 00 80 3E | 83 54 31 | 58 84")});
    // Cut inside the trailing width, inside the playback start, inside the aspect.
    for (const std::size_t keep : {whole.size() - 1, std::size_t{4 + 4 + 2 + 1 + 1 + 2}, std::size_t{6}}) {
        SCOPED_TRACE(keep);
        MemoryStream in(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
        ImageData back;
        EXPECT_ANY_THROW(NetSerialize::DeserializeInto(in, back));
    }
}

TEST(GalleryRecordIds, OnlyFileIdsOfTheAlphabetWithinTheBoundsPass) {
    const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        // What the two id makers give: a hash in digits and 32 letters and digits.
        {"3141592653aZ09bY18cX27dW36eV45fU54", true},
        {"12345678901", true},          // the shortest: 11 characters
        {std::string(128, 'k'), true},  // the longest
        {"abc-DEF_123", true},          // the cache's own word characters
        {"thumb:" + hex64, true},       // a device-made thumbnail
        {"", false},
        {"1234567890", false},  // 10 characters
        {std::string(129, 'k'), false},
        {"abc/def/ghi12", false},
        {"../../../etc/passwd", false},
        {"abcdefghij..", false},
        {"abcdefghijk?x=1", false},
        {"abcdefghijk#frag", false},
        {"abcdefghijk%2F", false},
        {"abcdef ghijk", false},
        {"abcdefghijk\n", false},
        {std::string("abcdefghijk\0x", 13), false},
        {"abcdefghijk\xC3\xA9", false},       // a letter outside ASCII
        {"abcde:fghijk", false},              // a colon outside "thumb:"
        {"thumb:" + hex64.substr(1), false},  // one hex digit short
        {"thumb:" + hex64 + "0", false},
        {"thumb:0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef", false},
        {"thumb:../" + hex64.substr(3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FileCache::IsValidFileID(c.id), c.valid);
    }
}

}  // namespace
