/*
 * Runs the flow of an AR message as one coroutine: record it, place a small avatar copy on a
 * detected plane, review it, then begin again or clean up. Each stage sets a state and polls it
 * every frame, while plane hits, the recorder and other components move the flow on by changing
 * that state. The avatar copy is spawned before the first message and reused for playback; a
 * separate wait keeps it hidden and not ready until its rejig is done. The open flag, the instance
 * and the ready flag sit in one shared statics object, claimed in Awake and released in OnDestroy.
 */
#include "ar/drop/ARRecordingDebugMenu.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "ar/ARPlane.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARRaycaster.h"
#include "ar/ARSupport.h"
#include "ar/drop/ARDropPreviewer.h"
#include "ar/drop/ARDropRecordUI.h"
#include "ar/drop/ARDropRecorder.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DetectedDevice.h"
#include "foundation/Handler.h"
#include "menus/MiniMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "recording/RelayRecord.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/UIStack.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/view/WorldAlignedTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARRecordingDebugMenu, "Zorvik.ARRecordingDebugMenu",
                          Engine::Field("m_recorder", &Zorvik::ARRecordingDebugMenu::m_recorder),
                          Engine::Field("m_recordUI", &Zorvik::ARRecordingDebugMenu::m_recordUI),
                          Engine::Field("m_preview", &Zorvik::ARRecordingDebugMenu::m_preview),
                          Engine::Field("m_avatarTemplate", &Zorvik::ARRecordingDebugMenu::m_avatarTemplate));

