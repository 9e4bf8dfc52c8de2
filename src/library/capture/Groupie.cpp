/*
 * Runs one group-photo take from countdown to review, with a coroutine and the frame update
 * sharing the work. DoTakeAGroupieTask places the camera, counts down and raises m_takeSelfie;
 * Update sees the flag, triggers the capture and records the faces; the coroutine meanwhile polls
 * the selfie camera's tilemap and hands the picture to SetMenu. Picture, mode and faces live in
 * the per-runtime Shared state, not in the component, so RecreateGroupie can build a new screen
 * around them. Pop ends a review and clears picture, faces and event subscriptions, whereas Close
 * only takes down the screen and leaves the picture for a later return.
 */
#include "library/capture/Groupie.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Analytics.h"
#include "backend/ServerTime.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCacheUploads.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "library/capture/Gyrolume.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "library/records/GroupUploadParams.h"
#include "library/records/LibraryFile.h"
#include "library/records/PostUploadAction.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Sprite.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Grid.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Groupie, "Zorvik.Groupie", Engine::Field("m_ui", &Zorvik::Groupie::m_ui));

namespace Zorvik {

namespace {

// Ties the Shared state to the Runtime instead of to a component, so destroying a Groupie does not
// lose the picture.
struct SharedService {
    explicit SharedService(Engine::Runtime&) {}
    Groupie::Shared state;
};

// Combined with the address of the Shared state, these form the handler keys. They must differ
// from each other, and Hook and Unhook must use the same one for the same event.
constexpr std::uintptr_t kLoadedHandler = 1, kHostHandler = 2;

// Null without a Head or when its selfie camera is of another type. The take looks it up again
// after its waits instead of keeping the pointer.
SelfieCam* TheSelfieCam() { return Head::exists() ? dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam()) : nullptr; }

Gyrolume* ThePanoramaCapture() {
    if (!Head::exists()) return nullptr;
    CameraRig* rig = Head::instance()->CameraRig.get();
    return rig ? dynamic_cast<Gyrolume*>(rig->panoramaCapture.get()) : nullptr;
}

bool ExperienceLoading() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); }

// Prefers the ID of the loaded experience object and falls back to the library's stored ID when
// there is none. Without a library the result is empty, which matches no entry in k360Poses.
std::string CurrentExperienceID() {
    if (!ExperienceLibrary::exists()) return {};
    ExperienceLibrary* library = ExperienceLibrary::instance();
    if (library->currentExperience) return library->currentExperience->experienceID;
    return library->currentExperienceID;
}

void Notify(LocalizedStrings id) {
    if (Notifications::exists()) Notifications::instance()->Show(id);
}

void PauseNotifications(bool pause) {
    if (Notifications::exists()) Notifications::instance()->Pause(pause);
}

struct Pose {
    const char* id;
    Engine::Vector3 position;
    float yaw;
};

// Camera places for 360 pictures, by experience ID. The comparison is exact and case-sensitive:
// "train" gives position (0, 1.4, 0) and a turn of 220 about the vertical axis, while "Train"
// would miss the table and get the general fallback.
constexpr Pose k360Poses[] = {
    {"Arctic", {0, 1.85f, 0}, 270},          {"Beach", {-0.24f, 0.87f, -1.59f}, 0},
    {"BeachDusk", {-0.21f, 1.75f, -1.63f}, 220}, {"Boardroom", {0.12f, 1.4f, -0.29f}, 70},
    {"Cave", {-4.1f, -2.1f, 5.9f}, 192},     {"MountainSide", {0.71f, 0.92f, 2.84f}, 200},
    {"NightForest", {1.53f, 1.4f, 0.284f}, 90}, {"ParisianTerrace", {-0.65f, 1.05f, 1.23f}, 180},
    {"PrivateJet", {0, 2, 0}, 320},          {"ScreeningRoom", {-0.58f, 1.36f, 1.62f}, 170},
    {"SpaceStation", {0.06f, 2.22f, 1.96f}, 200}, {"train", {0, 1.4f, 0}, 220},
    {"Undersea", {-0.43f, 2, -0.3f}, 220},   {"Yosemite", {0, 1.4f, 0}, 0},
};

}  // namespace

