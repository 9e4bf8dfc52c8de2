#pragma once
// Recordings written in a test with the recording writer, for the player's
// tests: a session R with members X and Y, and packets as a test lists them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/ProductVersion.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "recording/GUIDRemapper.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "../fuzz/RecordingFileFuzzWorld.h"

namespace CraftedRecording {

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;

// A recording written here with the recording writer (no id remapping: the
// recorded ids are the file's), of session R with members X and Y.
struct Crafted {
    SessionGUID* session;
    ClientGUID* x;
    ClientGUID* y;
    ClientGUID* stranger;
    std::string label;  // the stream label of this build's recordings
    StreamGUID* announce;
};

inline Crafted MakeCrafted() {
    Crafted c{};
    c.session = GUIDS<SessionGUID>::Get(0x5E55000000000001ull, 0x5E55000000000002ull);
    c.x = GUIDS<ClientGUID>::Get(0xC1000000000000A1ull, 0xC1000000000000A2ull);
    c.y = GUIDS<ClientGUID>::Get(0xC1000000000000B1ull, 0xC1000000000000B2ull);
    c.stranger = GUIDS<ClientGUID>::Get(0xBAD00000000000C1ull, 0xBAD00000000000C2ull);
    c.label = ProductVersion::StreamCompatibility::GetStreamCompatabilityStringForClientVersion(ProductVersion::VERSION());
    c.announce = StreamGUID::Get(c.session, "Announce", c.label);
    return c;
}

inline Bytes Data(const GUID& stream, const GUID& sender, std::uint8_t fill, std::size_t size = 12) {
    return RelayPackets::BuildData(Bytes(size, fill), stream.GetValues().Bytes(), sender.GetValues().Bytes());
}

// Writes the recording: packets in order, spacingTicks apart (0.1 s); keys by client.
inline void WriteCrafted(const std::filesystem::path& path, const Crafted& c, const std::vector<Bytes>& packets,
                  const std::vector<std::pair<GuidData, std::int32_t>>& keys,
                  std::int32_t version = RelayRecord::HeaderCurrentVersion, std::int64_t spacingTicks = 1000000) {
    RelayRecord::ReplayFile file;
    file.guidRemapper = std::make_unique<GUIDRemapper>(GUID::GUIDRemaps{});
    file.CreateFile(path.string());
    const std::int64_t start = 638000000000000000;
    file.FillHeader(c.session, *c.session, start);
    file.m_header._version = version;
    file.m_accountIdList = {"account-x", "account-y"};
    for (const auto& [client, id] : keys) file.clientKeys[client][id] = Bytes(16, static_cast<std::uint8_t>(id));
    file.WriteStartBlock(RecordingFileFuzz::SessionBlock(c.session, c.x, c.y, c.announce));
    for (std::size_t i = 0; i < packets.size(); ++i)
        file.WritePacket(start + static_cast<std::int64_t>(i + 1) * spacingTicks, packets[i]);
    file.Close();
}


}  // namespace CraftedRecording