namespace Zorvik {

namespace {
using State = ARRecordingDebugMenu::RecordingState;
constexpr const char* kPrefix = "ARRec - ";

// The shared values belong to the runtime and not to a menu, so the static getters work while no
// menu is open.
ARRecordingDebugMenu::Statics& StaticsOf() { return Engine::Runtime::Get().Service<ARRecordingDebugMenu::Statics>(); }

// States are used as mask bits, which lets one wait or test cover several of them, such as
// Discarding | Exiting.
constexpr std::int32_t Bits(State s) { return static_cast<std::int32_t>(s); }

// Null without AR support, so the callers test the result before they touch the mode or the
// callback.
ARRaycaster* Raycaster() { return ARSupport::exists() ? ARSupport::instance()->ARRaycaster() : nullptr; }

Engine::Transform* MonoCameraTransform() {
    if (!Head::exists()) return nullptr;
    Engine::Camera* camera = Head::instance()->MonoCamera();
    return camera ? camera->transform() : nullptr;
}

Engine::Transform* BodyTransform() { return Head::exists() ? Head::instance()->Body() : nullptr; }
}  // namespace

const char* ARRecordingDebugMenu::StateName(RecordingState state) {
    // The switch has no default: a value that matches no single state, such as two states
    // combined, leaves it and is named "Invalid" too.
    switch (state) {
        case State::Invalid: return "Invalid";
        case State::Default: return "Default";
        case State::LookingForARPlane: return "LookingForARPlane";
        case State::AdjustingARPosition: return "AdjustingARPosition";
        case State::FinishedARPosition: return "FinishedARPosition";
        case State::WaitingForRecording: return "WaitingForRecording";
        case State::IsRecording: return "IsRecording";
        case State::ProcessingRecording: return "ProcessingRecording";
        case State::HasRecording: return "HasRecording";
        case State::ClearingRecording: return "ClearingRecording";
        case State::PlayingBackRecording: return "PlayingBackRecording";
        case State::FinishedRecording: return "FinishedRecording";
        case State::Review: return "Review";
        case State::Renaming: return "Renaming";
        case State::Saving: return "Saving";
        case State::Saved: return "Saved";
        case State::FullPlayback: return "FullPlayback";
        case State::FinishedWithReview: return "FinishedWithReview";
        case State::Discarding: return "Discarding";
        case State::Exiting: return "Exiting";
    }
    return "Invalid";
}

// ---------------------------------------------------------------- statics

bool ARRecordingDebugMenu::IsOpen() { return StaticsOf().open; }
ARRecordingDebugMenu* ARRecordingDebugMenu::Instance() { return StaticsOf().instance; }
const std::string& ARRecordingDebugMenu::LastRecording() { return StaticsOf().lastRecording; }
void ARRecordingDebugMenu::SetLastRecording(std::string path) { StaticsOf().lastRecording = std::move(path); }
bool ARRecordingDebugMenu::AvatarReady() { return StaticsOf().avatarReady; }

StreamGUID* ARRecordingDebugMenu::PreviewerRecordedAvatarStream() {
    // The instance is used only while the menu is open; with no menu or no previewer the result is
    // null, and callers have to expect that.
    const ARRecordingDebugMenu* menu = IsOpen() ? Instance() : nullptr;
    const ARDropPreviewer* preview = menu ? menu->Previewer() : nullptr;
    return preview ? preview->PreviewAvatarStreamGUID() : nullptr;
}

GUID* ARRecordingDebugMenu::PreviewSessionGUID() {
    const ARRecordingDebugMenu* menu = IsOpen() ? Instance() : nullptr;
    const ARDropPreviewer* preview = menu ? menu->Previewer() : nullptr;
    return preview ? preview->PreviewSessionGUID() : nullptr;
}

std::string ARRecordingDebugMenu::PreviewCompatibility() {
    const ARRecordingDebugMenu* menu = IsOpen() ? Instance() : nullptr;
    const ARDropPreviewer* preview = menu ? menu->Previewer() : nullptr;
    // Without a previewer the answer is the default compatibility and not an empty string, so
    // callers need no case of their own for a closed menu.
    return preview ? preview->PreviewCompatibility() : std::string(ARDropPreviewer::kDefaultCompatibility);
}

// Scales only the distance in front of the camera in the two camera moves: 0.5 stays 0.5 in the
// editor and becomes 1.0 on a device.
float ARRecordingDebugMenu::MagicCameraMultiplier() { return DetectedDevice::isEditor ? 1.0f : 2.0f; }

// ---------------------------------------------------------------- state

void ARRecordingDebugMenu::CurrentState(RecordingState state) {
    // Setting the same state again is neither logged nor acted on. A change wakes nobody by
    // itself: waiting stages look once a frame, so a state that is set and replaced within one
    // frame can pass them unseen.
    if (state == m_state) return;
    Engine::Debug::Log(std::string("ARRec - Switching to '") + StateName(state) + "'");
    m_state = state;
}

bool ARRecordingDebugMenu::isPlayingBackRecording() const {
    return m_state == State::PlayingBackRecording || m_state == State::FullPlayback;
}

// ---------------------------------------------------------------- life

void ARRecordingDebugMenu::Awake() {
    Statics& s = StaticsOf();
    // One menu at a time. The second one removes only itself and leaves the shared values alone,
    // as they belong to the first.
    if (s.open) {
        Engine::Debug::LogError(std::string(kPrefix) + "AR Recording Menu already open!");
        SetEnabled(false);
        Engine::Object::Destroy(this);
        return;
    }
    if (!m_recorder) m_recorder = Engine::Ref<ARDropRecorder>(gameObject()->GetComponent<ARDropRecorder>());
    if (!m_recordUI) m_recordUI = Engine::Ref<ARDropRecordUI>(gameObject()->GetComponent<ARDropRecordUI>());
    if (!m_preview) m_preview = Engine::Ref<ARDropPreviewer>(gameObject()->GetComponent<ARDropPreviewer>());
    // This return comes before the shared values are claimed, so a menu that could not start does
    // not block a later one.
    if (!m_recorder || !m_recordUI || !m_preview) {
        Engine::Debug::LogError(std::string(kPrefix) + "Could not start. References missing");
        SetEnabled(false);
        return;
    }
    RecordingName = "Unnamed Recording";
    Engine::GameObject* root = Engine::GameObject::Create("NorthAlignedTransform");
    // The root lives outside the menu's object and survives scene loads, so OnDestroy has to
    // destroy it by hand.
    Engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<WorldAlignedTransform>()->SetDirection(WorldAlignedTransform::AlignDirection::North);
    m_northAlignedTransform = Engine::Ref<Engine::GameObject>(root);
    s.open = true;
    s.instance = this;
}

void ARRecordingDebugMenu::Start() { StartCoroutine(MainTask()); }

void ARRecordingDebugMenu::OnDestroy() {
    Statics& s = StaticsOf();
    // False for a refused second menu and for one that lacked its references; neither may close
    // the menu that is really open.
    const bool mine = s.instance == this;
    // Runs while the instance is still set, because stopping a recording looks the open menu up to
    // give it the recording's name.
    if (mine) finish();
    ListenToPlaneHits(false);
    EndRejigWait();
    if (Engine::GameObject* root = m_northAlignedTransform.get()) Engine::Object::Destroy(root);
    if (s.open && mine) {
        s.open = false;
        s.instance = nullptr;
        // No wait for the copy outlives the menu.
        s.avatarReady = false;
    }
    destroyOfflineAvatarCopy();
    // A menu that goes without its clean-up leaves the app as it found it.
    if (m_placementHeld) NetBehaviourAvatar::SetManualPlacement(false);
    m_placementHeld = false;
    // Each hold on the app has its own flag, so only what this menu took is given back; after a
    // normal clean-up the flags are already down and nothing is released twice.
    if (m_ballHidden) SystemMenu::SetMenuBallHidden(false);
    m_ballHidden = false;
    if (m_busySet) SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::ARRecroding);
    m_busySet = false;
}

void ARRecordingDebugMenu::finish() {
    // Reached from CleanupStage and again from OnDestroy; the second call finds no recording
    // running and stopRecording returns at once.
    if (ARDropRecorder* recorder = Recorder()) recorder->stopRecording();
    if (ARDropRecordUI* ui = RecordUI()) ui->closeAll();
}

