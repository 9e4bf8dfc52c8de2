/*
 * Turns a steady gaze at one control into a pointer submit. OnEnable finds the control by walking
 * up from its own object, and Update walks up the same way from what the gaze pointer looks at, so
 * gazing at a child of the control counts too. The timestamp selectStart carries the dwell between
 * frames, with 0 meaning that none is running.
 */
#include "ui/input/GazeTimer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/input/GazeInputModule.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GazeTimer, "Zorvik.GazeTimer");

namespace Zorvik {

namespace {
// The selectable control on the object or the nearest one above it.
Engine::Selectable* ControlOf(Engine::GameObject* go) {
    for (Engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<Engine::Selectable>()) return s;
    return nullptr;
}
}  // namespace

void GazeTimer::OnEnable() {
    selectable = Engine::Ref<Engine::Selectable>(ControlOf(gameObject()));
    text = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
    Reset();
}

void GazeTimer::Reset() {
    if (Engine::Text* label = text.get()) label->text.clear();
    selectStart = 0;
}

void GazeTimer::Update() {
    Engine::Selectable* control = selectable.get();
    GazeInputModule* gaze = GazeInputModule::exists() ? GazeInputModule::instance() : nullptr;
    const bool over = control && control->IsInteractable() && gaze && gaze->lookingAt() &&
                      ControlOf(gaze->lookingAt()) == control;
    if (!over) {
        if (selectStart != 0 || !control || !control->IsInteractable()) Reset();
        return;
    }
    const float now = static_cast<float>(Engine::Time::time());
    if (selectStart == 0) {
        selectStart = now;
        return;
    }
    const float elapsed = now - selectStart;
    if (elapsed <= PRE_COUNTDOWN_SECS) return;
    // Rounds the time left up to whole seconds: 1.2 s of gaze gives ceil(2.8) = 3, 3.5 s gives 1
    // and 4 s gives 0. The clamp turns a late frame, say 5.5 s with ceil(-1.5) = -1, into 0 so
    // that it still submits.
    const int n = std::max(0, static_cast<int>(std::ceil(PRE_COUNTDOWN_SECS + COUNTDOWN_SECS - elapsed)));
    if (n != 0) {
        if (Engine::Text* label = text.get()) label->text = "Selecting in " + std::to_string(n) + " seconds...";
        return;
    }
    Reset();
    gaze->submitted = true;
}

}  // namespace Zorvik
