/*
 * Runs the menu for placing the AR scene: while it is up the detected planes are shown, the
 * raycaster works in Auto mode and each reported plane hit moves the scene to that plane.
 * CreateARAdjustmentMenu sets this up, and onExitARAdjustmentMenu undoes it and destroys the
 * component, whose OnDestroy clears the open flag. That flag is shared by all instances through a
 * runtime service, so a second menu is refused and other code can ask Open(). Further methods
 * place test avatars and step through the planes for debugging.
 */
#include "ar/ARAdjustmentMenu.h"

#include <charconv>
#include <memory>
#include <vector>

#include "ar/ARPlane.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARPlaneManager.h"
#include "ar/ARRaycaster.h"
#include "ar/ARSceneController.h"
#include "ar/ARSupport.h"
#include "avatar/live/AvatarSpawner.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "menus/SystemBubbleMenu.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/VRBox.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARAdjustmentMenu, "Zorvik.ARAdjustmentMenu",
                          Engine::Field("m_ui", &Zorvik::ARAdjustmentMenu::m_ui),
                          Engine::Field("m_seat_counter", &Zorvik::ARAdjustmentMenu::m_seat_counter),
                          Engine::Field("m_plane_index", &Zorvik::ARAdjustmentMenu::m_plane_index));