// ---------------------------------------------------------------- the flow

Engine::Coroutine ARRecordingDebugMenu::WaitForState(std::int32_t mask) {
    while (!Is(mask)) co_await Engine::NextFrame();
}

Engine::Coroutine ARRecordingDebugMenu::MainTask() {
    // One fader is shared by all stages, so the fade-out begun in preparation can be ended by the
    // fade-in of the message stage.
    auto fader = std::make_shared<Fader>();
    {
        auto prep = PreparationStage(fader);
        co_await std::move(prep);
    }
    for (;;) {
        // Exiting is acted on only here, at the top of a pass, so a stage that ends with it just
        // has to come back round.
        if (m_state == State::Exiting) {
            auto cleanup = CleanupStage(fader);
            co_await std::move(cleanup);
            co_return;
        }
        // Every pass gives up at least one frame. Without this, the continue on Discarding would
        // spin inside a single frame and no other code could ever change the state.
        co_await Engine::NextFrame();
        if (m_state == State::Discarding) continue;
        {
            auto message = MessageStage(fader);
            co_await std::move(message);
        }
        // Both states skip the remaining stages: Exiting reaches the clean-up at the top,
        // Discarding idles there frame by frame until the state changes.
        if (Is(Bits(State::Discarding) | Bits(State::Exiting))) continue;
        {
            auto position = PositionStage();
            co_await std::move(position);
        }
        if (Is(Bits(State::Discarding) | Bits(State::Exiting))) continue;
        {
            auto review = ReviewStage();
            co_await std::move(review);
        }
        if (m_state == State::Saved) {
            // The copy was left small on the plane, so it goes back in front of the camera at full
            // size before the next message starts.
            moveAvatarToCamera(PreviewAvatar());
            CurrentState(State::Default);
        }
    }
}

Engine::Coroutine ARRecordingDebugMenu::PreparationStage(std::shared_ptr<Fader> fader) {
    CurrentState(State::Default);
    SystemMenu::Close();
    SystemMenu::SetMenuBallHidden(true);
    // Noted next to the call, so that a menu destroyed halfway through the flow still gives the
    // ball back in OnDestroy.
    m_ballHidden = true;
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::ARRecroding);
    m_busySet = true;
    {
        // The set-up below runs behind this fade; the picture comes back only when MessageStage
        // fades in.
        auto fade = ScreenFade::FadeOut(fader);
        co_await std::move(fade);
    }
    if (ARDropRecordUI* ui = RecordUI()) ui->createSharedUI();
    // Held from just before the spawn until the copy is ready, then given back below.
    NetBehaviourAvatar::SetManualPlacement(true);
    m_placementHeld = true;
    // Spawning gives the copy its identity and starts RejigWait, the coroutine that sets the ready
    // flag polled on the next line.
    spawnOfflineAvatarCopy();
    while (!AvatarReady()) co_await Engine::NextFrame();
    NetBehaviourAvatar::SetManualPlacement(false);
    m_placementHeld = false;
}

Engine::Coroutine ARRecordingDebugMenu::MessageStage(std::shared_ptr<Fader> fader) {
    // MainTask hands over a fader that is already in use; a caller without one gets a new fader
    // and its own fade-out, so the fade-in below has something to undo.
    if (!fader) {
        fader = std::make_shared<Fader>();
        auto fade = ScreenFade::FadeOut(fader);
        co_await std::move(fade);
    }
    if (ARDropRecordUI* ui = RecordUI()) {
        ui->createRecordingMenu();
        ui->setTipState(ARDropRecordUI::SideTip::Record, false);
    }
    // Set before the fade-in: set after it, it would overwrite any change of state made while the
    // fade runs.
    CurrentState(State::WaitingForRecording);
    {
        auto fade = ScreenFade::FadeIn(fader);
        co_await std::move(fade);
    }
    {
        // Recording, processing and playing back all happen inside this wait, as other states that
        // it does not list; only these three end the stage.
        auto wait = WaitForState(Bits(State::FinishedRecording) | Bits(State::Discarding) | Bits(State::Exiting));
        co_await std::move(wait);
    }
    if (ARDropRecordUI* ui = RecordUI()) ui->closeRecordingMenu();
}

