#pragma once
// Plays the drop recording held in memory through session playback and
// binds the menu's avatar copy to the one avatar object of the recording.
// While it previews it listens to the recorded session's object list
// ("NetObjectSync") and names the recorded session's avatar-definition
// stream ("RecordedAvatar"); the subscription ends with the session info,
// when the component goes and on quit, so the relay never calls into a
// component that is gone.
//
// A sibling of ARRecordingDebugMenu on the menu's object. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "net/transport/ObjectRecords.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ARRecordingDebugMenu;
class MemoryStream;
class SessionGUID;
class StreamGUID;

class ARDropPreviewer : public BaseComponent {
public:
    using NetObjectInfo = Wire::NetObjects::NetObjectInfo;
    static constexpr const char* kObjectListName = "NetObjectSync";
    static constexpr const char* kRecordedAvatarName = "RecordedAvatar";
    // The label of the preview streams when the recording names none.
    static constexpr const char* kDefaultCompatibility = "2.10";

    Engine::Ref<ARRecordingDebugMenu> m_menu;
    // The yaw the user gave the copy by swiping; nothing else reads it.
    float PreviewYRotation = 0;

    // The recording to play (set by the recorder); empty without one.
    void setRecordingStream(std::shared_ptr<const std::vector<std::uint8_t>> data) { m_recordingDataBlob = std::move(data); }
    const std::shared_ptr<const std::vector<std::uint8_t>>& RecordingStream() const { return m_recordingDataBlob; }

    // Ends the old subscription and forgets both stream ids; with a session,
    // names its object-list and avatar streams under the label and listens
    // to the object list.
    void setPlaybackSessionInfo(SessionGUID* session, const std::string& compatibility = kDefaultCompatibility);
    void play();
    void stop();
    // Forgets the bound object record.
    void cleanupPreviewAvatar() { m_previewNetObjInfo.reset(); }

    SessionGUID* PreviewSessionGUID() const { return m_previewSessionGUID; }
    StreamGUID* SessionNetObjStreamGUID() const { return m_subscribedStream; }
    StreamGUID* PreviewAvatarStreamGUID() const { return m_recordedAvatarStream; }
    const std::string& PreviewCompatibility() const { return m_compatibility; }
    bool playing() const { return m_playing; }
    const std::optional<NetObjectInfo>& BoundRecord() const { return m_previewNetObjInfo; }

    // The object-list handler (live or injected by playback).
    void OnNetObjectList(MemoryStream& packet);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void EndSubscription();

    std::shared_ptr<const std::vector<std::uint8_t>> m_recordingDataBlob;
    SessionGUID* m_previewSessionGUID = nullptr;
    StreamGUID* m_subscribedStream = nullptr;
    StreamGUID* m_recordedAvatarStream = nullptr;
    std::string m_compatibility = kDefaultCompatibility;
    std::optional<NetObjectInfo> m_previewNetObjInfo;
    bool m_playing = false;
};

}  // namespace Zorvik