namespace Zorvik {

namespace {
ARAdjustmentMenu::State& StateOf() { return Engine::Runtime::Get().Service<ARAdjustmentMenu::State>(); }

// Null without ARSupport. It is looked up on each use and not stored, and both users check it.
ARRaycaster* Raycaster() { return ARSupport::exists() ? ARSupport::instance()->ARRaycaster() : nullptr; }

void SetRaycasterMode(ARRaycaster::Mode mode) {
    if (ARRaycaster* caster = Raycaster()) caster->m_mode = mode;
}

void ShowPlanes(bool show) {
    if (ARSupport::exists()) ARSupport::instance()->showARPlanes(show);
}

// Collects the handlers anew on each call, since planes can come and go; the pointers are meant
// for immediate use only. Any missing link on the way gives an empty list.
std::vector<ARPlaneHandler*> PlaneVisuals() {
    if (!ARSupport::exists()) return {};
    ARPlaneManager* manager = ARSupport::instance()->PlaneManager();
    Engine::Transform* wrapper = manager ? manager->ARPlaneWrapper() : nullptr;
    if (!wrapper) return {};
    return wrapper->gameObject()->GetComponentsInChildren<ARPlaneHandler>(true);
}
}  // namespace

bool ARAdjustmentMenu::Open() { return StateOf().open; }

void ARAdjustmentMenu::SetOpen(bool open) { StateOf().open = open; }

// Both refusals return before the flag, the planes or the raycaster are touched, so a refused call
// leaves the running menu undisturbed.
void ARAdjustmentMenu::CreateARAdjustmentMenu(NodeUI* ui) {
    m_ui = Engine::Ref<NodeUI>(ui);
    if (!m_ui) {
        Engine::Debug::LogError("UI is null, can't spawn adjustment Menu!");
        return;
    }
    if (Open()) {
        Engine::Debug::LogError("Adjustment menu already open!");
        return;
    }
    SetOpen(true);
    m_opened = true;
    ShowPlanes(true);
    SetRaycasterMode(ARRaycaster::Mode::Auto);
    listenToHits(true);

    if (BackAndClose::exists()) {
        Engine::Ref<ARAdjustmentMenu> self(this);
        // One handler serves both back and close. The Ref guards against the menu being gone by
        // then; the main menu is shown in either case.
        auto leave = [self](BubbleNode2*) {
            if (self) self->onExitARAdjustmentMenu();
            SystemBubbleMenu::ShowMainMenu();
        };
        BackAndClose::instance()->Show(leave, leave, nullptr, std::nullopt);
    }

    // The old graph is cleared before the tip box is created, so the clearing can't take the new
    // box with it.
    destroyAllBubbles();
    m_tip_box = Engine::Ref<VRBox>(m_ui->CreateBox("TipBox", Engine::Vector2(0, -310), Engine::Vector2(400, 100),
                                                   DialogButtons::none, -1, false));
    if (m_tip_box) m_tip_box->SetText(c_how_to_tip);
}

void ARAdjustmentMenu::destroyAllBubbles() {
    if (m_ui) m_ui->DestroyGraph();
}

// m_listening mirrors the subscription, which keeps the handler from being added twice and makes a
// second removal harmless: the exit path calls this with false, and OnDestroy's later call returns
// on the first line.
void ARAdjustmentMenu::listenToHits(bool listen) {
    if (listen == m_listening) return;
    ARRaycaster* caster = Raycaster();
    // Without a raycaster nothing is subscribed, and recording false lets a later call try again.
    if (!caster) {
        m_listening = false;
        return;
    }
    // Removal below passes a newly made handler, so it counts on two handlers for the same object
    // and method matching.
    m_listening = listen;
    if (listen)
        caster->NewARPlaneHitCallback.Add(MakeHandler(this, &ARAdjustmentMenu::onHitARPlane));
    else
        caster->NewARPlaneHitCallback.Remove(MakeHandler(this, &ARAdjustmentMenu::onHitARPlane));
}

void ARAdjustmentMenu::onHitARPlane(std::shared_ptr<ARPlane> new_plane) {
    if (!new_plane || !ARSupport::exists()) return;
    if (ARSceneController* scene = ARSupport::instance()->SceneController())
        scene->syncSceneToARPlane(std::move(new_plane), false);
}

// The open flag is not cleared here but in OnDestroy, so Open() stays true until the component is
// really destroyed.
void ARAdjustmentMenu::onExitARAdjustmentMenu() {
    ShowPlanes(false);
    SetRaycasterMode(ARRaycaster::Mode::Manual);
    listenToHits(false);
    destroyAllBubbles();
    Engine::Debug::Log("closing Adjustment menu...");
    Engine::Object::Destroy(this);
}

// Unsubscribes here too, for a menu that is destroyed without its exit handler having run; the
// raycaster would otherwise keep a handler to a dead object.
void ARAdjustmentMenu::OnDestroy() {
    listenToHits(false);
    // Only the menu that is up clears the flag; a refused second one leaves it.
    if (m_opened) SetOpen(false);
    m_opened = false;
}

void ARAdjustmentMenu::spawnDevBubbles() {
    if (!m_ui) return;
    struct DevBubble {
        const char* name;
        const char* title;
        float x;
        void (ARAdjustmentMenu::*action)();
    };
    // One row per bubble. The x values lie 100 apart and all share the height 205, so a new bubble
    // needs only a free x and a member function without arguments.
    static constexpr DevBubble kBubbles[] = {
        {"SpawnAvatar", "Add\nAvatar", -450, &ARAdjustmentMenu::spawnTestAvatar},
        {"Next", "Next\nPlane", -250, &ARAdjustmentMenu::nextPlane},
        {"Prev", "Prev\nPlane", -350, &ARAdjustmentMenu::prevPlane},
    };
    Engine::Ref<ARAdjustmentMenu> self(this);
    for (const DevBubble& d : kBubbles) {
        BubbleNode2* b = m_ui->CreateIsolated(BubbleType::Select, d.name, Engine::Vector2(d.x, 205));
        if (!b) continue;
        b->SetTitleText(d.title);
        // The member pointer is copied for the lambda, which runs long after the loop variable is
        // gone.
        auto action = d.action;
        b->SetAction([self, action](BubbleNode2*) {
            if (self) (self.get()->*action)();
        });
    }
}

void ARAdjustmentMenu::spawnTestAvatar() {
    NetBehaviourAvatar* found = Engine::Object::FindObjectOfType<NetBehaviourAvatar>();
    AvatarSpawner* spawner = AvatarSpawner::instance();
    if (!found || !spawner || !NetObjects::exists()) {
        Engine::Debug::LogError("No avatar or avatar spawner to copy a test avatar from");
        return;
    }
    // Picks the next seat but steps over the one the found avatar uses. With the counter at 2 and
    // that avatar in seat 2, the clone gets seat 3 and the counter becomes 4; with the avatar
    // elsewhere it gets 2 and the counter becomes 3.
    int index = m_seat_counter;
    if (index == found->m_mySeatingIndex) ++index;
    m_seat_counter = index + 1;

    Engine::Vector3 position;
    Engine::Quaternion rotation = Engine::Quaternion::identity;
    // A seat without a spawn point keeps the default position and the identity rotation, so the
    // clone is still requested.
    if (Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(index)) {
        position = spawn->position();
        rotation = spawn->rotation();
    }
    std::shared_ptr<Engine::Template> prefab;
    // The sign is tested before the cast, because a negative AvatarType would become a huge index.
    // Out of range, the prefab stays null and is passed on that way.
    if (spawner->AvatarType >= 0 && static_cast<std::size_t>(spawner->AvatarType) < spawner->avatars.size())
        prefab = spawner->avatars[static_cast<std::size_t>(spawner->AvatarType)];
    Engine::GameObject* clone =
        NetObjects::instance()->DebugSpawnLocalRemoteClone(prefab, found->gameObject(), position, rotation);
    if (clone) clone->transform()->SetParent(spawner->transform(), true);
}

void ARAdjustmentMenu::nextPlane() {
    ++m_plane_index;
    // Wraps past the end: with three planes, index 2 goes to 0. The test is >=, so an index left
    // too high after planes vanished also returns to 0.
    if (m_plane_index >= planeVisualCount()) m_plane_index = 0;
    updatePlaneBox();
}

void ARAdjustmentMenu::prevPlane() {
    --m_plane_index;
    // Wraps to the last plane. With no planes this gives -1, which updatePlaneBox accepts as
    // nothing to show.
    if (m_plane_index < 0) m_plane_index = planeVisualCount() - 1;
    updatePlaneBox();
}

int ARAdjustmentMenu::planeVisualCount() { return static_cast<int>(PlaneVisuals().size()); }

std::string ARAdjustmentMenu::Vector3AsString(const Engine::Vector3& v) {
    auto number = [](float f) {
        char buf[32];
        // Without a precision argument to_chars writes the shortest text that reads back as the
        // same float and ignores the locale, so (1, 0.5, -2) becomes "x:1 y:0.5 z:-2".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
        return ec == std::errc() ? std::string(buf, end) : std::string("0");
    };
    return "x:" + number(v.x) + " y:" + number(v.y) + " z:" + number(v.z);
}

void ARAdjustmentMenu::updatePlaneBox() {
    if (!m_plane_box) return;
    const std::vector<ARPlaneHandler*> visuals = PlaneVisuals();
    const int count = static_cast<int>(visuals.size());
    std::string text = "Plane Count: " + std::to_string(count);
    Engine::Transform* shown = nullptr;
    // The index can be out of range when there are no planes or fewer than before, so it is
    // checked against the list just fetched, not an earlier count.
    if (m_plane_index >= 0 && m_plane_index < count) {
        shown = visuals[static_cast<std::size_t>(m_plane_index)]->transform();
        text += "\nPlane " + std::to_string(m_plane_index) + ": " + Vector3AsString(shown->position());
        text += "\n - Scale: " + Vector3AsString(shown->localScale());
    } else {
        text += "\n - ";
    }
    Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
    // Without a camera the default position and the +z direction stand in, so the text keeps its
    // layout.
    const Engine::Vector3 camPos = camera ? camera->transform()->position() : Engine::Vector3();
    const Engine::Vector3 camFwd = camera ? camera->transform()->forward() : Engine::Vector3(0, 0, 1);
    text += "\nCamera Pos: " + Vector3AsString(camPos);
    text += "\nCamera Fwd: " + Vector3AsString(camFwd);
    // A unit vector from the camera to the plane: a camera at (0, 1, 0) and a plane at (0, 1, 2)
    // give x:0 y:0 z:1.
    if (shown)
        text += "\nDirection " + Vector3AsString((shown->position() - camPos).normalized());
    else
        text += "\n - ";
    m_plane_box->SetText(text);
}

}  // namespace Zorvik