Engine::Coroutine ARRecordingDebugMenu::PositionStage() {
    if (ARDropRecordUI* ui = RecordUI()) {
        ui->createPositionMenu();
        ui->setTipState(ARDropRecordUI::SideTip::Position, false);
    }
    // Shrinks the copy into a corner of the view, out of the way while a plane is looked for; the
    // first plane hit moves it from there.
    moveAvatarToCameraTopLeft(PreviewAvatar());
    if (ARSupport::exists()) ARSupport::instance()->showARPlanes(true);
    if (ARRaycaster* caster = Raycaster()) caster->m_mode = ARRaycaster::Mode::Auto;
    // From here each new plane hit calls moveAvatarToARPlaneCallback, which moves the copy and
    // sets AdjustingARPosition. The wait below ignores that state, so the user can go on
    // adjusting.
    ListenToPlaneHits(true);
    CurrentState(State::LookingForARPlane);
    {
        auto wait = WaitForState(Bits(State::FinishedARPosition) | Bits(State::Discarding) | Bits(State::Exiting));
        co_await std::move(wait);
    }
    if (ARDropRecordUI* ui = RecordUI()) ui->closePositionMenu();
    // Whichever state ended the wait, the steps from here undo the stage's set-up, so planes,
    // raycaster mode and callback do not leak into the next stage.
    finalisePosition();
    if (ARSupport::exists()) ARSupport::instance()->showARPlanes(false);
    if (ARRaycaster* caster = Raycaster()) caster->m_mode = ARRaycaster::Mode::Manual;
    ListenToPlaneHits(false);
}

Engine::Coroutine ARRecordingDebugMenu::ReviewStage() {
    // Tells StartPlayback and StopPlayback which pair of states to use: FullPlayback and Review
    // while it is set, PlayingBackRecording and HasRecording otherwise.
    m_in_review_stage = true;
    if (ARDropRecordUI* ui = RecordUI()) {
        ui->createReviewMenu();
        ui->setTipState(ARDropRecordUI::SideTip::Review, false);
    }
    CurrentState(State::Review);
    {
        auto wait = WaitForState(Bits(State::FinishedWithReview) | Bits(State::Discarding) | Bits(State::Exiting));
        co_await std::move(wait);
    }
    if (ARDropRecordUI* ui = RecordUI()) ui->closeReviewMenu();
    if (ARDropRecorder* recorder = Recorder(); recorder && recorder->Recording()) {
        CurrentState(State::Saved);
        recorder->clearRecording();
    }
    m_in_review_stage = false;
}

Engine::Coroutine ARRecordingDebugMenu::CleanupStage(std::shared_ptr<Fader> fader) {
    {
        auto fade = ScreenFade::FadeOut(fader);
        co_await std::move(fade);
    }
    // The copy and the panels go while the screen is faded out, so the user does not see them
    // vanish.
    destroyOfflineAvatarCopy();
    finish();
    {
        auto fade = ScreenFade::FadeIn(fader);
        co_await std::move(fade);
    }
    Engine::Object::Destroy(gameObject());
    SystemMenu::SetMenuBallHidden(false);
    // Lowered together with the release, which keeps OnDestroy from giving the same hold back
    // again.
    m_ballHidden = false;
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::ARRecroding);
    m_busySet = false;
}

void ARRecordingDebugMenu::saveCurrentRecording() {
    Engine::Debug::Log("Recording Header should be reated and sent here along with recording itself.");
    CurrentState(State::FinishedWithReview);
}

void ARRecordingDebugMenu::StartPlayback() {
    Engine::Debug::Log("ARRec - Starting Playback");
    if (ARDropRecordUI* ui = RecordUI()) ui->setTipState(ARDropRecordUI::SideTip::Playback, false);
    if (ARDropPreviewer* preview = Previewer()) preview->play();
    // The choice decides where the copy is put once its rejig is done: at the placed pose for
    // FullPlayback, before the camera for PlayingBackRecording.
    CurrentState(m_in_review_stage ? State::FullPlayback : State::PlayingBackRecording);
}

void ARRecordingDebugMenu::StopPlayback() {
    if (ARDropPreviewer* preview = Previewer()) preview->stop();
    ARDropRecordUI* ui = RecordUI();
    // Goes by the stage and not by the current state, so it returns to the right screen whatever
    // state playback was stopped in.
    if (m_in_review_stage) {
        CurrentState(State::Review);
        if (ui) ui->setTipState(ARDropRecordUI::SideTip::Review, false);
    } else {
        CurrentState(State::HasRecording);
        if (ui) ui->setTipState(ARDropRecordUI::SideTip::HasRecording, false);
    }
}

// ---------------------------------------------------------------- the scan

