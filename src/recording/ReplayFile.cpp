#include "recording/ReplayFile.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/ProductVersion.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {
void PutVarUInt(std::vector<std::uint8_t>& out, std::size_t n) {
    if (n > 0xFFFFFFFFu) throw std::length_error("Recording trailer string too long");
    AppendVarUInt(out, static_cast<std::uint32_t>(n));
}
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    PutVarUInt(out, s.size());
    AppendBytes(out, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}
void PutCount(std::vector<std::uint8_t>& out, std::size_t n) {
    if (n > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Recording trailer list too long");
    AppendInt32(out, static_cast<std::int32_t>(n));
}
}  // namespace

RelayRecord::ReplayFile::ReplayFile() {
    m_header._headerByte1 = 'Z';
    m_header._headerByte2 = 'K';
    m_header._headerByte3 = 'M';
    m_header._headerByte4 = 'R';
    m_header._headerCode = 2;
    m_header.m_clientVersion = std::string();
}

RelayRecord::ReplayFile::~ReplayFile() {
    try {
        Close();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void RelayRecord::ReplayFile::CreateFile(const std::string& fileName) {
    if (!guidRemapper) throw std::logic_error("ReplayFile: the remapper is made before the file");
    m_fileName = fileName;
    m_fileStream = std::make_unique<GUIDRemappingFileStream>(fileName, Engine::FileMode::CreateNew, *guidRemapper);
}

void RelayRecord::ReplayFile::SetHeaderJSON(std::string_view json) {
    auto& blob = m_header._headerJSONBlob;
    blob.assign(json.begin(), json.end());
    blob.push_back(0);
    if (blob.size() < kMinHeaderJSONBlob_bytes) blob.resize(kMinHeaderJSONBlob_bytes, 0);
}

void RelayRecord::ReplayFile::FillHeader(SessionGUID* liveSession, const GUID& recordingSession,
                                         std::int64_t startTicks) {
    SetHeaderJSON(GetCurrentHeaderJSON(recordingSession));
    m_header._version = HeaderCurrentVersion;
    m_header._versionCompatible = HeaderCurrentVersionCompatible;
    m_header.m_clientVersion = ProductVersion::VERSION();
    m_header.m_sessionID = liveSession;
    m_header.m_totalPackets = 0;
    m_header.m_recordingStartTime = startTicks;
    m_header.m_recordingEndTime = 0;
    m_header.m_networkDataStartPosition = 0;
    m_header.m_networkDataEndPosition = 0;
}

std::vector<std::uint8_t> RelayRecord::ReplayFile::SerializeHeader(bool logTooBig) const {
    MemoryStream stream;
    NetSerialize::Serialize(stream, m_header);
    std::vector<std::uint8_t> bytes = stream.ToArray();
    if (logTooBig && bytes.size() >= HEADER_BUFFER_SIZE)
        Engine::Debug::LogError("Oops : Header is too big for reserved header buffer : " + std::to_string(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> RelayRecord::ReplayFile::SerializeTrailer() const {
    std::vector<std::uint8_t> out;
    PutCount(out, m_accountIdList.size());
    PutCount(out, m_fileIdList.size());
    for (const auto& id : m_accountIdList) PutString(out, id);
    for (const auto& id : m_fileIdList) PutString(out, id);
    PutCount(out, clientKeys.size());
    for (const auto& [client, keys] : clientKeys) {
        AppendId(out, client);
        PutCount(out, keys.size());
        for (const auto& [keyID, key] : keys) {
            AppendInt32(out, keyID);
            AppendBytes(out, key);
        }
    }
    return out;
}

RelayRecord::GUIDRemappingFileStream& RelayRecord::ReplayFile::Stream() {
    if (!m_fileStream || !m_fileStream->IsOpen()) throw std::logic_error("ReplayFile: no open file");
    return *m_fileStream;
}

void RelayRecord::ReplayFile::WriteStartBlock(std::span<const std::uint8_t> sessionBlock,
                                              std::span<const std::uint8_t> preview) {
    GUIDRemappingFileStream& stream = Stream();
    if (preview.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Recording preview too large");
    const std::vector<std::uint8_t> header = SerializeHeader(true);
    std::vector<std::uint8_t> block(HEADER_BUFFER_SIZE, 0);
    std::copy_n(header.begin(), std::min(header.size(), HEADER_BUFFER_SIZE), block.begin());
    AppendUInt64(block, static_cast<std::uint64_t>(sessionBlock.size()));
    AppendBytes(block, sessionBlock);
    AppendInt32(block, static_cast<std::int32_t>(preview.size()));
    AppendBytes(block, preview);
    stream.Seek(0, Engine::SeekOrigin::Begin);
    stream.Write(block);
    m_header.m_networkDataEndPosition = stream.Position();
    WriteHeader();
    WriteTrailer();
}

void RelayRecord::ReplayFile::WritePacket(std::int64_t ticks, std::span<const std::uint8_t> packet) {
    GUIDRemappingFileStream& stream = Stream();
    if (packet.size() > static_cast<std::size_t>(kMaxPacket_bytes))
        throw std::length_error("Recording packet of " + std::to_string(packet.size()) + " bytes is over " +
                                std::to_string(kMaxPacket_bytes));
    ++m_header.m_totalPackets;
    m_recordBuffer.clear();
    AppendUInt64(m_recordBuffer, static_cast<std::uint64_t>(ticks));
    AppendUInt64(m_recordBuffer, packet.size());
    AppendBytes(m_recordBuffer, packet);
    stream.Seek(m_header.m_networkDataEndPosition, Engine::SeekOrigin::Begin);
    stream.Write(m_recordBuffer);
    m_header.m_networkDataEndPosition = stream.Position();
    WriteTrailer();
    m_header.m_recordingEndTime = ticks - m_header.m_recordingStartTime;
    WriteHeader();
    stream.Seek(0, Engine::SeekOrigin::End);
}

void RelayRecord::ReplayFile::WriteHeader() {
    GUIDRemappingFileStream& stream = Stream();
    const std::vector<std::uint8_t> header = SerializeHeader();
    // Never past the block: a record too large (logged at the start) must
    // not run over the session block's size.
    stream.Seek(0, Engine::SeekOrigin::Begin);
    stream.Write(header.data(), 0, std::min(header.size(), HEADER_BUFFER_SIZE));
}

void RelayRecord::ReplayFile::WriteTrailer() {
    GUIDRemappingFileStream& stream = Stream();
    const std::vector<std::uint8_t> trailer = SerializeTrailer();
    stream.Seek(m_header.m_networkDataEndPosition, Engine::SeekOrigin::Begin);
    stream.Write(trailer);
}

std::int64_t RelayRecord::ReplayFile::FileLength() const {
    return m_fileStream && m_fileStream->IsOpen() ? m_fileStream->Length() : 0;
}

void RelayRecord::ReplayFile::Close() {
    if (m_fileStream && m_fileStream->IsOpen()) m_fileStream->Close();
}

}  // namespace Zorvik
