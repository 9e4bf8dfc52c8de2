/*
 * Plays a recording held in memory through RelayRecord and binds the one object of the recorded
 * session to the debug menu. setPlaybackSessionInfo subscribes to that session's object-list
 * stream, whose packets arrive in OnNetObjectList. play and stop move the menu's state along with
 * the playback, and Update catches a playback that ran out by itself. The bound record links these
 * paths: it decides whether a list brings a new object, and it is forgotten when playback ends
 * through stop or Update.
 */
#include "ar/drop/ARDropPreviewer.h"
#include "foundation/GUID.h"

#include <exception>

#include "ar/drop/ARRecordingDebugMenu.h"
#include "foundation/HandlerKey.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "recording/RelayRecord.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARDropPreviewer, "Zorvik.ARDropPreviewer",
                          Engine::Field("m_menu", &Zorvik::ARDropPreviewer::m_menu));

namespace Zorvik {

namespace {
constexpr int kListHandler = 1;
// Built anew for both subscribing and unsubscribing. Two lambdas can't be compared, but the key,
// made from the component and a fixed number, comes out the same each time.
RelayNode::StreamReceiverCallback ListHandler(ARDropPreviewer* self) {
    return RelayNode::StreamReceiverCallback(HandlerKey(self, kListHandler),
                                             [self](MemoryStream& m) { self->OnNetObjectList(m); });
}
}  // namespace

void ARDropPreviewer::Awake() {
    PreviewYRotation = 0;
    if (!m_menu) m_menu = Engine::Ref<ARRecordingDebugMenu>(gameObject()->GetComponent<ARRecordingDebugMenu>());
}

void ARDropPreviewer::EndSubscription() {
    if (m_subscribedStream) RelayNode::EndSubscribe(m_subscribedStream, ListHandler(this));
    m_subscribedStream = nullptr;
    m_recordedAvatarStream = nullptr;
}

void ARDropPreviewer::setPlaybackSessionInfo(SessionGUID* session, const std::string& compatibility) {
    // Must come before the fields change, since it needs the old stream pointer. A null session
    // therefore leaves both streams null, though the label is still updated.
    EndSubscription();
    m_previewSessionGUID = session;
    m_compatibility = compatibility.empty() ? std::string(kDefaultCompatibility) : compatibility;
    if (!session) return;
    m_subscribedStream = StreamGUID::Get(session, kObjectListName, m_compatibility);
    m_recordedAvatarStream = StreamGUID::Get(session, kRecordedAvatarName, m_compatibility);
    RelayNode::BeginSubscribe(m_subscribedStream, ListHandler(this));
}

void ARDropPreviewer::play() {
    if (!enabled()) return;
    if (!m_recordingDataBlob || m_recordingDataBlob->empty()) {
        Engine::Debug::LogWarning("Can't play preview, no data recorded");
        return;
    }
    // Each play hands over a copy from the start; the held recording stays
    // for the next play.
    RelayRecord::PlayStream(std::vector<std::uint8_t>(*m_recordingDataBlob));
    if (m_menu) m_menu->CurrentState(ARRecordingDebugMenu::RecordingState::PlayingBackRecording);
    m_playing = true;
}

void ARDropPreviewer::stop() {
    if (!enabled() || !m_playing) return;
    RelayRecord::StopPlayback(true);
    if (m_menu) m_menu->CurrentState(ARRecordingDebugMenu::RecordingState::HasRecording);
    cleanupPreviewAvatar();
    m_playing = false;
}

void ARDropPreviewer::Update() {
    // Reached when the recording ran to its end without stop(). The flag falls first, so a stop()
    // called from within the menu's StopPlayback would return at once.
    if (m_playing && !RelayRecord::IsPlayingRecording()) {
        m_playing = false;
        if (m_menu) m_menu->StopPlayback();
        cleanupPreviewAvatar();
    }
}

void ARDropPreviewer::OnNetObjectList(MemoryStream& packet) {
    // The ids a list brings are kept only for the one object a drop holds
    // (declared first: outlives the list).
    GUID::Tentative tentative;
    std::vector<NetObjectInfo> list;
    {
        NetValue value;
        try {
            value = NetSerialize::Deserialize(packet);
        } catch (const std::exception&) {
            // An undecodable packet is dropped and the bound record stays as it was.
            return;
        }
        const auto* records = value.As<std::vector<NetObjectInfo>>();
        if (!records) return;
        // Copied because the pointer reaches into the NetValue, which ends with this block.
        list = *records;
    }
    if (list.size() != 1) {
        Engine::Debug::LogError("Unexpected number of NetObjs in an ARDrop (expected 1, got " +
                                std::to_string(list.size()) + ")!");
        return;
    }
    // Reached only with exactly one entry; on the earlier returns the ids stay tentative.
    tentative.Keep();
    NetObjectInfo& r = list.front();
    // With object A bound, a list holding A changes nothing. A list holding B resets the record
    // here and binds B below. A list saying A no longer exists only resets it.
    if (m_previewNetObjInfo && m_previewNetObjInfo->exists && (!r.exists || r.objectID != m_previewNetObjInfo->objectID))
        m_previewNetObjInfo.reset();
    if (r.exists && !(m_previewNetObjInfo && m_previewNetObjInfo->exists && m_previewNetObjInfo->objectID == r.objectID)) {
        if (m_menu) m_menu->syncToNetObj(r);
        m_previewNetObjInfo = r;
    }
}

void ARDropPreviewer::OnDestroy() {
    EndSubscription();
    // The preview belongs to the menu: it does not play on without it.
    if (m_playing) RelayRecord::StopPlayback(true);
    m_playing = false;
}

void ARDropPreviewer::OnApplicationQuit() { EndSubscription(); }

}  // namespace Zorvik