std::int64_t ARRecordingDebugMenu::processARRecForNetInfoAndAvatarSpec(const Wire::RelayRecord::ReplayHeader& header,
                                                                       std::span<const std::uint8_t> data,
                                                                       std::int64_t packetsAt,
                                                                       std::int64_t packetsEnd) {
    // Walks the packet records and compares the stream id near each packet's end, without decoding
    // the rest. It first looks for the packet of the session's object list and injects it, then
    // starts over at the first packet and looks for the avatar's. Both are handed to the relay
    // ahead of normal playback.
    Engine::Debug::Log("ARDrop - initial seeking");
    const ARRecordingDebugMenu* menu = IsOpen() ? Instance() : nullptr;
    const ARDropPreviewer* preview = menu ? menu->Previewer() : nullptr;
    const StreamGUID* listStream = preview ? preview->SessionNetObjStreamGUID() : nullptr;
    const StreamGUID* avatarStream = preview ? preview->PreviewAvatarStreamGUID() : nullptr;
    try {
        const auto size = static_cast<std::int64_t>(data.size());
        // Checked in this order, the three tests give 0 <= packetsAt <= packetsEnd <= size, so the
        // subtractions below start out non-negative and the subspans stay inside the data.
        if (packetsAt < 0 || packetsEnd < packetsAt || packetsEnd > size)
            throw std::runtime_error("ARDrop - the packet data lies outside the recording");
        constexpr auto kHead = static_cast<std::int64_t>(RelayRecord::kPacketRecordHead_bytes);
        // The id is found from the back: in a packet of 100 bytes it starts at 100 - 35 = 65 and
        // fills bytes 65 to 80. The assert ties the shortest accepted packet to this distance, so
        // there the id starts at byte 0.
        constexpr std::int64_t kIdFromEnd = 32 + RelayNode::GetHeaderSize();
        static_assert(kIdFromEnd == kMinPacket_bytes);
        bool seekingList = true;
        std::int64_t at = packetsAt;
        for (std::int32_t i = 0; i < header.m_totalPackets; ++i) {
            if (packetsEnd - at < kHead) throw std::runtime_error("ARDrop - the recording ends inside a packet record");
            ByteCursor fields(data.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(kHead)));
            (void)fields.Int64();
            // The record head is read as two 64-bit values; the first is stepped over and the
            // second is the packet's length.
            const std::int64_t n = fields.Int64();
            at += kHead;
            // The stream id sits 35 bytes before the packet's end: a shorter
            // length would read it before the packet, a longer one past the data.
            if (n < kMinPacket_bytes || n > RelayRecord::kMaxPacket_bytes || n > packetsEnd - at)
                throw std::runtime_error("ARDrop - packet length " + std::to_string(n) + " at " +
                                         std::to_string(at - kHead) + " is outside [" +
                                         std::to_string(kMinPacket_bytes) + ", " +
                                         std::to_string(std::min(RelayRecord::kMaxPacket_bytes, packetsEnd - at)) + "]");
            const std::span<const std::uint8_t> packet = data.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
            at += n;
            ByteCursor idCursor(packet.subspan(packet.size() - static_cast<std::size_t>(kIdFromEnd), 16));
            const GuidData id = idCursor.Guid();
            if (seekingList) {
                // With no list stream this never matches, and the avatar packet is not looked for
                // either, since that search starts only after the list is found.
                if (listStream && id == listStream->GetValues()) {
                    Engine::Debug::Log("ARDrop - Got Session NetInfo");
                    // The packet is copied into a buffer of its own, as the stream takes a vector
                    // while the recording is only a read-only view.
                    MemoryStream injected(std::vector<std::uint8_t>(packet.begin(), packet.end()));
                    RelayNode::InjectPlaybackDataPacket(injected);
                    // Back to the first packet for the second search; the flag below makes sure
                    // the list packet is not injected again.
                    at = packetsAt;
                    seekingList = false;
                }
            } else if (avatarStream && id == avatarStream->GetValues()) {
                Engine::Debug::Log("ARDrop - Got avatar spec");
                MemoryStream injected(std::vector<std::uint8_t>(packet.begin(), packet.end()));
                RelayNode::InjectPlaybackDataPacket(injected);
                break;
            }
        }
    } catch (const std::exception& e) {
        // A damaged recording does not throw out of here: it is logged and the PlayingRecording
        // busy mark is taken off. A packet injected before the failure stays injected.
        Engine::Debug::LogWarning(e.what());
        SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::PlayingRecording);
    }
    // The position where the packets begin, not where the scan stopped, and the same after a
    // failure.
    return packetsAt;
}

// ---------------------------------------------------------------- the avatar copy

Engine::Transform* ARRecordingDebugMenu::NorthAlignedRoot() const {
    Engine::GameObject* root = m_northAlignedTransform.get();
    return root ? root->transform() : nullptr;
}

ZorvikAvatar* ARRecordingDebugMenu::PreviewAvatar() const { return m_offlineClone.get(); }