Groupie::Shared& Groupie::State() { return Engine::Runtime::Get().Service<SharedService>().state; }

bool Groupie::IsActive() { return static_cast<bool>(State().m_GroupieUI); }
bool Groupie::savingSelfie() { return State().m_GroupieUI && State().m_GroupieUI->m_savingSelfie; }

// True means the press was used up, and the picture discarded with it. During the countdown there
// is no choice menu, so reviewing() is false and the press is left to the caller.
bool Groupie::HandleBackbutton() {
    Groupie* ui = State().m_GroupieUI.get();
    if (!ui || !ui->reviewing()) return false;
    ui->Pop();
    return true;
}

// Subscribes once per review, however many screens come and go: the flag lives in Shared, and only
// Pop unsubscribes. The handlers capture nothing and reach the screen through State(), so they
// stay valid after a Groupie is destroyed.
void Groupie::Hook() {
    Shared& s = State();
    if (s.hooked) return;
    s.hooked = true;
    EventHandlers::Add(Handler<void(const void*, ExperienceCatalogue::Loaded&)>(
        HandlerKey(&s, kLoadedHandler), [](const void*, ExperienceCatalogue::Loaded&) { RecreateGroupie(0); }));
    // The delay after a host change is one notification's display time, or 3 s if there is no
    // Notifications instance. After an experience load the review returns without a delay.
    NetSession::AllSessions().OnHostChanged.Add(NetSession::HostChangedFunc::HandlerType(
        HandlerKey(&s, kHostHandler), [](NetSession*, std::int32_t, std::int32_t, bool) {
            RecreateGroupie(Notifications::exists() ? Notifications::instance()->displayTimeSecs : 3.0f);
        }));
}

void Groupie::Unhook() {
    Shared& s = State();
    if (!s.hooked) return;
    s.hooked = false;
    // Removal goes by key, so the handler passed here carries an empty function.
    EventHandlers::Remove(Handler<void(const void*, ExperienceCatalogue::Loaded&)>(HandlerKey(&s, kLoadedHandler), {}));
    NetSession::AllSessions().OnHostChanged.Remove(
        NetSession::HostChangedFunc::HandlerType(HandlerKey(&s, kHostHandler), {}));
}

