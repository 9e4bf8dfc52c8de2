#include "recording/RelayRecord.h"

#include "net/transport/DateTime.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
RelayRecord::State& StateOf() { return Engine::Runtime::Get().Service<RelayRecord::State>(); }
}  // namespace

bool RelayRecord::IsPlayingRecording() { return StateOf().playing; }
bool RelayRecord::IsMakingRecording() { return StateOf().making; }
void RelayRecord::SetPlayingRecording(bool playing) { StateOf().playing = playing; }
void RelayRecord::SetMakingRecording(bool making) { StateOf().making = making; }

void RelayRecord::AddRecordableStream(const GuidData& stream) { StateOf().recordable.insert(stream); }

bool RelayRecord::IsRecordable(const GuidData& stream) { return StateOf().recordable.count(stream) != 0; }

void RelayRecord::AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) {
    State& s = StateOf();
    if (!s.making || s.playing || !s.recordable.count(stream)) return;
    s.packets.push_back({DateTime::Now().Ticks(), std::vector<std::uint8_t>(packet.begin(), packet.end())});
}

const std::vector<RelayRecord::PacketEntry>& RelayRecord::RecordedPackets() { return StateOf().packets; }

void RelayRecord::ClearRecordedPackets() {
    State& s = StateOf();
    s.packets.clear();
}

}  // namespace Zorvik
