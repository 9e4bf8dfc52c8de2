// The id remapper on raw bytes and the file stream that applies it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/RecordingFileFuzzWorld.h"
#include "recording/GUIDRemappingFileStream.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies one of the id's four serialized byte orders into a vector, so that it can be joined and
// compared with other bytes. The variation is a plain index from 0 to 3, which
// VariationsAreTheFourByteOrdersOfAnId ties to actual byte orders.
Bytes Form(const GUID& id, int variation) {
    const auto f = GUIDRemapper::GetSerializedVariations(id.GetValues())[static_cast<std::size_t>(variation)];
    return Bytes(f.begin(), f.end());
}

// Joins the parts in order. A braced part such as {3} is a list of byte values, so it adds the
// single byte 3 and not three zero bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// SearchAndReplaceAll edits its buffer in place. Taking the bytes by value keeps the caller's
// input unchanged, so a row's input can be stated once and compared afterwards.
Bytes Remapped(GUIDRemapper& remapper, Bytes bytes) {
    remapper.SearchAndReplaceAll(bytes);
    return bytes;
}

}  // namespace

// Both halves of the id have distinct bytes, so a swapped half or a reversed byte order shows up.
// Form 0 writes each half lowest byte first, form 1 does the same with the halves swapped, and
// forms 2 and 3 are those two read backwards. Form 3 therefore runs 01..08, 11..18, which is also
// what Bytes() gives.
TEST(GUIDRemapper, VariationsAreTheFourByteOrdersOfAnId) {
    const GuidData id{0x0102030405060708ull, 0x1112131415161718ull};
    const auto v = GUIDRemapper::GetSerializedVariations(id);
    const Bytes want0 = {8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11};
    const Bytes want1 = {0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(Bytes(v[0].begin(), v[0].end()), want0);
    EXPECT_EQ(Bytes(v[1].begin(), v[1].end()), want1);
    EXPECT_EQ(Bytes(v[2].begin(), v[2].end()), Bytes(want0.rbegin(), want0.rend()));
    EXPECT_EQ(Bytes(v[3].begin(), v[3].end()), Bytes(want1.rbegin(), want1.rend()));
    const auto wire = id.Bytes();
    EXPECT_EQ(Bytes(v[3].begin(), v[3].end()), Bytes(wire.begin(), wire.end()));
}

TEST(GUIDRemapper, ReplacesTheSessionAndClientsInEveryByteOrderAndNothingElse) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    auto remapper = RecordingFileFuzz::MakeRemapper(ids);
    // Three bytes in front put the id at an odd offset, so a search that looked only at aligned
    // positions would miss it.
    const Bytes pre = {0xAA, 0x00, 0x17};
    // No id of the fixture ends in 0x00: a 15-byte head followed by post stays a near-miss.
    const Bytes post = {0x00, 0x7E};
    struct Pair {
        const char* name;
        const GUID* live;
        const GUID* fresh;
    };
    const Pair pairs[] = {{"session", ids.liveSession, ids.recordingSession},
                          {"own client", ids.own, ids.ownRecording},
                          {"member", ids.member, ids.memberRecording}};
    struct Row {
        std::string name;
        Bytes in;
        Bytes want;
    };
    // Each pair and form adds seven rows: two that must change and five that must not. Three pairs
    // in four forms make 84 rows, and the two after the loops make 86.
    std::vector<Row> rows;
    for (const Pair& p : pairs) {
        for (int v = 0; v < 4; ++v) {
            const std::string at = std::string(p.name) + " form " + std::to_string(v);
            rows.push_back({at, Cat({pre, Form(*p.live, v), post}), Cat({pre, Form(*p.fresh, v), post})});
            rows.push_back({at + " at both ends", Cat({Form(*p.live, v), Form(*p.live, v)}),
                            Cat({Form(*p.fresh, v), Form(*p.fresh, v)})});
            // Near-misses: one byte off at the start, in the middle, at the end.
            for (std::size_t off : {0u, 7u, 15u}) {
                Bytes miss = Form(*p.live, v);
                // Flipping the lowest bit is certain to change the byte, whatever its value, and
                // so leaves exactly one byte wrong.
                miss[off] ^= 0x01;
                rows.push_back({at + " with byte " + std::to_string(off) + " off", Cat({pre, miss, post}),
                                Cat({pre, miss, post})});
            }
            // The id's first 15 bytes, then something else.
            Bytes head = Form(*p.live, v);
            head.pop_back();
            rows.push_back({at + " cut to 15 bytes", Cat({pre, head, post}), Cat({pre, head, post})});
            // Cut by the end of the buffer.
            rows.push_back({at + " cut by the end", Cat({pre, head}), Cat({pre, head})});
        }
    }
    // Ids one after the other, of different kinds and forms.
    rows.push_back({"three ids back to back", Cat({Form(*ids.liveSession, 0), Form(*ids.own, 3), Form(*ids.member, 1)}),
                    Cat({Form(*ids.recordingSession, 0), Form(*ids.ownRecording, 3), Form(*ids.memberRecording, 1)})});
    // The replacements are not search keys themselves, so bytes that already hold recording ids
    // pass through unchanged.
    rows.push_back({"fresh ids stay", Cat({Form(*ids.recordingSession, 2), Form(*ids.memberRecording, 3)}),
                    Cat({Form(*ids.recordingSession, 2), Form(*ids.memberRecording, 3)})});
    // One remapper serves all rows in turn, so match state left over from one buffer would spoil a
    // later row.
    for (const Row& row : rows) EXPECT_EQ(Remapped(*remapper, row.in), row.want) << row.name;
    h.ExpectNoErrors();
}

