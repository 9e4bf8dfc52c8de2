#pragma once
// What the relay client offers the session recorder (RelayPacketTap), kept
// as it comes: the transport's side of recording, without a recorder.
// Register it in a runtime with RelayNode::RegisterPacketTap; unregister
// before it goes.

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "foundation/GuidData.h"
#include "net/transport/RelayPacketTap.h"

namespace ZorvikTest {

class PacketJournal final : public Zorvik::RelayPacketTap {
public:
    struct Packet {
        Zorvik::GuidData stream;
        std::vector<std::uint8_t> bytes;
    };
    void AddPacketData(std::span<const std::uint8_t> packet, const Zorvik::GuidData& stream) override {
        if (!playing) packets.push_back({stream, std::vector<std::uint8_t>(packet.begin(), packet.end())});
    }
    void AddClientKey(const Zorvik::GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) override {
        if (recording) keys[{sender, keyID}] = std::vector<std::uint8_t>(key.begin(), key.end());
    }
    bool IsPlayingRecording() const override { return playing; }

    bool playing = false;
    // Keys are kept only while this is set, as a recorder keeps them.
    bool recording = false;
    std::vector<Packet> packets;
    std::map<std::pair<Zorvik::GuidData, std::int32_t>, std::vector<std::uint8_t>, 
             bool (*)(const std::pair<Zorvik::GuidData, std::int32_t>&, const std::pair<Zorvik::GuidData, std::int32_t>&)>
        keys{[](const std::pair<Zorvik::GuidData, std::int32_t>& a, const std::pair<Zorvik::GuidData, std::int32_t>& b) {
            const int c = Zorvik::GuidDataComparer::Compare(a.first, b.first);
            return c != 0 ? c < 0 : a.second < b.second;
        }};
};

}  // namespace ZorvikTest
