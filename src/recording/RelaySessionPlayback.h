#pragma once
// One playback of a recording: the recorded session is registered from the
// file's session block, this client spectates it in the recorded experience,
// the recorded sender keys go to the crypto layer and the recorded packets
// go back into the relay client at the pace they were recorded. Made on the
// recorder's object for the playback and removed at its end. Main thread.
//
// Recordings come from other users: a recorded session or member whose id
// equals a live one (PlaybackFilter::IsLiveSession, IsLiveClient) is played
// under a fresh id, in every byte of the file that is applied; what the
// filter (PlaybackFilter) refuses is dropped and counted in one log line per
// playback. A playback removes only the session it registered itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/GuidData.h"
#include "platform/engine/Coroutine.h"
#include "recording/GUIDRemapper.h"
#include "recording/PlaybackFilter.h"

namespace Zorvik {

namespace Wire::RelayRecord {
struct ReplayHeader;
}

class FileCacheStream;
class SessionGUID;

class RelaySessionPlayback : public BaseComponent {
public:
    using Callback = std::function<void()>;

    RelaySessionPlayback();
    ~RelaySessionPlayback() override;

    // The running playback task, or empty.
    Engine::CoroutineHandle playbackRoutine;
    // Asks the task to skip to its end at its next step.
    bool abortPlayback = false;
    // Owner of the played file (files from the file cache only).
    std::optional<std::string> OrbiqOwnerAccountID;
    // Product version of the client that made the recording.
    std::string OrbiqClientVersion;
    bool recordingHasEmbeddedAvatars = false;

    // True only while a playback task runs and the flag is set.
    bool paused() const { return IsPlaying() && _paused; }
    void SetPaused(bool p) { _paused = p; }
    bool IsPlaying() const { return playbackRoutine.IsRunning(); }
    // Played for the open drop-recording menu: the recorded session is
    // watched, never entered.
    bool dropPreview() const { return m_dropPreview; }

    // Starts Play on the bytes as this component's task.
    void PlayRecording(std::vector<std::uint8_t> data, std::string message, Callback completion,
                       std::string postPlaybackExperience, Callback preSwitch);
    // Starts Play on a file of the file cache, read as its chunks arrive:
    // every read waits until the stream holds the bytes it reads.
    void PlayRecording(std::unique_ptr<FileCacheStream> stream, std::string message, Callback completion,
                       std::string postPlaybackExperience, Callback preSwitch);
    // With halt the task ends at once (the caller leaves the recorded session
    // itself); without, it skips to its end, switches back and runs its
    // callbacks.
    void StopPlayback(bool halt);

    void SetSessionActive(SessionGUID* sessionID, const std::string& experienceID);
    void SetSessionInactive(SessionGUID* sessionID, Callback afterLoad, const std::string& fallbackExperience,
                            Callback afterUnwatch);

    // Packets the task has reached so far (played or dropped).
    std::int32_t packetsPlayed() const { return m_played; }
    // What the filter dropped so far in this playback.
    std::uint32_t droppedPackets() const { return m_droppedPackets; }
    std::uint32_t droppedKeys() const { return m_droppedKeys; }

    // Read ahead of every file-cache read: the header, the trailer, the
    // stretch of packet records asked for and the part of it waited for
    // before each record.
    static constexpr std::int64_t kHeader_bytes = 512;
    static constexpr std::int64_t kTrailerPrefetch_bytes = 65536;
    static constexpr std::int64_t kPacketPrefetch_bytes = 393216;
    static constexpr std::int64_t kPacketBuffered_bytes = 131072;

protected:
    // A playback on the recorder's object is the recorder's playback while
    // it exists (one at a time).
    void Awake() override;
    void OnDestroy() override;

private:
    // The data: bytes in memory, or a file-cache stream.
    std::int64_t DataLength() const;
    // File cache: asks for `prefetch` bytes from `position`, then waits
    // until aborted or `need` bytes from there are held (both cut at the
    // file's end). In memory: nothing to wait for.
    Engine::Coroutine Buffer(std::int64_t position, std::int64_t prefetch, std::int64_t need);
    // `count` bytes from `position`; a FileFormatError past the end, a
    // runtime_error for bytes the stream does not hold yet.
    std::vector<std::uint8_t> ReadAt(std::int64_t position, std::int64_t count);
    void CloseData();

    Engine::Coroutine Play(std::string message, Callback completion, std::string postPlaybackExperience,
                           Callback preSwitch);
    // Undoes the preparation's time scale and clock pause (any exit path).
    void RestoreClock();
    // A member's packet on a stream the layers have not made yet waits
    // kHoldUnknownStream_s of playback time at most.
    using Verdict = PlaybackFilter::Verdict;
    static constexpr double kHoldUnknownStream_s = 2.0;
    void Offer(std::vector<std::uint8_t> packet, double now);
    // Injects the held packets whose stream is now known; drops those past
    // their time (all of them when last).
    void RetryHeld(double now, bool last);
    void LogDropped();
    // Gives the recorded session and members that equal live ones fresh ids:
    // the header's session and the session block are rewritten, and every
    // packet and key after them goes through the remapper.
    void RemapLiveIds(Wire::RelayRecord::ReplayHeader& header, std::vector<std::uint8_t>& sessionBlock);
    GuidData Remapped(const GuidData& recorded) const;
    // Removes the recorded session if this playback registered it.
    void ForgetSession();
    struct Held {
        std::vector<std::uint8_t> packet;
        double until = 0;
    };
    std::vector<Held> m_held;

    bool _paused = false;
    std::int32_t m_played = 0;
    std::vector<std::uint8_t> m_data;
    std::unique_ptr<FileCacheStream> m_stream;
    // The recorded session while the task knows it.
    SessionGUID* m_session = nullptr;
    bool m_ownsSession = false;     // m_session was registered by this playback
    PlaybackFilter m_filter;
    // Recorded id -> fresh id, for the recorded ids that equal live ones.
    std::unordered_map<GuidData, GuidData, GuidDataComparer, GuidDataComparer> m_remaps;
    std::unique_ptr<GUIDRemapper> m_remapper;
    bool m_clockHeld = false;       // session clock paused by this playback
    bool m_timeScaleHeld = false;   // engine time scale set to 0 by this playback
    bool m_busy = false;            // busy reason set by this playback
    bool m_dropPreview = false;     // played for the open drop menu's previewer
    bool m_droppedLogged = false;
    std::uint32_t m_droppedPackets = 0;
    std::uint32_t m_droppedKeys = 0;
};

}  // namespace Zorvik