TEST(GUIDRemapper, DerivedStreamIdsFollowTheirBaseAlsoWhenMadeLater) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    auto remapper = RecordingFileFuzz::MakeRemapper(ids);
    // Made before the remapper: the session's announce stream.
    StreamGUID* announceFresh = StreamGUID::Get(ids.recordingSession, "Announce", "2.3");
    // Made after it: a member's voice stream (the new-id notice).
    StreamGUID* voice = StreamGUID::Get(ids.member, "VoiceEnc_1", "2.3");
    StreamGUID* voiceFresh = StreamGUID::Get(ids.memberRecording, "VoiceEnc_1", "2.3");
    // If both streams had the same id, the voice checks below would pass without any replacement
    // taking place.
    ASSERT_NE(voice->GetValues(), voiceFresh->GetValues());
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(Remapped(*remapper, Cat({{1, 2}, Form(*ids.announce, v), {3}})), Cat({{1, 2}, Form(*announceFresh, v), {3}}))
            << "announce form " << v;
        EXPECT_EQ(Remapped(*remapper, Cat({Form(*voice, v)})), Form(*voiceFresh, v)) << "voice form " << v;
    }
    // The derived pair is also entered in fullMap, keyed by the live stream's id values.
    EXPECT_EQ(remapper->fullMap.at(voice->GetValues()), voiceFresh->GetValues());
    // An unrelated id made now adds nothing.
    const int nodes = remapper->searchRoot.NodeCount();
    // This id is made without a session or client as its base, so the notice about it must leave
    // the search tree at the same size.
    StreamGUID::GetGlobal("Unrelated", "2.3");
    EXPECT_EQ(remapper->searchRoot.NodeCount(), nodes);
}

