#pragma once
// The drop-recording developer menu: the user records a voice message
// spoken by an offline copy of their own avatar, pins the copy onto an AR
// plane and turns it, reviews and names the message and saves it (saving
// stores nothing yet). This component owns the flow's state, runs its stages
// as one task, starts and stops the preview, and owns the avatar copy with
// its moves between the camera and the chosen plane.
//
// Nothing in the app creates it: a developer set-up brings in an object that
// carries it with its three siblings (ARDropRecordUI, ARDropRecorder,
// ARDropPreviewer). The rest of the app reaches it only through the statics:
// IsOpen() holds from wake to destroy, and while it does session recording
// and playback and the avatar network behaviours change their behaviour.
// Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "avatar/assembly/definition/IRejiggable.h"
#include "foundation/BaseComponent.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/RecordingRecords.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Runtime;
class Template;
class Transform;
}  // namespace Engine

namespace Zorvik {

class ARDropPreviewer;
class ARDropRecorder;
class ARDropRecordUI;
class ARPlane;
class ARPlaneHandler;
class ChangeClothes;
class Fader;
class GUID;
class StreamGUID;
class ZorvikAvatar;

class ARRecordingDebugMenu : public BaseComponent {
public:
    // Single bits, so that a stage waits for any of several with one mask.
    enum class RecordingState : std::int32_t {
        Invalid = 0,
        Default = 1,
        LookingForARPlane = 2,
        AdjustingARPosition = 4,
        FinishedARPosition = 8,
        WaitingForRecording = 16,
        IsRecording = 32,
        ProcessingRecording = 64,
        HasRecording = 128,
        ClearingRecording = 256,
        PlayingBackRecording = 512,
        FinishedRecording = 1024,
        Review = 2048,
        Renaming = 4096,
        Saving = 8192,
        Saved = 16384,
        FullPlayback = 32768,
        FinishedWithReview = 65536,
        Discarding = 131072,
        Exiting = 262144,
    };
    static const char* StateName(RecordingState state);

    // Told when the copy's parts are next rebuilt.
    class OnAvatarRejigOK : public IRejiggable {
    public:
        bool m_ok = false;
        void onRejig(ChangeClothes&) override { m_ok = true; }
    };

    // The process-wide statics, per runtime.
    struct Statics {
        explicit Statics(Engine::Runtime&) {}
        bool open = false;
        ARRecordingDebugMenu* instance = nullptr;
        std::string lastRecording;
        bool avatarReady = false;
    };
    static bool IsOpen();
    static ARRecordingDebugMenu* Instance();
    static const std::string& LastRecording();
    static void SetLastRecording(std::string path);
    static bool AvatarReady();
    // The open menu previewer's avatar-definition stream and session; null
    // without an open menu or a preview session.
    static StreamGUID* PreviewerRecordedAvatarStream();
    static GUID* PreviewSessionGUID();
    // The stream label of the preview ("2.10" without one).
    static std::string PreviewCompatibility();
    // Scales every depth in front of the camera: 1 in the engine's editor, else 2.
    static float MagicCameraMultiplier();

    // The drop recording's packets before they are played: injects the first
    // object-list packet and then the first avatar-definition packet of the
    // previewer's streams. `data` is the recording, `packetsAt` where its
    // packet records start and `packetsEnd` where they end. A record whose
    // length is below a relay packet's smallest (35) or above its largest, or
    // runs past the data, ends the search: logged as a warning, the busy
    // reason PlayingRecording cleared. Returns the position the packets are
    // then played from: always the start of the packet data.
    static std::int64_t processARRecForNetInfoAndAvatarSpec(const Wire::RelayRecord::ReplayHeader& header,
                                                            std::span<const std::uint8_t> data,
                                                            std::int64_t packetsAt, std::int64_t packetsEnd);
    // A relay data packet is at least its stream id, sender id and header.
    static constexpr std::int64_t kMinPacket_bytes = 35;

    // --- Scene data ---
    Engine::Ref<ARDropRecorder> m_recorder;
    Engine::Ref<ARDropRecordUI> m_recordUI;
    Engine::Ref<ARDropPreviewer> m_preview;
    std::shared_ptr<Engine::Template> m_avatarTemplate;

    std::string RecordingName;
    Engine::Vector3 recordingPosition;
    Engine::Quaternion recordingRotation = Engine::Quaternion::identity;

    RecordingState CurrentState() const { return m_state; }
    void CurrentState(RecordingState state);
    ARDropRecorder* Recorder() const { return m_recorder.get(); }
    ARDropRecordUI* RecordUI() const { return m_recordUI.get(); }
    ARDropPreviewer* Previewer() const { return m_preview.get(); }
    bool isPlayingBackRecording() const;
    bool inReviewStage() const { return m_in_review_stage; }

    void StartPlayback();
    void StopPlayback();
    void saveCurrentRecording();
    void startFaceRecordingSession() {}
    void startTrackingSession() {}

    // --- The avatar copy ---
    Engine::Transform* NorthAlignedRoot() const;
    ZorvikAvatar* PreviewAvatar() const;
    void spawnOfflineAvatarCopy();
    void destroyOfflineAvatarCopy();
    void syncToNetObj(Wire::NetObjects::NetObjectInfo& record);
    void moveAvatarToCamera(ZorvikAvatar* avatar);
    void moveAvatarToCameraTopLeft(ZorvikAvatar* avatar);
    void moveAvatarToARPlane(ARPlaneHandler* plane);
    void moveAvatarToARPlaneCallback(std::shared_ptr<ARPlane> plane);
    void finalisePosition();
    void showAvatar();
    void hideAvatar();

    static constexpr double kMove_s = 0.5;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Coroutine MainTask();
    Engine::Coroutine PreparationStage(std::shared_ptr<Fader> fader);
    Engine::Coroutine MessageStage(std::shared_ptr<Fader> fader);
    Engine::Coroutine PositionStage();
    Engine::Coroutine ReviewStage();
    Engine::Coroutine CleanupStage(std::shared_ptr<Fader> fader);
    Engine::Coroutine WaitForState(std::int32_t mask);
    Engine::Coroutine RejigWait();
    Engine::Coroutine Move(Engine::Transform* avatar, Engine::Transform* parent, bool local, Engine::Vector3 position,
                           Engine::Quaternion rotation, float scale);
    void StartMove(Engine::Transform* avatar, Engine::Transform* parent, bool local, Engine::Vector3 position,
                   Engine::Quaternion rotation, float scale);
    void GiveIdentity(Engine::GameObject* copy, const Engine::Ref<class NetObjects>& layer, std::int32_t objectID,
                      std::int32_t ownerClientIndex);
    void StartRejigWait();
    void EndRejigWait();
    void ListenToPlaneHits(bool listen);
    void PositioningInput();
    // Stops a running recording and closes every screen.
    void finish();
    bool Is(std::int32_t mask) const { return (static_cast<std::int32_t>(m_state) & mask) != 0; }

    RecordingState m_state = RecordingState::Invalid;
    bool m_in_review_stage = false;
    bool m_busySet = false;
    bool m_ballHidden = false;
    bool m_listeningHits = false;
    bool m_placementHeld = false;
    Engine::Ref<Engine::GameObject> m_northAlignedTransform;
    Engine::Ref<ZorvikAvatar> m_offlineClone;
    Engine::CoroutineHandle m_activeLerpTask;
    Engine::CoroutineHandle m_rejigTask;
    std::shared_ptr<OnAvatarRejigOK> m_rejigWaiter;
    Engine::Ref<ChangeClothes> m_rejigClothes;
};

}  // namespace Zorvik