void ARRecordingDebugMenu::spawnOfflineAvatarCopy() {
    if (!m_avatarTemplate) {
        Engine::Debug::LogError(std::string(kPrefix) +
                                "The avatar template is missing: the offline avatar could not be spawned");
        return;
    }
    Engine::GameObject* copy = Engine::Instantiate(m_avatarTemplate);
    if (!copy) return;
    copy->SetName("PreviewAvatar");
    if (Engine::Transform* root = NorthAlignedRoot()) copy->transform()->SetParent(root, true);
    ZorvikAvatar* avatar = copy->GetComponent<ZorvikAvatar>();
    // The avatar component may sit below the top object of the template, so the children are
    // searched when the top has none.
    if (!avatar) avatar = copy->GetComponentInChildren<ZorvikAvatar>(true);
    m_offlineClone = Engine::Ref<ZorvikAvatar>(avatar);
    if (avatar)
        if (AvatarRezFx* rez = avatar->GetAvatarRezFx()) rez->m_overrideShowFX = false;
    moveAvatarToCamera(avatar);
    // Cleared before the identity is given, so nobody takes the ready flag of an earlier copy for
    // this one.
    StaticsOf().avatarReady = false;
    // Mirror the local avatar.
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    NetIdentity* localId = local ? local->gameObject()->GetComponent<NetIdentity>() : nullptr;
    // With no local avatar, or one without an identity, the copy gets an empty layer and zero for
    // both ids.
    GiveIdentity(copy, localId ? localId->m_netObjects : Engine::Ref<NetObjects>(), localId ? localId->m_objectID : 0,
                 localId ? localId->m_ownerClientIndex : 0);
}

void ARRecordingDebugMenu::GiveIdentity(Engine::GameObject* copy, const Engine::Ref<NetObjects>& layer,
                                        std::int32_t objectID, std::int32_t ownerClientIndex) {
    // Shared by the first spawn and by playback, which gives the same copy a new identity. An
    // identity already in use is shut down while it still has its old ids, and only then are the
    // fields replaced and the network side started again.
    NetIdentity* identity = copy->GetComponent<NetIdentity>();
    if (!identity)
        identity = copy->AddComponent<NetIdentity>();
    else
        identity->NetworkShutdown();
    identity->m_netObjects = layer;
    identity->m_objectID = objectID;
    identity->m_ownerClientIndex = ownerClientIndex;
    // Remote even where the ids are those of the local player, so the copy does not count as an
    // object owned here.
    identity->m_owner = NetOwner::Remote;
    // Started before NetworkInit, so the ready flag is not left over from the last identity while
    // the init runs.
    StartRejigWait();
    try {
        identity->NetworkInit();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(kPrefix) + "Exception caught in NetworkInit : " + e.what());
    }
}

void ARRecordingDebugMenu::syncToNetObj(Wire::NetObjects::NetObjectInfo& record) {
    // Lowered even when there is no copy to bind, so a waiter cannot go on with an old ready flag.
    StaticsOf().avatarReady = false;
    ZorvikAvatar* avatar = PreviewAvatar();
    if (!avatar) return;
    Engine::GameObject* copy = avatar->gameObject();
    // The recorded object is bound to the copy that already stands in the scene, and marked as
    // existing, so playback drives this one.
    record.sceneObject = Engine::Ref<Engine::GameObject>(copy);
    record.objectName = copy->name();
    record.exists = true;
    GiveIdentity(copy, Engine::Ref<NetObjects>(), record.objectID, record.ownerClientIndex);
}

void ARRecordingDebugMenu::StartRejigWait() {
    // Ends the previous wait first, so there is never more than one waiter registered or one
    // coroutine writing the ready flag.
    EndRejigWait();
    m_rejigTask = StartCoroutine(RejigWait());
}

void ARRecordingDebugMenu::EndRejigWait() {
    if (m_rejigTask.IsRunning()) StopCoroutine(m_rejigTask);
    m_rejigTask = {};
    // ChangeClothes is given a raw pointer to the waiter, so it has to be taken off the list
    // before the reset below can free it.
    if (ChangeClothes* clothes = m_rejigClothes.get(); clothes && m_rejigWaiter) clothes->removeOnRejig(m_rejigWaiter.get());
    m_rejigClothes = {};
    m_rejigWaiter.reset();
}

Engine::Coroutine ARRecordingDebugMenu::RejigWait() {
    // The copy is hidden and not ready from here until its rejig is reported. The waiter is kept
    // in a member as well as in this coroutine, so EndRejigWait can still unregister it when the
    // coroutine is stopped halfway.
    StaticsOf().avatarReady = false;
    hideAvatar();
    ZorvikAvatar* avatar = PreviewAvatar();
    ChangeClothes* clothes = avatar ? avatar->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
    auto waiter = std::make_shared<OnAvatarRejigOK>();
    if (clothes) clothes->addOnRejig(waiter.get());
    m_rejigWaiter = waiter;
    m_rejigClothes = Engine::Ref<ChangeClothes>(clothes);
    while (!waiter->m_ok) co_await Engine::NextFrame();
    // Looked up again through the Ref, because the clothes may have been destroyed during the
    // frames spent waiting.
    if (ChangeClothes* held = m_rejigClothes.get()) held->removeOnRejig(waiter.get());
    m_rejigClothes = {};
    m_rejigWaiter.reset();
    showAvatar();
    if (ZorvikAvatar* shown = PreviewAvatar()) {
        Engine::Transform* t = shown->transform();
        if (m_state == State::FullPlayback) {
            // A move still under way would write its own pose again in the next frame and undo the
            // three settings below.
            StopCoroutine(m_activeLerpTask);
            // Local values, matching what finalisePosition stored; the scale of 0.5 is the one
            // moveAvatarToARPlane ends with.
            t->SetLocalPosition(recordingPosition);
            t->SetLocalRotation(recordingRotation);
            t->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
        } else if (m_state == State::PlayingBackRecording) {
            moveAvatarToCamera(shown);
        }
    }
    // Raised last, so whoever polls it finds the copy already shown and, during playback, sent to
    // its place.
    StaticsOf().avatarReady = true;
}

