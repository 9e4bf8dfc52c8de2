#pragma once
// One recording being written. The file grows so that it reads as a whole
// recording after every step (layout: RECORDING.md):
//   start:      header block, S, session block, P, preview in one write at 0;
//               E = the end of that write; the header rewritten at 0; the
//               trailer written at E.
//   per packet: the packet record at E, over the old trailer; E moves past
//               it; the trailer at E; the header at 0; the position to the end.
// Every write goes through the remapping stream, one id-bearing unit per
// write, so the live ids never reach the file. The recorder fills the
// lists, keys and header fields; this class keeps the layout.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/GuidData.h"
#include "net/transport/RecordingRecords.h"
#include "recording/GUIDRemapper.h"
#include "recording/GUIDRemappingFileStream.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

class SessionGUID;

struct RelayRecord::ReplayFile {
    // Orders ids by value, so the trailer lists clients and keys in one order.
    struct IdOrder {
        bool operator()(const GuidData& a, const GuidData& b) const noexcept {
            return GuidDataComparer::Compare(a, b) < 0;
        }
    };

    // A new header record: the magic, code 2, an empty JSON list and an
    // empty client version.
    ReplayFile();
    ~ReplayFile();
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;

    std::string m_fileName;
    std::unique_ptr<GUIDRemapper> guidRemapper;
    // None until the file is created.
    std::unique_ptr<GUIDRemappingFileStream> m_fileStream;
    Wire::RelayRecord::ReplayHeader m_header;
    std::vector<std::string> m_accountIdList;
    std::vector<std::string> m_fileIdList;
    DateTime m_recordingStartTime;
    // The recording's own session id, in place of the live one.
    SessionGUID* m_recordingSession = nullptr;
    // Client id -> key id -> sender key (16 bytes).
    std::map<GuidData, std::map<std::int32_t, std::vector<std::uint8_t>>, IdOrder> clientKeys;
    std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> clientGUIDsSeen;

    // Creates the file new (it must not exist) through the remapping
    // stream; the remapper must have been made.
    void CreateFile(const std::string& fileName);
    // The header as a recording begins: JSON description of the recording
    // session, both versions, this build's version, the live session id
    // (remapped on disk), no packets, the start ticks.
    void FillHeader(SessionGUID* liveSession, const GUID& recordingSession, std::int64_t startTicks);
    // The JSON list: the text's UTF-8, one 0, then zeros while the list
    // holds fewer than kMinHeaderJSONBlob_bytes.
    void SetHeaderJSON(std::string_view json);

    // The start of the file, steps 1 to 3 above. The recorder writes no preview.
    void WriteStartBlock(std::span<const std::uint8_t> sessionBlock, std::span<const std::uint8_t> preview = {});
    // One packet: counts it, writes it with ticks as above and sets the
    // recording's length to ticks minus the start. A packet longer than a
    // relay datagram (kMaxPacket_bytes) throws std::length_error, unwritten.
    void WritePacket(std::int64_t ticks, std::span<const std::uint8_t> packet);
    // The header record at 0, no longer than the header block.
    void WriteHeader();
    // The trailer at E.
    void WriteTrailer();

    // The header record; logs "Oops : Header is too big for reserved header
    // buffer : " and its size, when asked, once it reaches the block's size.
    std::vector<std::uint8_t> SerializeHeader(bool logTooBig = false) const;
    std::vector<std::uint8_t> SerializeTrailer() const;
    std::int64_t FileLength() const;
    // Closes the file (the stream drops its buffer and remapper).
    void Close();

private:
    GUIDRemappingFileStream& Stream();
    std::vector<std::uint8_t> m_recordBuffer;
};

}  // namespace Zorvik
