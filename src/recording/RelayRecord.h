#pragma once
// Session recording state: whether a recording is being played or made, and
// the relay packets of recordable streams taken while one is being made.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/GuidData.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/RelayPacketTap.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class RelayRecord {
public:
    // Sent on the bus when a recording starts (making goes from off to on).
    struct OnRecordingStarted : SessionRecorder::RecordingStarted {
        using Base = SessionRecorder::RecordingStarted;
    };

    // One recorded relay packet, tail included.
    struct PacketEntry {
        std::int64_t ticks = 0;  // local time
        std::vector<std::uint8_t> bytes;
    };

    // The runtime's recording state; the relay client's tap while it exists.
    // Publishes whether a recording is played or made, for the reports; while
    // it exists the sessions ask it (SessionRecorder).
    struct State final : RelayPacketTap {
        explicit State(Engine::Runtime&);
        ~State() override;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        // While a recording is being made and none is playing, keeps the
        // whole packet with the local time when its stream is recordable.
        void AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) override;
        // While recording: keeps a sender's key (not of the 32-byte legacy
        // form) under its key id, once per id.
        void AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) override;
        bool IsPlayingRecording() const override { return playing; }
        bool playing = false;
        // The client version stored in the recording being played; none when nothing plays.
        std::optional<std::string> playbackClientVersion;
        // The recording being played carries its avatars' definitions.
        bool embeddedAvatars = false;
        bool making = false;
        bool cancelRecording = false;
        std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> recordable;
        std::vector<PacketEntry> packets;
        // While recording: the accounts met, and each live client id's
        // recording client id.
        std::vector<std::string> accountIDs;
        std::unordered_map<GuidData, GuidData, GuidDataComparer, GuidDataComparer> recordingClientIDs;
        // While recording: sender -> key id -> key bytes.
        std::unordered_map<GuidData, std::map<std::int32_t, std::vector<std::uint8_t>>, GuidDataComparer,
                           GuidDataComparer>
            clientKeys;
    };

    static bool IsPlayingRecording();
    static bool IsMakingRecording();
    static bool IsPlayingRecordingWithEmbeddedAvatars();
    static void SetPlayingRecordingWithEmbeddedAvatars(bool embedded);
    static void SetPlayingRecording(bool playing);
    // The client version of the recording being played back; none when nothing plays.
    static std::optional<std::string> CurrentPlaybackClientVersion();
    static void SetCurrentPlaybackClientVersion(std::optional<std::string> version);
    static void SetMakingRecording(bool making);
    // Set when the countdown of a recording was cancelled.
    static bool cancelRecording();
    static void SetCancelRecording(bool cancelled);

    // Marks a stream whose packets go into recordings.
    static void AddRecordableStream(const GuidData& stream);
    static bool IsRecordable(const GuidData& stream);
    // The packets taken so far (the recorder writes them out and clears them).
    static const std::vector<PacketEntry>& RecordedPackets();
    static void ClearRecordedPackets();

    // While recording: notes the account for the recording's trailer and
    // gives the live client id a fresh recording client id (once).
    static void AddAccountID(const std::string& accountID, const GuidData& clientID);
    static const GuidData* RecordingClientID(const GuidData& clientID);
    static const std::vector<std::uint8_t>* ClientKey(const GuidData& sender, std::int32_t keyID);
};

}  // namespace Zorvik
