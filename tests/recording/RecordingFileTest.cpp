// The recording file as the writer grows it and the readers read it back:
// a real file on disk, written step by step, read after every step at which
// a recording can end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/ServerUtils.h"
#include "foundation/ProductVersion.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "platform/native/NativeImageCodec.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;
using RecordingFileFuzz::Ids;
using RecordingFileFuzz::Recording;

namespace {

// Writes recordings to disk, reads them back and compares header, session block, preview, packets
// and trailer with values built separately from the recording ids. The main test copies the file
// from the writer's callback while the recording is still growing, so each copy stands for a
// recording that ended there. The helpers search a file for live ids in raw bytes and supply a
// small preview picture. The other tests cover the header's JSON text, a header too large for its
// block, and previews or lengths that are missing or cannot be read.
bool Contains(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> pattern) {
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

// A form of a live id found in the file, or "".
std::string LiveIdIn(std::span<const std::uint8_t> bytes, const Ids& ids) {
    const std::vector<std::pair<const char*, const GUID*>> live = {
        {"live session", ids.liveSession}, {"own client", ids.own}, {"member", ids.member}, {"announce stream", ids.announce}};
    for (const auto& [name, id] : live) {
        // An id can be written in more than one serialized form, so a search for one alone could
        // miss a leak. The index returned with the name tells which form was found.
        const auto forms = GUIDRemapper::GetSerializedVariations(id->GetValues());
        for (std::size_t i = 0; i < forms.size(); ++i)
            if (Contains(bytes, forms[i])) return std::string(name) + " in form " + std::to_string(i);
    }
    return "";
}

std::vector<std::uint8_t> Png(const std::filesystem::path& folder) {
    std::vector<std::uint8_t> rgb(4 * 3 * 3);
    // The values climb by 17 and wrap in the cast: byte 15 is 255, byte 16 is 272 - 256 = 16.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 17);
    const auto path = folder / "preview.png";
    // The picture is 4 by 3 pixels of 3 bytes, so a row takes 12 bytes and the buffer 36. EXPECT
    // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
    EXPECT_TRUE(Engine::NativeImageCodec::WritePng(path.string(), rgb.data(), 4, 3, 12));
    return RecordingFileFuzz::ReadFile(path);
}

}  // namespace

TEST(RecordingFile, WrittenStepByStepReadsBackAsTheRecordingAfterEveryStep) {
    ZorvikTest::RuntimeHarness h;
    const Ids ids = RecordingFileFuzz::MakeIds();
    const std::vector<std::uint8_t> png = Png(h.dataPath());
    // The PNG signature alone is 8 bytes, so a longer result shows that more than the signature
    // was written.
    ASSERT_GT(png.size(), 8u);
    // What the file must hold in place of the live ids.
    StreamGUID* recordedAnnounce = StreamGUID::Get(ids.recordingSession, "Announce", "2.3");
    const auto sessionBlock =
        RecordingFileFuzz::SessionBlock(ids.recordingSession, ids.ownRecording, ids.memberRecording, recordedAnnounce);

    // What differs between the two kinds of key: the compatible version the header must carry and
    // the length of each key in the trailer. The rest of the expectations are shared.
    struct KeyForm {
        const char* name;
        bool legacy;
        std::int32_t versionCompatible;
        std::size_t key_bytes;
    };
    for (const KeyForm form : {KeyForm{"AES-GCM keys", false, 5, 16}, KeyForm{"legacy keys", true, 3, 32}}) {
        SCOPED_TRACE(form.name);
        Recording plan;
        plan.packets = 1000;
        plan.legacyKeys = form.legacy;
        plan.preview = png;
        // The points at which the recording is cut: right after the start
        // block and after these packets.
        const std::set<int> cuts = {0, 1, 2, 3, 10, 500, 999, 1000};
        const auto path = h.dataPath() / (std::string(form.name) + ".srs");
        auto cutPath = [&](int k) { return h.dataPath() / (std::string(form.name) + "-" + std::to_string(k) + ".srs"); };
        // The callback runs while the writer is still at work, so the copy catches just what is on
        // disk at that step. copy_file refuses an existing target, so each cut needs its own name.
        RecordingFileFuzz::WriteRecording(path, ids, plan, [&](int k) {
            if (cuts.count(k)) std::filesystem::copy_file(path, cutPath(k));
        });

        // One expected trailer serves all cuts, even the one with no packets, so accounts, files
        // and keys must be complete in the file from the start block on.
        RelayRecord::ReplayTrailer trailer;
        trailer.accountIDs = plan.accounts;
        trailer.fileIDs = plan.files;
        // In the order of the live ids (the member's is the smaller), each
        // under its recording id.
        for (int c : {1, 0}) {
            RelayRecord::TrailerClient client{(c == 0 ? ids.ownRecording : ids.memberRecording)->GetValues(), {}};
            // Ids and fill bytes differ for each key, so a swapped key or client shows up. The own
            // client (c = 0) has ids 7 and 10 filled with 0x40 and 0x41; the member (c = 1) has 8
            // and 11 filled with 0x42 and 0x43.
            for (int k = 0; k < 2; ++k)
                client.keys.push_back({7 + k * 3 + c, std::vector<std::uint8_t>(form.key_bytes, static_cast<std::uint8_t>(0x40 + c * 2 + k))});
            trailer.clients.push_back(client);
        }

        for (const int k : cuts) {
            SCOPED_TRACE("cut after " + std::to_string(k) + " packets");
            const auto bytes = RecordingFileFuzz::ReadFile(cutPath(k));
            // The packets in got are views into bytes, as the pointer arithmetic for packetEnd
            // relies on, so bytes must outlive got and stay unchanged.
            const RelayRecord::ReplayContents got = RelayRecord::ReadRecording(bytes);
            const auto& hd = got.header;
            EXPECT_EQ(std::string({char(hd._headerByte1), char(hd._headerByte2), char(hd._headerByte3), char(hd._headerByte4)}), "ZKMR");
            EXPECT_EQ(hd._headerCode, 2);
            EXPECT_EQ(hd._version, 4);
            EXPECT_EQ(hd._versionCompatible, form.versionCompatible);
            EXPECT_EQ(hd.m_clientVersion, std::optional<std::string>("2.13.0"));
            ASSERT_NE(hd.m_sessionID, nullptr);
            EXPECT_EQ(hd.m_sessionID->GetValues(), ids.recordingSession->GetValues());
            EXPECT_EQ(hd.m_totalPackets, k);
            EXPECT_EQ(hd.m_recordingStartTime, plan.startTicks);
            // The header's end time is a duration counted from the start, not a point in time.
            // After k packets it is the tick of packet k - 1 less the start, and 0 when there is
            // no packet yet.
            const std::int64_t length = k == 0 ? 0 : RecordingFileFuzz::PacketTicks(plan, k - 1) - plan.startTicks;
            EXPECT_EQ(hd.m_recordingEndTime, length);
            EXPECT_EQ(hd.m_networkDataStartPosition, 0);
            // The header block takes 512 bytes and S, the preview's size, the next 8; 4 more fixed
            // bytes make 524. With a session block of 60 bytes and a preview of 100, packets would
            // start at 684.
            EXPECT_EQ(got.layout.packetDataStart, 524 + sessionBlock.size() + png.size());
            EXPECT_TRUE(std::equal(got.layout.sessionBlock.begin(), got.layout.sessionBlock.end(), sessionBlock.begin(),
                                   sessionBlock.end()));
            EXPECT_TRUE(std::equal(got.layout.preview.begin(), got.layout.preview.end(), png.begin(), png.end()));
            EXPECT_EQ(got.trailer, trailer);
            ASSERT_EQ(got.packets.size(), static_cast<std::size_t>(k));
            for (int i = 0; i < k; ++i) {
                const GUID& sender = i % 2 ? static_cast<const GUID&>(*ids.memberRecording) : *ids.ownRecording;
                // Built from the recording ids, so equal bytes show both that the payload survived
                // and that the ids in it were replaced. Even packets come from the own client, odd
                // ones from the member.
                const auto want =
                    RecordingFileFuzz::Packet(i, *ids.recordingSession, *recordedAnnounce, sender, *ids.memberRecording);
                EXPECT_EQ(got.packets[static_cast<std::size_t>(i)].ticks, RecordingFileFuzz::PacketTicks(plan, i));
                ASSERT_TRUE(std::equal(got.packets[static_cast<std::size_t>(i)].bytes.begin(),
                                       got.packets[static_cast<std::size_t>(i)].bytes.end(), want.begin(), want.end()))
                    << "packet " << i;
            }
            // The trailer is the last thing in the file, E the end of the last packet.
            const std::size_t packetEnd = k == 0 ? got.layout.packetDataStart
                                                 : static_cast<std::size_t>(got.packets.back().bytes.data() +
                                                                            got.packets.back().bytes.size() - bytes.data());
            // With no packets there is no last one to measure from, so the end must equal the
            // start of the packet data.
            EXPECT_EQ(static_cast<std::size_t>(hd.m_networkDataEndPosition), packetEnd);
            EXPECT_EQ(LiveIdIn(bytes, ids), "");
            EXPECT_EQ(RelayRecord::GetReplayLength(cutPath(k).string()), length);
            EXPECT_EQ(RelayRecord::GetGroupieImage(cutPath(k).string()), std::optional<std::vector<std::uint8_t>>(png));
        }
        // The whole file, once more from its own name.
        EXPECT_EQ(RecordingFileFuzz::ReadFile(path), RecordingFileFuzz::ReadFile(cutPath(1000)));
    }
    h.ExpectNoErrors();
}

TEST(RecordingFile, JSONListHoldsTheTextAZeroAndZerosUpTo129Bytes) {
    ZorvikTest::RuntimeHarness h;
    struct Row {
        std::size_t text_bytes;
        std::size_t list_bytes;
    };
    // The list holds the text and one zero, but at least 129 bytes: 127 characters need 128 and
    // are padded to 129, 128 fit exactly, and 129 grow the list to 130.
    for (const Row row : {Row{0, 129}, Row{100, 129}, Row{127, 129}, Row{128, 129}, Row{129, 130}, Row{200, 201}}) {
        RelayRecord::ReplayFile file;
        const std::string text(row.text_bytes, 'j');
        file.SetHeaderJSON(text);
        const auto& blob = file.m_header._headerJSONBlob;
        ASSERT_EQ(blob.size(), row.list_bytes) << row.text_bytes;
        EXPECT_TRUE(std::equal(text.begin(), text.end(), blob.begin()));
        // Covers the closing zero and the padding together; from 128 characters on, the closing
        // zero is the only byte left to check.
        EXPECT_TRUE(std::all_of(blob.begin() + static_cast<std::ptrdiff_t>(row.text_bytes), blob.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(RecordingFile, JSONDescriptionNamesTheRecordedSessionButNotTheLiveOne) {
    ZorvikTest::RuntimeHarness h;
    const Ids ids = RecordingFileFuzz::MakeIds();
    RelayRecord::ReplayFile file;
    file.FillHeader(ids.liveSession, *ids.recordingSession, 5);
    const auto& blob = file.m_header._headerJSONBlob;
    // Read as a C string, so the text ends at the first zero and the padding never reaches the
    // JSON parser.
    const std::string text(reinterpret_cast<const char*>(blob.data()));
    const auto json = nlohmann::json::parse(text);
    ASSERT_TRUE(json.contains("recording"));
    const auto& recording = json["recording"];
    // The exact count keeps a further field, which might carry a live id, from being added
    // unnoticed.
    EXPECT_EQ(recording.size(), 2u) << text;
    EXPECT_EQ(recording.value("clientVersion", ""), ProductVersion::VERSION());
    EXPECT_EQ(recording.value("recordedSession", ""), ServerUtils::ToBase64URL(ids.recordingSession->GetValues().Bytes()));
    // Searched in the same base64url form the recorded session is written in, since a raw byte
    // search would not find it in text.
    EXPECT_EQ(text.find(ServerUtils::ToBase64URL(ids.liveSession->GetValues().Bytes())), std::string::npos);
    EXPECT_EQ(text, RelayRecord::GetCurrentHeaderJSON(*ids.recordingSession));
    // A filled header is well inside its block.
    EXPECT_LT(file.SerializeHeader().size(), RelayRecord::HEADER_BUFFER_SIZE);
}

TEST(RecordingFile, AHeaderThatReachesItsBlockIsLoggedAndTheBlockStays512Bytes) {
    ZorvikTest::RuntimeHarness h;
    const Ids ids = RecordingFileFuzz::MakeIds();
    const auto path = h.dataPath() / "big.srs";
    RelayRecord::ReplayFile file;
    file.guidRemapper = RecordingFileFuzz::MakeRemapper(ids);
    file.CreateFile(path.string());
    file.FillHeader(ids.liveSession, *ids.recordingSession, 5);
    file.SetHeaderJSON(std::string(460, 'x'));
    const std::size_t size = file.SerializeHeader().size();
    // A header of exactly the block's size already counts as too big, hence GE here and a strict
    // LT for a filled header in the test above.
    ASSERT_GE(size, RelayRecord::HEADER_BUFFER_SIZE);
    const auto block = RecordingFileFuzz::SessionBlock(ids.liveSession, ids.own, ids.member, ids.announce);
    file.WriteStartBlock(block);
    file.WritePacket(10, std::vector<std::uint8_t>(40, 1));
    file.Close();
    h.ExpectLogged("Oops : Header is too big for reserved header buffer : " + std::to_string(size),
                   Engine::LogType::Error);
    const auto bytes = RecordingFileFuzz::ReadFile(path);
    // The header rewrites stayed inside the block: S and the session block are intact.
    const auto layout = RelayRecord::ReadLayout(bytes);
    // The block went in with live ids and only its size is compared, as the remapper may replace
    // the ids but must keep their length.
    EXPECT_EQ(layout.sessionBlock.size(), block.size());
    // ReadLayout still finds its way through this file although the header cannot be parsed;
    // GetReplayLength answers 0 and does not throw.
    EXPECT_THROW(RelayRecord::ReadHeader(bytes), RelayRecord::FileFormatError);
    EXPECT_EQ(RelayRecord::GetReplayLength(path.string()), 0);
}

TEST(RecordingFile, PreviewIsEmptyForNoPictureAndNoneForANegativeSize) {
    ZorvikTest::RuntimeHarness h;
    const Ids ids = RecordingFileFuzz::MakeIds();
    const auto path = h.dataPath() / "plain.srs";
    Recording plan;
    plan.packets = 2;
    RecordingFileFuzz::WriteRecording(path, ids, plan);
    const auto bytes = RecordingFileFuzz::ReadFile(path);
    // An empty vector means the file was read and holds no picture; nullopt is kept for a preview
    // that could not be read.
    EXPECT_EQ(RelayRecord::GetGroupieImage(path.string()), std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{}));
    // The second and last packet lies two tick steps after the start, so the length counts from
    // the start and not from the first packet.
    EXPECT_EQ(RelayRecord::GetReplayLength(bytes), 2 * plan.tickStep);

    auto negative = bytes;
    // All bits set is -1 in either byte order, so the patch does not depend on how S is stored.
    for (std::size_t i = 0; i < 8; ++i) negative[512 + i] = 0xFF;  // S = -1
    EXPECT_EQ(RelayRecord::GetGroupieImage(negative), std::nullopt);
    h.ExpectLogged("Selfie Image size is negative", Engine::LogType::Warning);

    // Drops the warning just checked, so that the empty log below speaks for the empty inputs
    // alone.
    h.ClearLog();
    EXPECT_EQ(RelayRecord::GetGroupieImage(std::span<const std::uint8_t>{}), std::nullopt);
    EXPECT_EQ(RelayRecord::GetGroupieImage(std::string_view{}), std::nullopt);
    EXPECT_EQ(RelayRecord::GetReplayLength(std::string_view{}), 0);
    EXPECT_TRUE(h.Captured().empty());
    // A path that names no readable file gives 0 like an empty path, but it is logged as an error.
    EXPECT_EQ(RelayRecord::GetReplayLength((h.dataPath() / "missing.srs").string()), 0);
    h.ExpectLogged("GetReplayLength : could not read " + (h.dataPath() / "missing.srs").string(), Engine::LogType::Error);
}
