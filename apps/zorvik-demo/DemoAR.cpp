/*
 * Drives one user's phone through an AR start-up as a state machine and measures whether the
 * experience root moved in either runtime. PrepareDevice, Build, AddMilestones and LibraryScene
 * supply the device answers, objects, milestone names and scene that Step relies on. Step then
 * runs once a round: it looks at what Ben's runtime shows, makes at most one stage change and
 * returns, so waiting means trying again next round. Input goes through the simulated device and
 * on-screen bubbles, while progress is read back from the AR objects and finally from the
 * backend's copy of the profile. Report compares the root poses Step stored before the menu opened
 * with the poses at the time of the call.
 */
#include "DemoAR.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DemoInput.h"
#include "DemoMainMenu.h"
#include "DemoUser.h"
#include "ResourcesDir.h"
#include "Milestones.h"
#include "ar/AREnvironment.h"
#include "ar/ARPlaneHandler.h"
#include "backend/AccountSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "ar/ARPlaneManager.h"
#include "ar/ARSceneController.h"
#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/ar/ARScript.h"
#include "platform/ar/DetectedPlane.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "ui/panes/UIStack.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/xr/InputTracking.h"
#include "platform/render/Camera.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kSwitched = "Ben switched to AR";
constexpr const char* kPlaced = "Ben placed the Library";
// DemoARAudio.cpp waits for a milestone with exactly this text, spelled out there a second time,
// so change both together or the audio tuning never begins.
constexpr const char* kFinished = "Ben finished the AR start-up";
// The floor surface the AR runtime finds: a metre below and three ahead.
const Engine::Vector3 kFloorAhead(0, -1, 3);
// Step adds the floor with NativeHandle 1 and looks its handler up under this text, so the two
// have to agree.
constexpr const char* kFloorId = "1";
// Frames a step waits at most before the demo gives the step up.
constexpr int kStepLimit_frames = 60 * 30;
// Frames a step may wait before a line says what shows instead.
constexpr int kSayWhere_frames = 60 * 10;
// The options' entry that opens the reality menu.
constexpr const char* kSwitchReality = "Switch Reality";

using Reality = Zorvik::ZorvikDynamicReality::Reality;

// Matches the game object's name, not the label on the screen, and skips bubbles that are hidden
// through a parent. Null means no such bubble is up yet, which Step treats as a reason to wait.
Zorvik::BubbleNode2* ActiveBubble(const char* name) {
    for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(true))
        if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

// A menu counts only once its AR node is set and active, so one that exists but has not brought up
// its choices still gives null.
Zorvik::DynamicRealityMenu* RealityMenu() {
    for (auto* m : Engine::Object::FindObjectsOfType<Zorvik::DynamicRealityMenu>(true))
        if (m->m_ar_node && m->m_ar_node->gameObject()->activeInHierarchy()) return m;
    return nullptr;
}

// Three decimals per axis, so kFloorAhead would read "(0.000, -1.000, 3.000)". Text beyond the
// buffer is cut off by snprintf, not written past the end.
std::string Format(const Engine::Vector3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return b;
}
}  // namespace