void ARRecordingDebugMenu::showAvatar() {
    ZorvikAvatar* avatar = PreviewAvatar();
    AvatarRezFx* rez = avatar ? avatar->GetAvatarRezFx() : nullptr;
    if (!rez) return;
    rez->SetForceInvisibleOff();
    // Starts at 0.99 with a target of 1, so the copy is almost fully there at once instead of
    // running through the whole effect.
    rez->m_rezVal = 0.99f;
    rez->m_targetRezVal = 1;
}

void ARRecordingDebugMenu::hideAvatar() {
    ZorvikAvatar* avatar = PreviewAvatar();
    AvatarRezFx* rez = avatar ? avatar->GetAvatarRezFx() : nullptr;
    if (!rez) return;
    rez->SetForceInvisibleOn();
    rez->m_targetRezVal = 0;
}

void ARRecordingDebugMenu::destroyOfflineAvatarCopy() {
    // Comes before the destroy, while the clothes on the copy can still be told to drop the
    // waiter. A second call, from OnDestroy after a clean-up, finds no wait and no copy.
    EndRejigWait();
    if (ZorvikAvatar* avatar = PreviewAvatar()) Engine::Object::Destroy(avatar->gameObject());
    m_offlineClone = {};
}

// ---------------------------------------------------------------- moves

void ARRecordingDebugMenu::StartMove(Engine::Transform* avatar, Engine::Transform* parent, bool local,
                                     Engine::Vector3 position, Engine::Quaternion rotation, float scale) {
    // Two moves at once would both write the pose in every frame, so the newer one replaces the
    // older.
    if (m_activeLerpTask.IsRunning()) StopCoroutine(m_activeLerpTask);
    m_activeLerpTask = StartCoroutine(Move(avatar, parent, local, position, rotation, scale));
}

// Eases the transform from where it is to the target, one step a frame. The blend factor is twice
// the time and reaches 1 after half a second: at 0.1 s a frame it runs 0.2, 0.4, 0.6, 0.8, 1.0.
Engine::Coroutine ARRecordingDebugMenu::Move(Engine::Transform* avatar, Engine::Transform* parent, bool local,
                                             Engine::Vector3 position, Engine::Quaternion rotation, float scale) {
    // The raw pointer is used only up to the first wait; after that the Ref is asked each frame,
    // and the move ends quietly if the avatar is gone.
    const Engine::Ref<Engine::Transform> held(avatar);
    // Has to come before the start pose is read, since local values are relative to the new
    // parent. A null parent leaves the avatar where it hangs.
    if (parent) avatar->SetParent(parent, true);
    const Engine::Vector3 startPos = local ? avatar->localPosition() : avatar->position();
    const Engine::Quaternion startRot = local ? avatar->localRotation() : avatar->rotation();
    const Engine::Vector3 startScale = avatar->localScale();
    const Engine::Vector3 endScale(scale, scale, scale);
    double t = 0;
    for (;;) {
        Engine::Transform* a = held.get();
        if (!a) co_return;
        // Tested before the time is added, so the pass that sees the end still writes a pose
        // before it returns.
        const bool last = t >= kMove_s;
        t += Engine::Time::deltaTime();
        const float k = static_cast<float>(std::min(1.0, 2.0 * t));
        const Engine::Vector3 p = Engine::Vector3::LerpUnclamped(startPos, position, k);
        Engine::Quaternion q(startRot.x + (rotation.x - startRot.x) * k, startRot.y + (rotation.y - startRot.y) * k,
                             startRot.z + (rotation.z - startRot.z) * k, startRot.w + (rotation.w - startRot.w) * k);
        // A blend of two unit quaternions is shorter than 1: halfway from (0, 0, 0, 1) to (0, 1,
        // 0, 0) is (0, 0.5, 0, 0.5), with length 0.707, and no valid rotation until it is
        // normalised.
        q.Normalize();
        if (local) {
            a->SetLocalPosition(p);
            a->SetLocalRotation(q);
        } else {
            a->SetPosition(p);
            a->SetRotation(q);
        }
        a->SetLocalScale(Engine::Vector3::LerpUnclamped(startScale, endScale, k));
        if (last) co_return;
        co_await Engine::NextFrame();
    }
}

