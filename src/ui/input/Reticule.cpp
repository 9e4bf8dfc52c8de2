/*
 * Each Update() chooses a target depth and alpha, eases the current values towards them, and
 * writes the result to the transform and materials. The target comes from the physics ray or a
 * nearer gaze hit, and from a ball in view only when neither hit. wasOverBlocker records whether
 * this object holds a disable count on the shared interaction controller, and ReleaseBlocker() is
 * where that count is given back.
 */
#include "ui/input/Reticule.h"

#include <algorithm>
#include <optional>

#include "facts/MenuSources.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Reticule, "Zorvik.Reticule", Engine::Field("HitLayers", &Zorvik::Reticule::HitLayers),
                          Engine::Field("cursor", &Zorvik::Reticule::cursor),
                          Engine::Field("backdropRenderer", &Zorvik::Reticule::backdropRenderer),
                          Engine::Field("progressRenderer", &Zorvik::Reticule::progressRenderer),
                          Engine::Field("size", &Zorvik::Reticule::size),
                          Engine::Field("color", &Zorvik::Reticule::color));

namespace Zorvik {

void Reticule::SetDefaultDepth(float value) { defaultDepth = std::min(value, MAX_DEPTH); }

void Reticule::SetProgress(float value) {
    progressValue = value;
    // A positive value keeps the ring fading in for 0.1 s, so callers renew it each frame. Zero
    // leaves the timer to run out by itself.
    if (value > 0) progressTime = 0.1f;
}

Engine::MeshRenderer* Reticule::CursorRenderer() {
    // Looked up again on each call until the cursor yields a renderer, then cached.
    if (!m_cursorRenderer && cursor)
        m_cursorRenderer = Engine::Ref<Engine::MeshRenderer>(cursor->GetComponent<Engine::MeshRenderer>());
    return m_cursorRenderer.get();
}

void Reticule::Start() {
    // Replaces the initial 500, so a default depth set before Start is lost.
    SetDefaultDepth(5);
    CursorRenderer();
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &Reticule::OnViewModeChanged));
        m_subscribed = true;
    }
}

// The handler is removed in Teardown, not in OnDisable, so the event can still switch an inactive
// reticule back on.
void Reticule::OnViewModeChanged(const void*, ViewModeChanged&) { gameObject()->SetActive(!ZorvikDynamicReality::isMagicWindow()); }

void Reticule::ReleaseBlocker() {
    // Several exits call this, sometimes one after another. The flag limits them to one
    // EnableInput() per DisableInput(), so a count held by someone else is not given back.
    if (!wasOverBlocker) return;
    wasOverBlocker = false;
    InteractionController::EnableInput();
}

void Reticule::OnDisable() { ReleaseBlocker(); }

void Reticule::Teardown() {
    Singleton<Reticule>::Teardown();
    ReleaseBlocker();
    if (m_subscribed) {
        m_subscribed = false;
        EventHandlers::Remove(MakeHandler(this, &Reticule::OnViewModeChanged));
    }
}

void Reticule::Update() {
    Engine::MeshRenderer* dot = CursorRenderer();
    if (hidden || ZorvikDynamicReality::isMagicWindow()) {
        // The early return below skips the blocker check, so a held count has to be released here.
        ReleaseBlocker();
        if (dot) {
            Engine::Color c = dot->material().color();
            c.a = 0;
            dot->material().SetColor(c);
        }
        if (progressRenderer) progressRenderer->material().SetColor(Engine::Color(1, 1, 1, 0));
        if (backdropRenderer) backdropRenderer->material().SetColor(Engine::Color(0, 0, 0, 0));
        // currentDepth and currentAlpha are untouched, so the dot resumes from them when it shows
        // again.
        return;
    }

    Engine::Transform* parent = transform()->parent();
    if (!parent) parent = transform();
    float alphaTarget = 0;
    float distance = MAX_DEPTH;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(parent->position(), parent->forward(), hit, MAX_DEPTH, HitLayers)) {
        alphaTarget = 1;
        distance = hit.distance;
    }
    GazeInputModule* gaze = GazeInputModule::exists() ? GazeInputModule::instance() : nullptr;
    if (gaze) {
        // Only a strictly nearer gaze hit replaces the ray's: with a wall at 4 and a panel at 2.5,
        // the dot goes to 2.5.
        if (const auto d = gaze->distance(); d && *d < distance) {
            alphaTarget = 1;
            distance = *d;
        }
    }

    Engine::GameObject* looked = gaze ? gaze->lookingAt() : nullptr;
    const bool overBlocker = looked && looked->CompareTag(C_BLOCKER_TAG_NAME);
    // Acts on changes only, so consecutive frames over a blocker take a single count.
    if (overBlocker && !wasOverBlocker) {
        InteractionController::DisableInput();
        wasOverBlocker = true;
    } else if (!overBlocker && wasOverBlocker) {
        ReleaseBlocker();
    }

    if (alphaTarget == 0) {
        distance = MAX_DEPTH;
        if (std::optional<Engine::Vector3> ball = MenuSources::BallInView()) {
            alphaTarget = 1;
            distance = (*ball - parent->position()).magnitude();
        }
    }
    depth = std::min(distance, MAX_DEPTH);
    // The min above makes anything at or beyond the limit exactly MAX_DEPTH, so equality is a
    // dependable test for "nothing near". The dot then rests at the default depth instead of 500
    // units away.
    if (depth == MAX_DEPTH) depth = defaultDepth;

    // Closes 90% of the gap per frame: from 5 towards 10 it goes 9.5, then 9.95. Alpha closes
    // half: 0, 0.5, 0.75.
    currentDepth += (depth - currentDepth) * 0.9f;
    currentAlpha += (alphaTarget - currentAlpha) * 0.5f;

    transform()->SetPosition(parent->position() + parent->forward() * currentDepth);
    if (dot) dot->material().SetColor(Engine::Color(color.r, color.g, color.b, currentAlpha));
    // Scale grows with depth, so the dot covers the same angle: size 0.02 gives 0.1 at depth 5 and
    // 0.2 at depth 10.
    transform()->SetLocalScale(Engine::Vector3(currentDepth * size, currentDepth * size, 1));

    if (progressTime > 0) {
        // The ring needs about ten frames to appear and five to vanish, while its value shrinks by
        // a fifth per frame, from 1 to 0.8 to 0.64.
        progressTime -= static_cast<float>(Engine::Time::deltaTime());
        if (progressAlpha < 1) progressAlpha += 0.1f;
    } else {
        if (progressAlpha > 0) progressAlpha -= 0.2f;
        progressValue *= 0.8f;
    }
    // The steps can overshoot, as when 0.1 - 0.2 gives -0.1.
    progressAlpha = std::clamp(progressAlpha, 0.0f, 1.0f);
    if (progressRenderer) {
        progressRenderer->material().SetFloat("_Progress", progressValue);
        progressRenderer->material().SetColor(Engine::Color(1, 1, 1, progressAlpha));
    }
    if (backdropRenderer) backdropRenderer->material().SetColor(Engine::Color(0, 0, 0, progressAlpha * 0.5f));
}

}  // namespace Zorvik