// Both arguments are kept as references, so they must outlive this object.
DemoAR::DemoAR(Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_milestones(milestones), m_backend(backend) {}

// Uses the same constants Step passes to Reach, which keeps the listed names and the reached names
// identical.
void DemoAR::AddMilestones(Milestones& milestones) {
    milestones.Add(kSwitched);
    milestones.Add(kPlaced);
    milestones.Add(kFinished);
}

void DemoAR::PrepareDevice(DemoUser& ben) {
    // The device description is looked up through the current runtime, so Ben's must be entered
    // first for the settings to land on his phone.
    auto scope = ben.runtime().Enter();
    auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    device.Set("/ar", nlohmann::json{{"availability", "SupportedInstalled"},
                                     {"installation", "Success"},
                                     {"status", "Tracking"},
                                     {"pixelIntensity", 0.18}});
    // The list is read, extended and written back as a whole, so permissions granted earlier stay.
    // A missing list starts as an empty array.
    nlohmann::json granted = device.Find("/android/permissionsGranted").value_or(nlohmann::json::array());
    granted.push_back("android.permission.CAMERA");
    device.Set("/android/permissionsGranted", granted);
}

void DemoAR::Build() {
    Engine::Object::DontDestroyOnLoad(
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Platforms/GoogleAR/ZorvikGoogleAR")));
    // The switch's menu, as the shipped switch object names it.
    const auto shipped = Engine::Resources::LoadJson("ZorvikDynamicReality");
    // This name remains in use when the shipped object does not load, has no components, or its
    // template entry has no "resource".
    std::string menu = "DynamicRealityMenu";
    if (shipped && shipped->contains("components"))
        menu = (*shipped)["components"][0]["fields"]["realityMenuTemplate"].value("resource", menu);
    for (auto* dr : Engine::Object::FindObjectsOfType<Zorvik::ZorvikDynamicReality>(true))
        dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>(menu);
    // The account sync the boot places beside the profile: it sends the
    // profile's pending changes (the start-up's "ARModeSwitch") to the backend.
    DemoUser::PlaceAccountSync();
}

std::string DemoAR::LibraryScene() {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value. That is not
    // an object, so the next check returns an empty string, which the caller has to expect.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects")) return {};
    auto& objects = scene["objects"];
    // erase returns the entry after the removed one, so the iterator advances only when nothing
    // was removed. Two "Boot" entries in a row are therefore both dropped.
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("name", "") == "Boot" ? objects.erase(it) : it + 1;
    return scene.dump();
}

// Enters the user's runtime itself, so the same call works for Ada and Ben. No value means no
// object named kExperience was found there.
std::optional<DemoAR::Pose> DemoAR::ExperienceRoot(DemoUser& user) {
    auto scope = user.runtime().Enter();
    Engine::GameObject* root = Engine::GameObject::Find(kExperience);
    if (!root) return std::nullopt;
    return Pose{root->transform()->position(), root->transform()->rotation()};
}

void DemoAR::Step(DemoUser& ada, DemoUser& ben) {
    if (m_stage == Stage::Done) return;
    // The limit is per stage, since each stage change restarts the count: 1800 rounds may pass and
    // the 1801st gives up without reaching a milestone. Waiting is not counted, because it depends
    // on milestones reached elsewhere.
    if (m_stage != Stage::Waiting && ++m_frames > kStepLimit_frames) {
        std::printf("[%7.2f s] Ben's AR start-up gave up at step %d\n", ben.runtime().clock_s(), int(m_stage));
        m_stage = Stage::Done;
        return;
    }
    // Every stage change goes through here, because the step limit, the "shows no" lines, the wait
    // before the tap and the length of the tap all count from the stage's first round.
    auto next = [&](Stage s) {
        m_stage = s;
        m_frames = 0;
    };
    if (m_stage == Stage::Waiting) {
        // Once both hear each other, and Ben's look at his menu is over: his
        // connections screen opened from it and the menu closed again.
        if (!m_milestones.Reached("Ada hears Ben above the voice threshold") ||
            !m_milestones.Reached("Ben hears Ada above the voice threshold") ||
            !m_milestones.Reached("Ben opened the menu") || !m_milestones.Reached(DemoMainMenu::kOpenedConnections))
            return;
        {
            auto scope = ben.runtime().Enter();
            if (Zorvik::SystemBubbleMenu::IsActive() || (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive()))
                return;
        }
        // Taken after the block above has left Ben's scope and before anything of the AR switch
        // happens; Report measures against these two poses.
        m_adaBefore = ExperienceRoot(ada);
        m_benBefore = ExperienceRoot(ben);
        next(Stage::Menu);
        return;
    }
    auto scope = ben.runtime().Enter();
    // Can be null while no ARSupport exists, so each stage that uses it tests it first.
    Zorvik::ARSupport* ar = Zorvik::ARSupport::exists() ? Zorvik::ARSupport::instance() : nullptr;
    // A bubble by its label, as he looks at it on his view (his head turned to
    // it while it draws off the view); after a while a line says what shows.
    const auto select = [&](const std::string& label, const char* where) {
        if (UserInput::SelectOnScreen(label, Zorvik::SupportedControls::Gaze)) return true;
        // The equality makes this print once per stage, at round 600, and only if the label is not
        // showing at all.
        if (!UserInput::Labelled(label) && m_frames == kSayWhere_frames)
            std::printf("  Ben's %s shows no \"%s\" to select: %s\n", where, label.c_str(), UserInput::ShownLabels().c_str());
        return false;
    };
    switch (m_stage) {
        case Stage::Menu:
            // His menu by its ball, OPTIONS by its label.
            if (!m_ball.Open()) break;
            if (select(UserInput::Text(Zorvik::LocalizedStrings::Menu_OptionsBubble), "main menu")) next(Stage::Options);
            break;
        case Stage::Options:
            // The options' reality switch, by what it says.
            if (select(kSwitchReality, "options")) next(Stage::MenuOpening);
            break;
        case Stage::MenuOpening: {
            // The reality menu's AR choice, by its label among the menu's own bubbles.
            if (!RealityMenu()) break;
            Zorvik::BubbleNode2* choice = nullptr;
            std::string offers;
            // Other menus may have bubbles on the screen too, so only those under a
            // DynamicRealityMenu are considered. Their labels are gathered as "[A] [B]" for the
            // line printed when the choice is missing.
            for (const auto& [label, bubble] : UserInput::ShownBubbles()) {
                if (!bubble->gameObject()->GetComponentInParent<Zorvik::DynamicRealityMenu>(true)) continue;
                offers += (offers.empty() ? "[" : " [") + label + "]";
                if (label == Zorvik::DynamicRealityMenu::c_ar_icon_text) choice = bubble;
            }
            if (UserInput::PressOnScreen(choice, Zorvik::SupportedControls::Gaze)) {
                // Looking for the choice may have turned his head. It goes back to the origin,
                // facing ahead, before the floor is placed ahead of him.
                Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
                next(Stage::Switching);
            } else if (!choice && !UserInput::LookFor(Zorvik::DynamicRealityMenu::c_ar_icon_text) &&
                       m_frames == kSayWhere_frames) {
                std::printf("  Ben's reality menu shows no \"%s\" to select: %s\n", Zorvik::DynamicRealityMenu::c_ar_icon_text,
                            offers.empty() ? "none of its bubbles" : offers.c_str());
            }
            break;
        }
        case Stage::Switching:
            // The surface is added only once the reality has changed and the start-up is open, so
            // the later stages find it during the start-up.
            if (Zorvik::ZorvikDynamicReality::CurrentReality() == Reality::Augmented && Zorvik::ARStartup::Open() && ar) {
                m_milestones.Reach(kSwitched, ben.runtime().clock_s(),
                                   std::string("reality ") + Zorvik::ZorvikDynamicReality::NameOf(Reality::Augmented) +
                                       ", ARStartup open, the Library at CurrentScale " +
                                       std::to_string(ar->SceneController()->CurrentScale));
                Engine::DetectedPlane floor;
                floor.CenterPose.position = kFloorAhead;
                floor.ExtentX = 2;
                floor.ExtentZ = 2;
                floor.NativeHandle = 1;
                Engine::ARScript::Current().AddPlane(floor);
                next(Stage::Surface);
            }
            break;
        case Stage::Surface: {
            // Shown and faded in before the tap.
            Zorvik::ARPlaneHandler* surface = ar ? ar->PlaneManager()->HandlerOf(kFloorId) : nullptr;
            Engine::Camera* camera = Zorvik::Head::exists() ? Zorvik::Head::instance()->MonoCamera() : nullptr;
            // The handler, its plane and the camera must all exist, and the tap comes no earlier
            // than round 60 of this stage.
            if (!surface || !surface->ARPlane || !camera || m_frames < 60) break;
            // The surface's world position is projected through his camera, so the finger lands
            // where the surface is drawn, whatever the screen size.
            const Engine::Vector3 p = camera->WorldToScreenPoint(surface->ARPlane->position());
            Engine::InputDevice& device = Engine::InputDevice::Instance();
            device.SetMousePosition(Engine::Vector3(p.x, p.y, 0));
            device.TouchDown(0, Engine::Vector2(p.x, p.y));
            next(Stage::Tapping);
            break;
        }
        case Stage::Tapping:
            // The finger goes down in one round, the next counts 1 and the one after counts 2 and
            // lifts it, so the touch is held over two frames.
            if (m_frames >= 2) {
                Engine::InputDevice::Instance().TouchUp(0);
                next(Stage::Placing);
            }
            break;
        case Stage::Placing: {
            Zorvik::ARSceneController* scene = ar ? ar->SceneController() : nullptr;
            // Waiting for the finish bubble as well as the alignment means the next stage has
            // something to select.
            if (!scene || !scene->AlignPlane || !scene->isSynced() || !ActiveBubble("AR_INTRO_DONE")) break;
            const Zorvik::AREnvironment* environment = scene->CurrentAREnvironment.get();
            m_milestones.Reach(kPlaced, ben.runtime().clock_s(),
                               "ARSceneController aligned and synced on surface " + std::string(kFloorId) +
                                   " at CurrentScale " + std::to_string(scene->CurrentScale) + " with the AR environment of " +
                                   (environment ? environment->gameObject()->scene().name() : std::string("no scene")) +
                                   ", the finish bubble \"AR_INTRO_DONE\" up");
            next(Stage::Finishing);
            break;
        }
        case Stage::Finishing:
            // The finish bubble, by its label.
            if (select(UserInput::Text(Zorvik::LocalizedStrings::Menu_Finished), "view")) next(Stage::Controls);
            break;
        case Stage::Controls:
            // The controls dialog, the first time: its OK where it shows.
            for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
                if (!d->isOpen() || !d->ButtonBubble(Zorvik::DialogButtons::OK)) continue;
                if (UserInput::AnswerOnScreen(d->text(), Zorvik::DialogButtons::OK)) next(Stage::Recorded);
                // Only the first open dialog with an OK button is tried each round. If the answer
                // does not go through, the stage stays and tries again next round.
                break;
            }
            break;
        case Stage::Recorded: {
            if (!Zorvik::ARStartup::Finished()) break;
            // This stage can repeat for many rounds while the backend catches up, so the flag
            // keeps the line to one printing.
            if (!m_finishedSeen) {
                m_finishedSeen = true;
                std::printf("[%7.2f s] Ben's start-up finished: \"ARModeSwitch\" %s in his profile\n",
                            ben.runtime().clock_s(),
                            Zorvik::Profile::exists() && Zorvik::Profile::instance()->HasCompleted("ARModeSwitch")
                                ? "completed"
                                : "not completed");
            }
            const auto profile = m_backend.Area<ZorvikTest::StandInProfiles>().Profile(ben.account());
            // The is_object test comes before value(), which throws on anything but an object. A
            // missing profile or entry simply reads as not recorded yet.
            const bool recorded = profile && profile->contains("completed") && (*profile)["completed"].is_object() &&
                                  (*profile)["completed"].value("ARModeSwitch", false);
            if (!recorded) break;
            m_milestones.Reach(kFinished, ben.runtime().clock_s(),
                               "ARStartup.Finished, \"ARModeSwitch\" completed in Ben's profile at the backend");
            next(Stage::Done);
            break;
        }
        // Waiting and Done never get here, as both return earlier in Step.
        default: break;
    }
}

void DemoAR::Report(DemoUser& ada, DemoUser& ben) {
    for (DemoUser* user : {&ada, &ben}) {
        const std::optional<Pose>& before = user == &ada ? m_adaBefore : m_benBefore;
        const std::optional<Pose> now = ExperienceRoot(*user);
        // The earlier pose is also missing when Step never got past Waiting, so "not found" can
        // mean that the AR part did not begin.
        if (!before || !now) {
            std::printf("  The Library's root in %s's runtime: not found\n", user->name().c_str());
            continue;
        }
        const float moved = Engine::Vector3::Distance(before->position, now->position);
        const float turned = Engine::Quaternion::Angle(before->rotation, now->rotation);
        // Allows for float rounding: under 0.1 mm and under 0.01 degrees counts as kept, so a
        // shift of 0.0002 m already reads as changed.
        const bool kept = moved < 1e-4f && turned < 1e-2f;
        std::printf("  The Library's root in %s's runtime: at %s, moved %.4f m and turned %.3f deg in AR (%s)\n",
                    user->name().c_str(), Format(now->position).c_str(), double(moved), double(turned),
                    kept ? "world pose kept" : "world pose changed");
    }
}

}  // namespace ZorvikDemo