TEST(GUIDRemapper, TheSamePairAgainChangesNothingAndAConflictingOneIsLoggedAndWins) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    auto remapper = RecordingFileFuzz::MakeRemapper(ids);
    const int nodes = remapper->searchRoot.NodeCount();
    // MakeRemapper has already entered this pair. Entering it again must follow the existing
    // nodes, neither adding any nor reporting a conflict.
    remapper->AddTopLevelRemap(ids.member->GetValues(), ids.memberRecording->GetValues());
    EXPECT_EQ(remapper->searchRoot.NodeCount(), nodes);
    h.ExpectNotLogged("GUIDRemapper : Matching sequence has conflicting replacement");

    const GuidData other{0x7777, 0x8888};
    // The key is the same but the replacement differs: the error is logged, and the later
    // replacement is the one used from then on.
    remapper->AddTopLevelRemap(ids.member->GetValues(), other);
    h.ExpectLogged("GUIDRemapper : Matching sequence has conflicting replacement", Engine::LogType::Error);
    const auto want = GUIDRemapper::GetSerializedVariations(other)[3];
    EXPECT_EQ(Remapped(*remapper, Form(*ids.member, 3)), Bytes(want.begin(), want.end()));
}

TEST(GUIDRemapper, DestroyedRemapperNoLongerHearsOfNewIds) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    // The count is compared with its value beforehand, not with zero, so other listeners may be
    // registered already.
    const std::size_t before = GUID::State().s_onNewGUID.size();
    {
        // The inner block ends the remapper's life, and its destructor has to take its listener
        // off the list.
        auto remapper = RecordingFileFuzz::MakeRemapper(ids);
        EXPECT_EQ(GUID::State().s_onNewGUID.size(), before + 1);
    }
    EXPECT_EQ(GUID::State().s_onNewGUID.size(), before);
    StreamGUID::Get(ids.member, "VoiceEnc_2", "2.3");  // would reach freed memory otherwise
}

TEST(GUIDRemappingFileStream, WritesRemappedBytesAndLeavesTheCallersBuffer) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    auto remapper = RecordingFileFuzz::MakeRemapper(ids);
    const auto path = h.dataPath() / "stream.bin";
    RelayRecord::GUIDRemappingFileStream stream(path.string(), Engine::FileMode::CreateNew, *remapper);
    const Bytes buffer = Cat({{9, 9}, Form(*ids.liveSession, 0), Form(*ids.member, 3), {7}});
    const Bytes copy = buffer;
    // The buffer has 2 + 16 + 16 + 1 = 35 bytes. Offset 2 skips the two nines, so 33 bytes are
    // written.
    stream.Write(buffer.data(), 2, buffer.size() - 2);
    EXPECT_EQ(buffer, copy);
    // These 16 bytes are the live session id in form 0, which must reach the file as it is.
    stream.WriteWithoutRemap(buffer.data(), 2, 16);
    // A write larger than the buffer so far grows it.
    const Bytes big(10000, 0x42);
    stream.Write(big);
    EXPECT_GE(stream.tempBuffer.size(), big.size());
    EXPECT_THROW(stream.Read(std::span<std::uint8_t>{}), RelayRecord::GUIDRemappingFileStream::NotImplemented);
    EXPECT_THROW(stream.ReadByte(), RelayRecord::GUIDRemappingFileStream::NotImplemented);
    EXPECT_THROW(stream.WriteByte(1), RelayRecord::GUIDRemappingFileStream::NotImplemented);
    // 33 + 16 + 10000 = 10049: the three refused calls above have not moved the position.
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(buffer.size() - 2 + 16 + big.size()));
    stream.Close();
    EXPECT_TRUE(stream.tempBuffer.empty());
    // Close lets go of the remapper as well as the buffer, and a later Write is refused with a
    // logic_error.
    EXPECT_EQ(stream.m_remapper, nullptr);
    EXPECT_THROW(stream.Write(buffer), std::logic_error);

    // The session id appears twice: replaced by the first write, and still live from the write
    // without remapping.
    const Bytes want = Cat({Form(*ids.recordingSession, 0), Form(*ids.memberRecording, 3), {7}, Form(*ids.liveSession, 0), big});
    EXPECT_EQ(RecordingFileFuzz::ReadFile(path), want);
    // Created new: a file that exists is not overwritten.
    EXPECT_THROW(RelayRecord::GUIDRemappingFileStream(path.string(), Engine::FileMode::CreateNew, *remapper),
                 std::system_error);
    EXPECT_EQ(RecordingFileFuzz::ReadFile(path), want);
}
