// The readers of the recording file (layout: RECORDING.md).

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "backend/ServerUtils.h"
#include "foundation/GUID.h"
#include "foundation/ProductVersion.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/SessionMessages.h"
#include "platform/engine/Debug.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

namespace {
using Header = Wire::RelayRecord::ReplayHeader;
using Error = RelayRecord::FileFormatError;

// The 64-bit signed parameter lets signed and unsigned 32-bit values both appear in messages with
// their true value.
std::string Num(std::int64_t v) { return std::to_string(v); }

// Reads a typed value of type T from bytes into dest; false when it is of
// another type. A malformed value throws FileFormatError with what.
template <class T>
bool ReadTyped(std::span<const std::uint8_t> bytes, T& dest, std::size_t& consumed, const char* what) {
    // consumed is set whenever the read returns, even with false, and stays as it was when it
    // throws.
    MemoryStream stream(bytes);
    try {
        const bool isT = NetSerialize::DeserializeInto(stream, dest);
        consumed = stream.Position();
        return isT;
    } catch (const EndOfStreamException&) {
        throw Error(std::string(what) + " is cut short");
    } catch (const NetSerializeError& e) {
        throw Error(std::string(what) + " could not be read : " + e.what());
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so without this earlier catch a shortage of
        // memory would be reported as a malformed recording.
        throw;
    } catch (const std::exception& e) {
        // A field the value's type refuses (a date out of range, say).
        throw Error(std::string(what) + " could not be read : " + e.what());
    }
}

// A count of the trailer, checked against its cap and against what
// entries of at least entry_bytes each the bytes left can hold.
std::uint32_t TrailerCount(ByteCursor& in, std::size_t entry_bytes, const char* what) {
    // Callers may reserve room for the returned count, because it is bounded by the bytes really
    // present. entry_bytes must not be zero, as it is a divisor.
    const std::int32_t n = in.Int32();
    if (!in.ok()) throw Error(std::string("Recording trailer ends before its ") + what);
    if (n < 0) throw Error(std::string("Recording trailer ") + what + " is negative : " + Num(n));
    const auto count = static_cast<std::uint32_t>(n);
    if (count > RelayRecord::kMaxTrailerCount)
        throw Error(std::string("Recording trailer ") + what + " " + Num(n) + " is over the cap of " +
                    Num(RelayRecord::kMaxTrailerCount));
    // Dividing avoids the overflow that count times entry_bytes could bring. With 100 bytes left
    // and entries of 20, a count of 5 passes and 6 is refused.
    if (count > in.remaining() / entry_bytes)
        throw Error(std::string("Recording trailer ") + what + " " + Num(n) + " runs past the end of the file");
    return count;
}

// Reads a variable-length size and then that many bytes, taken as they are with no check of their
// encoding. The size is held against the cap and the bytes left before anything is copied; a size
// of zero gives an empty string.
std::string TrailerString(ByteCursor& in) {
    const std::uint32_t n = in.VarUInt();
    if (!in.ok()) throw Error("Recording trailer string length could not be read");
    if (n > RelayRecord::kMaxTrailerString_bytes)
        throw Error("Recording trailer string of " + Num(n) + " bytes is over the cap of " +
                    Num(RelayRecord::kMaxTrailerString_bytes));
    if (n > in.remaining()) throw Error("Recording trailer string of " + Num(n) + " bytes runs past the end of the file");
    const auto bytes = in.Bytes(n);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Empty only when the file does not open. A file of no bytes gives an empty vector, which the
// readers then refuse on their own.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view fileName) {
    std::ifstream in{std::string(fileName), std::ios::binary};
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Reads the record at the start of the file, looking no further than the header block. Its version
// is not judged here; that is left to CheckVersion.
Header RelayRecord::ReadHeader(std::span<const std::uint8_t> file) {
    // first() needs a count within the span, so a file shorter than the block is taken whole.
    const auto block = file.first(std::min(file.size(), HEADER_BUFFER_SIZE));
    // A separate cursor for the type id, so that ReadTyped below still starts at the first byte of
    // the record.
    ByteCursor peek(block);
    const std::uint32_t typeID = peek.UInt32();
    if (!peek.ok()) throw Error("Recording is too short for a header");
    if (typeID != NetTypeEntry<Header>().typeID) throw Error("Recording header is not a header record : type id " + Num(typeID));
    Header header;
    std::size_t consumed = 0;
    // The returned flag can be ignored, since the type id was compared just above; consumed is
    // what matters here.
    ReadTyped(block, header, consumed, "Recording header");
    // The writer keeps the record inside the block; one that reaches its
    // end was cut there (or crafted to run on into the session block).
    if (consumed >= HEADER_BUFFER_SIZE) throw Error("Recording header does not fit its block");
    return header;
}

// Only the upper bound is tested: an older version passes, and readers that depend on the version,
// such as ReadTrailer, choose by the header's fields.
void RelayRecord::CheckVersion(const Header& header) {
    if (header._version > HeaderCurrentVersion)
        throw Error("Recording version " + Num(header._version) + " is newer than " + Num(HeaderCurrentVersion));
}

// Walks the two sized blocks after the header block: a 64-bit size with the session record, then a
// 32-bit size with the preview. Each size is tested for a failed read, for being negative and
// against the bytes left, in that order, before it is used.
RelayRecord::ReplayLayout RelayRecord::ReadLayout(std::span<const std::uint8_t> file) {
    // Must come before the subspan below, whose offset may not lie past the end of the file.
    if (file.size() < HEADER_BUFFER_SIZE) throw Error("Recording ends inside its header block");
    ByteCursor in(file.subspan(HEADER_BUFFER_SIZE));
    ReplayLayout layout;
    const std::int64_t s = in.Int64();
    if (!in.ok()) throw Error("Recording ends before its session block size");
    if (s < 0) throw Error("Selfie Image size is negative");
    if (static_cast<std::uint64_t>(s) > in.remaining())
        throw Error("Recording session block of " + Num(s) + " bytes runs past the end of the file");
    layout.sessionBlock = in.Bytes(static_cast<std::size_t>(s));
    const std::int32_t p = in.Int32();
    if (!in.ok()) throw Error("Recording ends before its preview size");
    if (p < 0) throw Error("Recording preview size is negative : " + Num(p));
    if (static_cast<std::uint32_t>(p) > in.remaining())
        throw Error("Recording preview of " + Num(p) + " bytes runs past the end of the file");
    layout.preview = in.Bytes(static_cast<std::size_t>(p));
    // position() counts from the end of the header block, so the block's size is added back. A
    // session block of 100 bytes and a preview of 50 put it at 8 + 100 + 4 + 50 = 162 bytes past
    // the header block.
    layout.packetDataStart = HEADER_BUFFER_SIZE + in.position();
    return layout;
}

// Fills info from the session block. How many bytes the record took is not compared with the
// block's size, so bytes after it are accepted.
void RelayRecord::ReadSessionInfo(std::span<const std::uint8_t> sessionBlock, Wire::NetSession::Info& info) {
    std::size_t consumed = 0;
    if (!ReadTyped(sessionBlock, info, consumed, "Recording session block"))
        throw Error("Recording session block is not a session record");
}

// Reads the lists that start where the packet data ends: both counts, the account ids, the file
// ids, then the clients with their keys. The fields have no markers between them, so the order of
// the reads is the format. Bytes after the last client are left unread.
RelayRecord::ReplayTrailer RelayRecord::ReadTrailer(std::span<const std::uint8_t> file, const Header& header) {
    const std::int64_t e = header.m_networkDataEndPosition;
    // An offset equal to the file's size passes here and then fails at the first count, which has
    // no bytes to read.
    if (e < 0 || static_cast<std::uint64_t>(e) > file.size())
        throw Error("Recording trailer offset " + Num(e) + " lies outside the file");
    ByteCursor in(file.subspan(static_cast<std::size_t>(e)));
    ReplayTrailer trailer;
    // An entry takes at least one byte, because even an empty string stores its length.
    const std::uint32_t a = TrailerCount(in, 1, "account count");
    const std::int32_t f = in.Int32();
    if (!in.ok()) throw Error("Recording trailer ends before its file count");
    // Checked again once the account ids are read; here against what the
    // account ids leave at the least.
    {
        if (f < 0) throw Error("Recording trailer file count is negative : " + Num(f));
        if (static_cast<std::uint32_t>(f) > kMaxTrailerCount)
            throw Error("Recording trailer file count " + Num(f) + " is over the cap of " + Num(kMaxTrailerCount));
        // Both lists are still to come, so their least sizes are added, in 64 bits so that the sum
        // cannot wrap. With 10 bytes left, 6 accounts and 5 files need at least 11 and are
        // refused.
        if (static_cast<std::uint64_t>(a) + static_cast<std::uint32_t>(f) > in.remaining())
            throw Error("Recording trailer file count " + Num(f) + " runs past the end of the file");
    }
    trailer.accountIDs.reserve(a);
    for (std::uint32_t i = 0; i < a; ++i) trailer.accountIDs.push_back(TrailerString(in));
    trailer.fileIDs.reserve(static_cast<std::uint32_t>(f));
    for (std::int32_t i = 0; i < f; ++i) trailer.fileIDs.push_back(TrailerString(in));
    // The key's width is not stored with the key; it follows from the header's _versionCompatible,
    // not from _version. A wrong width would shift every field read after the first key.
    const std::size_t key_bytes =
        header._versionCompatible >= HeaderVersionMinimum_NewCrypto ? kTrailerKey_bytes : kTrailerLegacyKey_bytes;
    // The least a client takes is the 16 bytes of its id and the 4 of its key count, for a client
    // without keys.
    const std::uint32_t k = TrailerCount(in, 16 + 4, "client count");
    trailer.clients.reserve(k);
    for (std::uint32_t c = 0; c < k; ++c) {
        TrailerClient client;
        client.clientID = in.Guid();
        if (!in.ok()) throw Error("Recording trailer ends inside a client id");
        // Each key is a 4-byte id followed by key_bytes of key, with no length of its own.
        const std::uint32_t n = TrailerCount(in, 4 + key_bytes, "key count");
        client.keys.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            TrailerKey key;
            key.keyID = in.Int32();
            const auto bytes = in.Bytes(key_bytes);
            if (!in.ok()) throw Error("Recording trailer ends inside a key");
            key.key.assign(bytes.begin(), bytes.end());
            client.keys.push_back(std::move(key));
        }
        trailer.clients.push_back(std::move(client));
    }
    return trailer;
}

// Reads one record and leaves the cursor at the next, so repeated calls walk the packet data. A
// length of zero is allowed and gives a record without bytes.
RelayRecord::PacketRecord RelayRecord::ReadPacketRecord(ByteCursor& cursor) {
    PacketRecord record;
    record.ticks = cursor.Int64();
    const std::int64_t n = cursor.Int64();
    if (!cursor.ok()) throw Error("Recording packet record is cut short");
    // Compared while still a signed 64-bit number, before the casts below, so a negative or huge
    // length cannot turn into a plausible one.
    if (n < 0 || n > kMaxPacket_bytes)
        throw Error("Recording packet of " + Num(n) + " bytes is over the cap of " + Num(kMaxPacket_bytes));
    if (static_cast<std::uint64_t>(n) > cursor.remaining())
        throw Error("Recording packet of " + Num(n) + " bytes runs past its data");
    record.bytes = cursor.Bytes(static_cast<std::size_t>(n));
    return record;
}

namespace {
// The header's packet records from D, each checked; kept when keep is given.
void WalkPackets(std::span<const std::uint8_t> file, std::size_t packetDataStart, const Header& header,
                 std::vector<RelayRecord::PacketRecord>* keep) {
    // All three bounds are needed before the subspan below: with an end before packetDataStart,
    // the unsigned subtraction would wrap to a huge length.
    const std::int64_t e = header.m_networkDataEndPosition;
    if (e < 0 || static_cast<std::uint64_t>(e) > file.size() || static_cast<std::uint64_t>(e) < packetDataStart)
        throw Error("Recording packet data ends at " + Num(e) + ", outside the file");
    const std::int32_t count = header.m_totalPackets;
    ByteCursor in(file.subspan(packetDataStart, static_cast<std::size_t>(e) - packetDataStart));
    if (count < 0) throw Error("Recording packet count is negative : " + Num(count));
    // Every record has at least its head, so this bounds the count, and with it the reserve, by
    // the data present.
    if (static_cast<std::uint32_t>(count) > in.remaining() / RelayRecord::kPacketRecordHead_bytes)
        throw Error("Recording packet count " + Num(count) + " does not fit its packet data");
    if (keep) keep->reserve(static_cast<std::uint32_t>(count));
    // The header's count ends the walk, not the end of the data; bytes left over after the last
    // record are not looked at.
    for (std::int32_t i = 0; i < count; ++i) {
        const RelayRecord::PacketRecord record = RelayRecord::ReadPacketRecord(in);
        if (keep) keep->push_back(record);
    }
}
}  // namespace

// packetDataStart has to be the one ReadLayout gave for the same file, since records can only be
// told apart when the walk starts at the first of them.
std::vector<RelayRecord::PacketRecord> RelayRecord::ReadPackets(std::span<const std::uint8_t> file,
                                                                std::size_t packetDataStart, const Header& header) {
    std::vector<PacketRecord> packets;
    WalkPackets(file, packetDataStart, header, &packets);
    return packets;
}

// Reads and checks the whole recording in file order of dependence: the version before the other
// parts are interpreted, the layout before the offsets that are measured against it. The first
// failure throws, so a returned value has passed every step. Without keepPackets the packets are
// still walked and checked, but the list stays empty.
RelayRecord::ReplayContents RelayRecord::ReadRecording(std::span<const std::uint8_t> file, bool keepPackets) {
    ReplayContents contents;
    contents.header = ReadHeader(file);
    CheckVersion(contents.header);
    contents.layout = ReadLayout(file);
    {
        // Decoded only to prove that the session block can be read; the result is dropped at the
        // end of the scope.
        Wire::NetSession::Info info;
        ReadSessionInfo(contents.layout.sessionBlock, info);
    }
    // A negative offset turns into a huge unsigned number and passes this test, but ReadTrailer
    // refuses it on the next step.
    if (static_cast<std::uint64_t>(contents.header.m_networkDataEndPosition) < contents.layout.packetDataStart)
        throw Error("Recording trailer offset " + Num(contents.header.m_networkDataEndPosition) +
                    " lies before its packet data");
    contents.trailer = ReadTrailer(file, contents.header);
    WalkPackets(file, contents.layout.packetDataStart, contents.header, keepPackets ? &contents.packets : nullptr);
    return contents;
}

// Returns 0 for an empty name, a file that does not open and a recording that is refused, so 0
// cannot be told from a recording whose end time is 0.
std::int64_t RelayRecord::GetReplayLength(std::string_view fileName) {
    if (fileName.empty()) return 0;
    const auto bytes = ReadWholeFile(fileName);
    if (!bytes) {
        Engine::Debug::LogError("GetReplayLength : could not read " + std::string(fileName));
        return 0;
    }
    return GetReplayLength(std::span<const std::uint8_t>(*bytes));
}

std::int64_t RelayRecord::GetReplayLength(std::span<const std::uint8_t> bytes) {
    // The ids read here are not kept.
    GUID::Tentative scope;
    try {
        // Only one header field is wanted, yet the whole recording is read, so that a length is
        // given only for one that passes every check.
        return ReadRecording(bytes, false).header.m_recordingEndTime;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("GetReplayLength : ") + e.what());
        return 0;
    }
}

