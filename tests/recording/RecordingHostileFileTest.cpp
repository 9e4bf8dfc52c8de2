// Crafted recording files: each is refused with its log line by both small
// readers, and reading one allocates nothing larger than the file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Overwrites n bytes in place and never grows b, so at + n must lie within it. The low byte goes
// first: 0x4001 with n = 4 is stored as 01 40 00 00.
void PutLittle(Bytes& b, std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t GetLittle(const Bytes& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    // Runs from the highest byte down, so each shift makes room for the next lower one. The result
    // is not sign-extended: four FF bytes give 4294967295, not -1.
    for (int i = n; i-- > 0;) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// The header block holding value instead of the file's header record.
template <class T>
void PutHeaderRecord(Bytes& file, const T& value) {
    MemoryStream s;
    NetSerialize::Serialize(s, value);
    const Bytes record = s.ToArray();
    // A failed ASSERT returns from this helper only. The file then stays unchanged and the calling
    // row carries on with it.
    ASSERT_LT(record.size(), RelayRecord::HEADER_BUFFER_SIZE);
    // Clears the whole block first, so a shorter record leaves no tail of the old one behind it.
    // The file's length and everything after the block stay as they were.
    std::fill(file.begin(), file.begin() + RelayRecord::HEADER_BUFFER_SIZE, 0);
    std::copy(record.begin(), record.end(), file.begin());
}

}  // namespace

// Every row damages its own copy of one valid recording. The offsets worked out from that
// recording therefore hold for each copy until a row resizes it.
TEST(RecordingHostileFile, CraftedFilesAreRefusedWithTheirLogLineAndNoLargeAllocation) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    const auto path = h.dataPath() / "base.srs";
    RecordingFileFuzz::Recording plan;
    plan.packets = 2;
    RecordingFileFuzz::WriteRecording(path, ids, plan);
    const Bytes base = RecordingFileFuzz::ReadFile(path);
    const auto header = RelayRecord::ReadHeader(base);
    // The length S sits at 512 and its S bytes start at 520. A 4-byte preview size follows them,
    // then the packet data.
    const std::size_t s = GetLittle(base, 512, 8);
    const std::size_t pAt = 520 + s;
    const std::size_t d = pAt + 4;  // no preview
    const auto e = static_cast<std::size_t>(header.m_networkDataEndPosition);
    // d counts no preview bytes, so any other size here would shift every later offset.
    ASSERT_EQ(GetLittle(base, pAt, 4), 0u);
    // A packet record is a 16-byte head, with the data length at byte 8, followed by the data. If
    // the first record holds 100 bytes, the second starts at d + 116.
    const std::size_t lastAt = d + 16 + GetLittle(base, d + 8, 8);
    const std::size_t lastN = GetLittle(base, lastAt + 8, 8);
    // The "N past its data" row needs this: one extra byte overruns only if the last record ends
    // exactly at e.
    ASSERT_EQ(lastAt + 16 + lastN, e) << "two records fill the packet data";

    struct Row {
        const char* name;
        std::function<void(Bytes&)> craft;
        std::string line;
    };
    // Expected lines may quote base.size() because each craft starts on a copy of that length. The
    // negative rows write all one bits, which the readers report as -1 where the line quotes the
    // value.
    const std::vector<Row> rows = {
        {"S past the end", [&](Bytes& f) { PutLittle(f, 512, f.size(), 8); },
         "Recording session block of " + std::to_string(base.size()) + " bytes runs past the end of the file"},
        {"negative S", [&](Bytes& f) { PutLittle(f, 512, ~0ull, 8); }, "Selfie Image size is negative"},
        {"negative P", [&](Bytes& f) { PutLittle(f, pAt, 0xFFFFFFFFu, 4); }, "Recording preview size is negative : -1"},
        {"P past the end", [&](Bytes& f) { PutLittle(f, pAt, 0x7FFFFFFF, 4); },
         "Recording preview of 2147483647 bytes runs past the end of the file"},
        {"N of 2^62", [&](Bytes& f) { PutLittle(f, d + 8, 1ull << 62, 8); },
         "Recording packet of 4611686018427387904 bytes is over the cap of 65536"},
        {"negative N", [&](Bytes& f) { PutLittle(f, d + 8, ~0ull, 8); },
         "Recording packet of -1 bytes is over the cap of 65536"},
        // The last record claims one byte more than the packet data holds.
        {"N past its data", [&](Bytes& f) { PutLittle(f, lastAt + 8, lastN + 1, 8); },
         "Recording packet of " + std::to_string(lastN + 1) + " bytes runs past its data"},
        {"trailer count past the end", [&](Bytes& f) { PutLittle(f, e, 1000, 4); },
         "Recording trailer account count 1000 runs past the end of the file"},
        {"trailer count over the cap", [&](Bytes& f) { PutLittle(f, e, 0x4001, 4); },
         "Recording trailer account count 16385 is over the cap of 16384"},
        {"trailer string of 0x4001 bytes",
         [&](Bytes& f) {
             f.resize(e);
             AppendInt32(f, 1);
             AppendInt32(f, 0);
             AppendVarUInt(f, 0x4001);
             // The claimed bytes are really present, so the cap of 16384 is what refuses the
             // string, not the end of the file.
             f.insert(f.end(), 0x4001, 'a');
             AppendInt32(f, 0);
         },
         "Recording trailer string of 16385 bytes is over the cap of 16384"},
        {"key count past the end",
         [&](Bytes& f) {
             f.resize(e);
             AppendInt32(f, 0);
             AppendInt32(f, 0);
             AppendInt32(f, 1);
             AppendId(f, GuidData{1, 2});
             AppendInt32(f, 3);
             // Forty bytes are too few for three keys: even at 16 bytes each they need 48.
             f.insert(f.end(), 40, 0);
         },
         "Recording trailer key count 3 runs past the end of the file"},
        {"trailer offset past the end",
         [&](Bytes& f) {
             auto hd = RelayRecord::ReadHeader(f);
             hd.m_networkDataEndPosition = static_cast<std::int64_t>(f.size()) + 1;
             PutHeaderRecord(f, hd);
         },
         "Recording trailer offset " + std::to_string(base.size() + 1) + " lies outside the file"},
        {"packet count past the data",
         [&](Bytes& f) {
             auto hd = RelayRecord::ReadHeader(f);
             // At 16 bytes of head per record, this count needs at least 16,000,000 bytes, while
             // the packet data holds two records.
             hd.m_totalPackets = 1000000;
             PutHeaderRecord(f, hd);
         },
         "Recording packet count 1000000 does not fit its packet data"},
        {"_version 5",
         [&](Bytes& f) {
             auto hd = RelayRecord::ReadHeader(f);
             hd._version = 5;
             PutHeaderRecord(f, hd);
         },
         "Recording version 5 is newer than 4"},
        {"a header of another type",
         [&](Bytes& f) {
             NetSerialize::MyTestClass other;
             other.someInt = 77;
             PutHeaderRecord(f, other);
         },
         "Recording header is not a header record : type id " +
             std::to_string(NetTypeEntry<NetSerialize::MyTestClass>().typeID)},
        {"a header cut by its block",
         [&](Bytes& f) {
             auto hd = RelayRecord::ReadHeader(f);
             hd._headerJSONBlob.assign(600, 'x');
             MemoryStream st;
             NetSerialize::Serialize(st, hd);
             const Bytes record = st.ToArray();
             // PutHeaderRecord would reject this record as too long, so its first part is copied
             // directly. The 600-character blob must keep the record at least as long as the
             // block, or copy_n would read past its end.
             std::copy_n(record.begin(), RelayRecord::HEADER_BUFFER_SIZE, f.begin());
         },
         "Recording header is cut short"},
        {"a session block of another type",
         [&](Bytes& f) {
             MemoryStream st;
             NetSerialize::MyTestClass other;
             NetSerialize::Serialize(st, other);
             const Bytes record = st.ToArray();
             // S is left alone, so the block still has a valid length and only its type is wrong.
             std::copy(record.begin(), record.end(), f.begin() + 520);
         },
         "Recording session block is not a session record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes file = base;
        row.craft(file);
        h.ClearLog();
        // Counted after the craft, which may read a header itself, so that only ids left by the
        // two readers show up as a difference.
        const std::size_t registered = GUID::RegisteredCount();
        std::size_t largest = 0;
        {
            // The probe's scope holds just the two reader calls, which keeps the log checks below
            // out of the measurement.
            ZorvikTest::AllocationProbe probe;
            EXPECT_EQ(RelayRecord::GetReplayLength(file), 0);
            EXPECT_EQ(RelayRecord::GetGroupieImage(file), std::nullopt);
            largest = probe.largest_bytes();
        }
        h.ExpectLogged("GetReplayLength : " + row.line, Engine::LogType::Error);
        h.ExpectLogged(row.line, Engine::LogType::Warning);
        // The limit is the crafted file's own size, so a claimed length such as 2^62 must be
        // refused before it sizes a buffer.
        EXPECT_LE(largest, file.size());
        EXPECT_EQ(GUID::RegisteredCount(), registered) << "ids read from the file were kept";
    }
    // The untouched file reads.
    h.ClearLog();
    // Shows that the refusals come from the crafted bytes: two packets give a length of two tick
    // steps.
    EXPECT_EQ(RelayRecord::GetReplayLength(base), 2 * plan.tickStep);
    h.ExpectNoErrors();
}

TEST(RecordingHostileFile, LegacyKeysAreReadAs32BytesBelowVersionCompatible5) {
    ZorvikTest::RuntimeHarness h;
    const auto ids = RecordingFileFuzz::MakeIds();
    const auto path = h.dataPath() / "legacy.srs";
    RecordingFileFuzz::Recording plan;
    plan.legacyKeys = true;
    RecordingFileFuzz::WriteRecording(path, ids, plan);
    auto file = RecordingFileFuzz::ReadFile(path);
    const auto got = RelayRecord::ReadRecording(file);
    EXPECT_EQ(got.header._versionCompatible, 3);
    // Without this check, an empty client list would let the key loop pass without testing
    // anything.
    ASSERT_EQ(got.trailer.clients.size(), 2u);
    for (const auto& c : got.trailer.clients)
        for (const auto& k : c.keys) EXPECT_EQ(k.key.size(), 32u);
    // The same trailer read as 16-byte keys does not line up.
    auto hd = got.header;
    // Only this header copy changes, not the file's bytes, so the key size must follow from
    // _versionCompatible: 32 bytes at 3, 16 at 5.
    hd._versionCompatible = 5;
    EXPECT_THROW(RelayRecord::ReadTrailer(file, hd), RelayRecord::FileFormatError);
}
