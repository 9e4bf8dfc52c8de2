/*
 * Holds three independent helpers: a tap target that registers with the interaction controller, a
 * per-frame text and rotation readout, and a one-time switch-off of named scene objects. Each
 * tests the singletons, references or lookups it needs and skips that work when they are absent.
 */
#include "experiences/scene/DeveloperReadouts.h"

#include <string>

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "ui/input/InteractionController.h"
#include "ui/input/TwistSelect.h"

using namespace Zorvik;

ZORVIK_REGISTER_COMPONENT(Spiderlook, "Zorvik.Spiderlook");
ZORVIK_REGISTER_COMPONENT(RollGauge, "Zorvik.RollGauge", Engine::Field("local", &RollGauge::local),
                          Engine::Field("world", &RollGauge::world), Engine::Field("gauge", &RollGauge::gauge));
ZORVIK_REGISTER_COMPONENT(ArcticPerformanceDebug, "Zorvik.ArcticPerformanceDebug");

namespace Zorvik {

void Spiderlook::Start() {
    active = false;
    // Registration is tried once, here, and needs the controller to exist by now.
    if (InteractionController::exists()) InteractionController::instance()->RegisterObject(gameObject(), this);
}

void Spiderlook::OnTap() { Engine::Debug::Log("Pressed"); }

namespace {
const char* StateName(TwistSelect::State s) {
    switch (s) {
        case TwistSelect::State::Neutral: return "Neutral";
        case TwistSelect::State::Twisting: return "Twisting";
        case TwistSelect::State::Twisted: return "Twisted";
    }
    // Reached only by a value outside the three enumerators, so the gauge still gets a printable
    // string.
    return "?";
}
}  // namespace

void RollGauge::Update() {
    if (gauge && TwistSelect::exists()) {
        const TwistSelect* twist = TwistSelect::instance();
        // The cast cuts towards zero: a roll of -12.7 while twisting reads "-12/Twisting".
        gauge->text = std::to_string(static_cast<int>(twist->roll)) + "/" + StateName(twist->state);
    }
    if (local && world) {
        Engine::Vector3 e = local->transform()->eulerAngles();
        // Angles of (10, 20, 30) on the one object become (10, 20, -30) on the other.
        e.z = -e.z;
        world->transform()->SetEulerAngles(e);
    }
}

void ArcticPerformanceDebug::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void ArcticPerformanceDebug::Start() {
    // A name that is not found is skipped and the rest are still switched off.
    for (const char* name : kCostlyObjects)
        if (Engine::GameObject* go = Engine::GameObject::Find(name)) go->SetActive(false);
}

}  // namespace Zorvik