// Loads the file and leaves the rest to the overload for bytes. An empty result stands for no
// name, no readable file or a refused recording.
std::optional<std::vector<std::uint8_t>> RelayRecord::GetGroupieImage(std::string_view fileName) {
    if (fileName.empty()) return std::nullopt;
    const auto bytes = ReadWholeFile(fileName);
    if (!bytes) {
        Engine::Debug::LogWarning("GetGroupieImage : could not read " + std::string(fileName));
        return std::nullopt;
    }
    return GetGroupieImage(std::span<const std::uint8_t>(*bytes));
}

std::optional<std::vector<std::uint8_t>> RelayRecord::GetGroupieImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    // Opened before the read, as in GetReplayLength, so that the ids read on the way, the
    // trailer's client ids among them, fall within it.
    GUID::Tentative scope;
    try {
        const auto preview = ReadRecording(bytes, false).layout.preview;
        // Copied into a vector of its own, so the result does not depend on the caller's bytes. A
        // recording with a preview of size zero gives an empty vector, not nullopt.
        return std::vector<std::uint8_t>(preview.begin(), preview.end());
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(e.what());
        return std::nullopt;
    }
}

// Builds one nested object, {"recording": {"clientVersion": ..., "recordedSession": ...}}, with
// the session id's bytes written as URL-safe Base64 text.
std::string RelayRecord::GetCurrentHeaderJSON(const GUID& recordingSession) {
    const auto bytes = recordingSession.GetValues().Bytes();
    nlohmann::json recording = {{"clientVersion", ProductVersion::VERSION()},
                                {"recordedSession", ServerUtils::ToBase64URL(bytes)}};
    const nlohmann::json description = {{"recording", std::move(recording)}};
    // An indent of -1 keeps the text on one line. The replace handler puts a substitute character
    // for invalid UTF-8, where the default handler would throw.
    return description.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Zorvik