// Sets both shared references together, and only on success; on failure it returns null and leaves
// the state as it was. An object made from a template that lacks the component is destroyed again.
Groupie* Groupie::Instantiate() {
    const auto tmpl = NodeUI::GlobalTemplate("GroupieTemplate");
    if (!tmpl) {
        Engine::Debug::LogError("No GroupieTemplate: no group photo");
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    Groupie* ui = obj ? obj->GetComponent<Groupie>() : nullptr;
    if (!ui) {
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("GroupieTemplate has no Groupie");
        return nullptr;
    }
    State().m_GroupieObj = Engine::Ref<Engine::GameObject>(obj);
    State().m_GroupieUI = Engine::Ref<Groupie>(ui);
    return ui;
}

void Groupie::Create(BubbleNode2*, bool is360) {
    if (IsActive()) return;
    Groupie* ui = Instantiate();
    if (!ui) return;
    // Must be set before the coroutine starts, which reads it to choose the camera's place.
    ui->m_selfieIs360 = is360;
    Hook();
    ui->DoTakeAGroupie();
}

void Groupie::DoTakeAGroupie() {
    // The callback looks the screen up in State() when it runs instead of capturing this, so it
    // does nothing once the screen is gone.
    if (UIStack::exists()) UIStack::instance()->Push(gameObject(), [] {
            if (Groupie* ui = State().m_GroupieUI.get()) ui->Close();
        });
    StartCoroutine(DoTakeAGroupieTask());
}

Engine::Coroutine Groupie::DoTakeAGroupieTask() {
    // Also runs for Retry, so the old grids, picture and faces go first. With m_texture empty, a
    // load or host change during the countdown has no review to bring back.
    CleanUp();
    State().m_texture.reset();
    State().m_faces.clear();
    SelfieCam* selfie = TheSelfieCam();
    Engine::GameObject* point = Engine::GameObject::Find("SelfieCameraPoint");
    Engine::Vector3 pointPosition;
    Engine::Quaternion pointRotation;
    // The scene's camera point is only borrowed: its pose is remembered here, a 360 take moves it,
    // and it is put back after the countdown.
    if (point) {
        pointPosition = point->transform()->position();
        pointRotation = point->transform()->rotation();
        if (m_selfieIs360) {
            const auto [p, r] = Get360CameraPosition();
            point->transform()->SetPositionAndRotation(p, r);
        }
        if (selfie) selfie->SetCamToObj(point);
    }
    // Comes after the move above so that the prop stands at the 360 place too. Without a camera
    // point it stands at the selfie camera. The take goes on even if no prop can be spawned.
    if (const auto prop = NodeUI::GlobalTemplate("SelfieCameraTemplate"); prop && NetObjects::exists()) {
        const Engine::Vector3 at = point ? point->transform()->position()
                                         : (selfie ? selfie->transform()->position() : Engine::Vector3());
        const Engine::Quaternion rot = point ? point->transform()->rotation()
                                             : (selfie ? selfie->transform()->rotation() : Engine::Quaternion());
        NetObjects::instance()->NetworkSpawnOwn(prop, at, rot, 0);
    }
    co_await Engine::WaitForSeconds(kStartWait_s);
    // Every way out of this coroutine below has to resume the notifications: the timeout does so
    // before its failure message, the normal path just before the review.
    PauseNotifications(true);
    // Counts frame time down to zero or just below, so the end falls on a frame boundary. At 0.1 s
    // a frame, 6 s take about 60 frames.
    for (float left = kCountdown_s; left > 0;) {
        co_await Engine::NextFrame();
        left -= static_cast<float>(Engine::Time::deltaTime());
    }
    if (point) point->transform()->SetPositionAndRotation(pointPosition, pointRotation);
    selfie = TheSelfieCam();
    if (selfie) {
        // The loop below takes any non-null tilemap for the new picture. Left in place, the
        // previous one would end the wait at once and be shown again after a Retry.
        selfie->tilemap.reset();
        selfie->savegroupie = true;
    }
    // Hands over to Update, which makes the capture. This coroutine only waits for the result.
    m_takeSelfie = true;
    float waited = 0;
    for (;;) {
        selfie = TheSelfieCam();
        if (selfie && selfie->tilemap) break;
        if (waited >= kPictureTimeout_s) {
            Engine::Debug::LogWarning("Group photo: no picture after " + std::to_string(kPictureTimeout_s) + " s");
            // Withdraws a request Update has not served yet, as happens when there is no Head;
            // otherwise the picture could still be taken after the take was given up.
            m_takeSelfie = false;
            PauseNotifications(false);
            Notify(LocalizedStrings::Menu_PhotoSaveFail);
            Pop();
            co_return;
        }
        co_await Engine::NextFrame();
        waited += static_cast<float>(Engine::Time::deltaTime());
    }
    State().m_texture = selfie->tilemap;
    // Kept beside the picture because a recreated screen starts with its own m_selfieIs360 at
    // false and needs the mode from here.
    State().m_textureIs360 = m_selfieIs360;
    while (BackAndClose::isShowingQuitOption()) co_await Engine::NextFrame();
    PauseNotifications(false);
    SetMenu();
}

// Serves one request per take. The flag stays up while there is no Head and is cleared before the
// capture, so a capture that fails is not repeated every frame. A missing camera or a failed
// panorama is not reported from here: no tilemap appears, and the coroutine's timeout ends the
// take.
void Groupie::Update() {
    if (!m_takeSelfie || !Head::exists()) return;
    m_takeSelfie = false;
    SelfieCam* selfie = TheSelfieCam();
    const auto target = Engine::Resources::Load<Engine::RenderTexture>("System/SelfieRenderTexture");
    if (!m_selfieIs360) {
        if (!selfie) return;
        if (target) selfie->TargetRT = target;
        selfie->DoSelfie();
    } else if (Gyrolume* pano = ThePanoramaCapture()) {
        if (selfie && target) selfie->TargetRT = target;
        try {
            pano->CaptureScreenshotSync("capture");
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    // Who is in the picture, from where the camera and everyone are now.
    if (selfie) State().m_faces = selfie->GetAvatarFaces();
}

// Can be called repeatedly, with or without grids. Nulling m_selfieMenu also turns reviewing()
// false, so the back button stops discarding until SetMenu runs again.
void Groupie::CleanUp() {
    if (m_grid) m_grid->DestroyGrid();
    if (m_selfieMenu) m_selfieMenu->DestroyGrid();
    m_grid = nullptr;
    m_selfieMenu = nullptr;
}

// The final end of a review, used by Discard, the back button, a timeout and after saving. With
// the picture dropped and the handlers removed, no later event recreates the screen. A screen that
// is not on the UI stack, such as one still waiting in DelayedRecreate, is closed directly.
void Groupie::Pop() {
    State().m_texture.reset();
    State().m_faces.clear();
    Unhook();
    if (UIStack::exists() && UIStack::instance()->Contains(gameObject()))
        UIStack::instance()->Pop();
    else
        Close();
    SystemMenu::Close();
}

void Groupie::Close() {
    CleanUp();
    Shared& s = State();
    // Clears the shared references only if they still name this screen, so closing an old one
    // cannot drop its successor.
    if (s.m_GroupieUI.get() == this) {
        s.m_GroupieUI = nullptr;
        s.m_GroupieObj = nullptr;
    }
    // The delay keeps the object alive for callers still running on it: selfieTaken writes
    // m_savingSelfie after Pop has led here.
    Engine::Object::Destroy(gameObject(), 1.0);
}

void Groupie::SetMenu() {
    CleanUp();
    if (!m_ui) return;
    // Taken from the picture under review, and copied into the decorator so that it does not
    // depend on this object.
    const bool is360 = State().m_textureIs360;
    m_grid = m_ui->CreateGrid("TakeASelfie");
    if (m_grid) {
        const std::vector<std::shared_ptr<Engine::Texture2D>> items{State().m_texture};
        // The picture framed: drawn inside the frame's corners, no label, no action.
        std::function<void(const std::shared_ptr<Engine::Texture2D>&, BubbleNode2*)> decorator =
            [is360](const std::shared_ptr<Engine::Texture2D>& texture, BubbleNode2* bubble) {
                if (!bubble || !texture) return;
                const float inset = is360 ? 24.0f : 20.0f;
                bubble->SetIconBGCorners(Engine::Vector2(inset, inset));
                if (Bubble2* image = bubble->bubble.get()) {
                    const auto frame = NodeUI::GlobalSprite("SelfieFrame");
                    image->cutoutChild = image->cutoutParent = frame;
                }
                bubble->SetIconBG(Engine::Sprite::Create(
                    texture,
                    Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                    Engine::Vector2(0.5f, 0.5f)));
                bubble->RemoveLabelText();
                bubble->SetAction({});
            };
        m_grid->Build<std::shared_ptr<Engine::Texture2D>>(items, 1, 1, is360 ? 800 : 401, 400, 16, {},
                                                          Engine::Vector2(0, 50), decorator);
        // Halves the grid: the 800 and 400 given for a 360 picture come out as 400 and 200, the
        // 401 and 400 of a flat one as about 200 each.
        m_grid->transform()->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
    }
    const std::vector<MenuChoice> choices{
        MenuChoice("Save Picture", NodeUI::GlobalSprite("IconSave"), [] {
            if (Groupie* ui = State().m_GroupieUI.get()) ui->selfieTaken();
        }),
        MenuChoice("Retry", NodeUI::GlobalSprite("IconRetry"), [] {
            if (Groupie* ui = State().m_GroupieUI.get()) ui->retakeSelfie();
        }),
        MenuChoice("Discard", NodeUI::GlobalSprite("IconDiscard"), [] {
            if (Groupie* ui = State().m_GroupieUI.get()) ui->Pop();
        }),
    };
    m_selfieMenu = MenuChoice::CreateGrid(m_ui.get(), choices, Engine::Vector2(0, -85), 3, 1);
}

// Removing the menu first means Save cannot be chosen twice. Success and failure both end in Pop,
// so encoding and copying the faces must come before it: Pop empties the shared texture and faces.
void Groupie::selfieTaken() {
    CleanUp();
    m_savingSelfie = true;
    try {
        const auto texture = State().m_texture;
        if (!texture) throw std::runtime_error("no picture to save");
        const bool is360 = State().m_textureIs360;
        const std::vector<std::uint8_t> jpg = Engine::ImageConversion::EncodeToJPG(*texture, 75);
        const std::string filename = "Zorvik_" + Describe::TimestampFilename(Engine::Time::LocalNow()) + ".jpg";
        const nlohmann::json metadata = {{LibraryFile::KEY_VERSION, 1},
                                         {LibraryFile::KEY_IMAGE_TYPE, is360 ? "ThreeSixty" : "Simple"},
                                         {LibraryFile::KEY_IMAGE_WIDTH, texture->width()},
                                         {LibraryFile::KEY_IMAGE_HEIGHT, texture->height()}};
        GroupUploadParams params;
        params.timeTaken = ServerTime::NowLocalUnixTime();
        params.experienceID = CurrentExperienceID();
        // These are the faces recorded at the capture, not the people present at the time of
        // saving.
        params.users = State().m_faces;
        Engine::Debug::Log("Saving " + filename);
        FileCacheUploads::Save(jpg, filename, "image/jpeg", metadata.dump(), PostUploadAction::GROUP_PICTURE, params);
        Analytics::LogEvent("social", "took group photo");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        Notify(LocalizedStrings::Menu_PhotoSaveFail);
    }
    Pop();
    m_savingSelfie = false;
}

// Ignored, with the review left on screen, while a selfie camera is in progress or an experience
// is loading. It starts the task directly because DoTakeAGroupie would push this screen onto the
// UI stack a second time.
void Groupie::retakeSelfie() {
    if (SelfieHandleRemoteCameras::SelfieCameraInProgress() || ExperienceLoading()) return;
    CleanUp();
    StartCoroutine(DoTakeAGroupieTask());
}

// Needs a picture and no current screen. Instantiate registers the new screen at once, before the
// delay, so a second event during the wait finds it and does not build another.
void Groupie::RecreateGroupie(float delay_s) {
    Shared& s = State();
    if (!s.m_texture || s.m_GroupieUI) return;
    Groupie* ui = Instantiate();
    if (!ui) return;
    // Lets Retry on the returned screen take the same kind of picture as before.
    ui->m_selfieIs360 = s.m_textureIs360;
    ui->StartCoroutine(ui->DelayedRecreate(delay_s));
}

Engine::Coroutine Groupie::DelayedRecreate(float delay_s) {
    if (delay_s > 0) co_await Engine::WaitForSeconds(delay_s);
    DoRecreateGroupie();
}

// Only now does the screen join the UI stack and get its menu; during the delay it exists without
// either.
void Groupie::DoRecreateGroupie() {
    if (UIStack::exists()) UIStack::instance()->Push(gameObject(), [] {
            if (Groupie* ui = State().m_GroupieUI.get()) ui->Close();
        });
    SetMenu();
}

// Tries three sources in order: a marker object in the scene, the table entry for the current
// experience, then a point at height 2 above the origin, turned towards the head. With the head at
// (0, 1.5, 2) the view direction is (0, -0.5, 2).
std::pair<Engine::Vector3, Engine::Quaternion> Groupie::Get360CameraPosition() {
    if (Engine::GameObject* point = Engine::GameObject::Find("SelfieCamera360Position"))
        return {point->transform()->position(), point->transform()->rotation()};
    const std::string id = CurrentExperienceID();
    for (const Pose& pose : k360Poses)
        if (id == pose.id) return {pose.position, Engine::Quaternion::Euler(0, pose.yaw, 0)};
    const Engine::Vector3 position(0, 2, 0);
    Engine::Vector3 head = Head::exists() ? Head::instance()->transform()->position() : Engine::Vector3(0, 0, 1);
    Engine::Vector3 forward = head - position;
    // A head within 0.0001 of the camera gives no usable direction, so the camera looks along +z
    // instead.
    if (forward.sqrMagnitude() < 1e-8f) forward = Engine::Vector3(0, 0, 1);
    return {position, Engine::Quaternion::LookRotation(forward)};
}

}  // namespace Zorvik