void ARRecordingDebugMenu::moveAvatarToCamera(ZorvikAvatar* avatar) {
    if (!avatar) return;
    const float f = MagicCameraMultiplier();
    // Local to the camera, so the copy follows the head. The half turn makes it face the user, and
    // on a device it stands 0.5 * 2 = 1.0 ahead at full scale.
    StartMove(avatar->transform(), MonoCameraTransform(), true, Engine::Vector3(-0.17f, -1.1f, 0.5f * f),
              Engine::Quaternion::Euler(0, 180, 0), 1.0f);
}

void ARRecordingDebugMenu::moveAvatarToCameraTopLeft(ZorvikAvatar* avatar) {
    if (!avatar) return;
    const float f = MagicCameraMultiplier();
    // The same kind of move at a tenth of the size; on a device the distance is 0.295 * 2 = 0.59.
    StartMove(avatar->transform(), MonoCameraTransform(), true, Engine::Vector3(0.228f, 0.014f, 0.295f * f),
              Engine::Quaternion::Euler(0, 243.95f, 0), 0.1f);
}

void ARRecordingDebugMenu::moveAvatarToARPlane(ARPlaneHandler* plane) {
    ZorvikAvatar* avatar = PreviewAvatar();
    Engine::Transform* surface = plane ? plane->ARPlane.get() : nullptr;
    if (!avatar || !surface) return;
    // World values this time, because the plane's pose is read in world space, while the new
    // parent is the body and no longer the camera.
    StartMove(avatar->transform(), BodyTransform(), false, surface->position(), surface->rotation(), 0.5f);
}

void ARRecordingDebugMenu::moveAvatarToARPlaneCallback(std::shared_ptr<ARPlane> plane) {
    // Every hit sets this, even one without a handler, and it is the state in which Update starts
    // to take swipes.
    CurrentState(State::AdjustingARPosition);
    ARPlaneHandler* handler = plane ? plane->m_handler.get() : nullptr;
    if (Engine::Transform* surface = handler ? handler->ARPlane.get() : nullptr) {
        // A first value in world space; when the position stage ends, finalisePosition replaces it
        // with the copy's local pose.
        recordingPosition = surface->position();
        recordingRotation = surface->rotation();
    }
    moveAvatarToARPlane(handler);
    if (ARDropRecordUI* ui = RecordUI()) ui->notifyHasARDropPosition();
}

void ARRecordingDebugMenu::finalisePosition() {
    if (ZorvikAvatar* avatar = PreviewAvatar()) {
        // Stored relative to the copy's parent, since RejigWait puts it back through the local
        // setters; both have to keep to the same space.
        recordingPosition = avatar->transform()->localPosition();
        recordingRotation = avatar->transform()->localRotation();
    }
}

void ARRecordingDebugMenu::ListenToPlaneHits(bool listen) {
    if (listen == m_listeningHits) return;
    ARRaycaster* caster = Raycaster();
    if (!caster) {
        // Without a raycaster nothing is registered, so the flag stays false and a later call can
        // try again.
        m_listeningHits = false;
        return;
    }
    m_listeningHits = listen;
    if (listen)
        caster->NewARPlaneHitCallback.Add(MakeHandler(this, &ARRecordingDebugMenu::moveAvatarToARPlaneCallback));
    else
        caster->NewARPlaneHitCallback.Remove(MakeHandler(this, &ARRecordingDebugMenu::moveAvatarToARPlaneCallback));
}

void ARRecordingDebugMenu::Update() {
    if (m_state == State::AdjustingARPosition) PositioningInput();
}

void ARRecordingDebugMenu::PositioningInput() {
    if (!InputHandler::exists()) return;
    const InputHandler* input = InputHandler::instance();
    // The next three tests leave a swipe to the interface: a press that began on a panel, an
    // active pane or an open mini menu must not turn the avatar as well.
    if (input->LastPressedOnUI()) return;
    if (UIStack::exists() && UIStack::instance()->IsActive()) return;
    if (MiniMenu::isOpen()) return;
    if (input->GetSwipeState() != InputHandler::SwipeState::Active) return;
    const float dx = input->GetSwipeDeltaCurrent().x;
    // Written as a negated test, so a NaN is dropped along with any movement of 1 or less.
    if (!(std::fabs(dx) > 1.0f)) return;
    if (ZorvikAvatar* avatar = PreviewAvatar()) {
        Engine::Transform* t = avatar->transform();
        Engine::Vector3 euler = t->rotation().eulerAngles();
        // Three units of swipe make one degree: a delta of 30 turns the copy by -10 degrees about
        // the vertical axis.
        euler.y -= dx / 3.0f;
        t->SetRotation(Engine::Quaternion::Euler(euler));
    }
    // The previewer adds up the same angle, also when there is no copy, so its rotation keeps step
    // with what the user swiped.
    if (ARDropPreviewer* preview = Previewer()) preview->PreviewYRotation -= dx / 3.0f;
}

}  // namespace Zorvik
