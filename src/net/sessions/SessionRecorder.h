#pragma once
// The session recorder as the session layer sees it. The recording state
// installs one while it exists and removes it when it goes; with none
// installed nothing is played or made.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "foundation/EventArgs.h"
#include "foundation/GuidData.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

class SessionRecorder {
public:
    virtual ~SessionRecorder() = default;

    virtual bool IsPlayingRecording() const = 0;
    virtual bool IsMakingRecording() const = 0;
    // The recording being played carries its avatars' definitions.
    virtual bool IsPlayingRecordingWithEmbeddedAvatars() const = 0;
    // Set when the countdown of a recording was cancelled.
    virtual bool cancelRecording() const = 0;
    // While recording: notes the account and gives the live client id a
    // recording client id.
    virtual void AddAccountID(const std::string& accountID, const GuidData& clientID) = 0;
    // Marks a stream whose packets go into recordings.
    virtual void AddRecordableStream(const GuidData& stream) = 0;
    // The client version that made the recording being played; none while
    // nothing plays.
    virtual std::optional<std::string> CurrentPlaybackClientVersion() const = 0;

    // Sent on the bus when a recording starts.
    struct RecordingStarted : EventArgs {};

    // Per-runtime: the installed recorder.
    struct State {
        explicit State(Engine::Runtime&) {}
        std::shared_ptr<SessionRecorder> installed;
        // Every stream marked so far: a recorder installed later learns them
        // (entries are never removed; the app's own streams only).
        std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> marked;
    };

    // Null removes it.
    static void Install(std::shared_ptr<SessionRecorder> recorder) { StateOf().installed = std::move(recorder); }
    // Every stream marked so far, for a recorder that comes later.
    static const std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer>& MarkedStreams() {
        return StateOf().marked;
    }
    static std::shared_ptr<SessionRecorder> Installed() { return StateOf().installed; }

    // The installed recorder's answers; false with none.
    static bool Playing() {
        const auto r = Installed();
        return r && r->IsPlayingRecording();
    }
    static bool PlayingWithEmbeddedAvatars() {
        const auto r = Installed();
        return r && r->IsPlayingRecordingWithEmbeddedAvatars();
    }
    static bool Making() {
        const auto r = Installed();
        return r && r->IsMakingRecording();
    }
    static bool Cancelled() {
        const auto r = Installed();
        return r && r->cancelRecording();
    }
    static std::optional<std::string> PlaybackClientVersion() {
        const auto r = Installed();
        return r ? r->CurrentPlaybackClientVersion() : std::nullopt;
    }
    static void MarkRecordable(const GuidData& stream) {
        StateOf().marked.insert(stream);
        if (const auto r = Installed()) r->AddRecordableStream(stream);
    }
    static void NoteAccount(const std::string& accountID, const GuidData& clientID) {
        if (const auto r = Installed()) r->AddAccountID(accountID, clientID);
    }

private:
    static State& StateOf() { return Engine::Runtime::Get().Service<State>(); }
};

}  // namespace Zorvik
