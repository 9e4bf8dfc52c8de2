/*
 * Cycles a shared camera position through four spectate points, with the host choosing and
 * spectators following. On the host, Update advances the position on a timer, recolours the marker
 * spheres and writes requestSpectatorPos, which is registered as a net sync field. A spectator's
 * Update compares that field with its own spectatePos and moves the head's demo camera when they
 * differ. Reset activates the object and builds the markers, and Close undoes the spectator's menu
 * change and deactivates it again.
 */
#include "net/sessions/Presentation.h"

#include "foundation/StrongRandom.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "xr/DemoCamera.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Presentation, "Zorvik.Presentation",
                          Engine::Field("cameraSwitchTime", &Zorvik::Presentation::cameraSwitchTime),
                          Engine::Field("spectatePos", &Zorvik::Presentation::spectatePos),
                          Engine::Field("requestSpectatorPos", &Zorvik::Presentation::requestSpectatorPos),
                          Engine::Field("sphereTemplate", &Zorvik::Presentation::sphereTemplate));
ZORVIK_NET_SYNC_FIELDS(Zorvik::Presentation, "Presentation",
                       Zorvik::NetSync("requestSpectatorPos", &Zorvik::Presentation::requestSpectatorPos));

namespace Zorvik {

namespace {
constexpr int kPointCount = 4;
}

// The host steps before it shows a point, so a start value of 2 makes point 3 the first one shown.
Presentation::Presentation() : spectatePos(StrongRandom::GetInt(kPointCount)) {}

void Presentation::Update() {
    if (ExperienceSession::GetIsSpectator()) {
        // Runs once on entering spectating; hidmenu records that the menu ball was hidden here, so
        // Close restores it only in that case.
        if (!isSpectating) {
            SessionUI::SetMenuBallHidden(true);
            hidmenu = true;
            EnableSpheres(false);
            isSpectating = true;
        }
        if (requestSpectatorPos != spectatePos) {
            spectatePos = requestSpectatorPos;
            if (DemoCamera* camera = DemoCamera::OfHead()) camera->SetManualSpectatePosition(spectatePos);
        }
        return;
    }
    // A client that is neither host nor spectator switches the object off, and Reset refuses to
    // reactivate it until one of those roles holds.
    if (!ExperienceSession::GetIsHost()) {
        EnableSpheres(false);
        gameObject()->SetActive(false);
        return;
    }
    const float now = static_cast<float>(Engine::Time::time());
    if (now > endTime) {
        // Counted from the current frame, not the old deadline: with a 10 s interval and a
        // deadline of 20, a frame at 20.4 sets 30.4, so a long stall causes one switch, not a
        // burst.
        endTime = now + cameraSwitchTime;
        // 1, 2, 3, 4, 1, ...: a start value outside 1..4 (scene data) joins the
        // walk at 1 instead of counting up past the last point for ever.
        spectatePos = (spectatePos >= 1 && spectatePos < kPointCount) ? spectatePos + 1 : 1;
        SetSphereColours(DemoCamera::SpectatePoint(spectatePos));
        requestSpectatorPos = spectatePos;
    }
}

void Presentation::Reset() {
    if (!ExperienceSession::GetIsSpectator() && !ExperienceSession::GetIsHost()) return;
    gameObject()->SetActive(true);
    for (int pos = 1; pos <= kPointCount; ++pos)
        if (Engine::GameObject* point = DemoCamera::SpectatePoint(pos)) CreateSphereForSpectatePoint(point);
    // Each creation turns its marker green and the one before red, so after point 4 only that one
    // is green; the null call turns it red too.
    SetSphereColours(nullptr);
}

void Presentation::CreateSphereForSpectatePoint(Engine::GameObject* point) {
    if (!point) return;
    if (!sphereTemplate) {
        Engine::Debug::LogWarning("Presentation: no sphere template set, no sphere for " + QualifiedName(point));
        return;
    }
    Engine::GameObject* sphere = Engine::Instantiate(*sphereTemplate, point->transform());
    if (!sphere) return;
    sphere->transform()->SetLocalPosition(Engine::Vector3::zero);
    SetSphereColours(point);
}

void Presentation::SetSphereColours(Engine::GameObject* newPoint) {
    oldSphere = newSphere;
    if (Engine::MeshRenderer* previous = oldSphere.get()) previous->material().SetColor(kColourProperty, Engine::Color::red);
    // With no new point newSphere keeps its value, so the next call just paints the same marker
    // red again.
    if (!newPoint) return;
    Engine::MeshRenderer* current = newPoint->GetComponentInChildren<Engine::MeshRenderer>();
    newSphere = Engine::Ref<Engine::MeshRenderer>(current);
    if (current) current->material().SetColor(kColourProperty, Engine::Color::green);
}

void Presentation::EnableSpheres(bool active) {
    // Toggles the spectate points themselves; the marker spheres are their children and follow.
    for (int pos = 1; pos <= kPointCount; ++pos) EnableSphere(DemoCamera::SpectatePoint(pos), active);
}

void Presentation::EnableSphere(Engine::GameObject* sphere, bool active) {
    if (sphere) sphere->SetActive(active);
}

void Presentation::Close() {
    if (hidmenu) {
        SessionUI::SetMenuBallHidden(false);
        hidmenu = false;
    }
    EnableSpheres(false);
    if (DemoCamera* camera = DemoCamera::OfHead()) camera->ManualCameraSwitch(false);
    gameObject()->SetActive(false);
}

}  // namespace Zorvik
