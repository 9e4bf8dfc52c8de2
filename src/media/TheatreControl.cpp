/*
 * Switches scene objects, light probes and seat colliders when a theatre changes between flat and
 * 360 viewing. Screens and lighting are switched by separate calls, EnableMesh and
 * EnableFakeLighting, and both write the probes' IgnoreBaseBake flag, so the later call decides
 * it. Turning the flat mesh on also opens the other seats for selection.
 */
#include "media/TheatreControl.h"

#include "facts/MediaSources.h"
#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "media/VideoCarousel.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/physics/BoxCollider.h"

using Zorvik::TheatreControl;
ZORVIK_REGISTER_COMPONENT(TheatreControl, "Zorvik.TheatreControl",
                          Engine::Field("dynamicprobes", &TheatreControl::dynamicprobes),
                          Engine::Field("ambientDuring360", &TheatreControl::ambientDuring360),
                          Engine::Field("Lights_FlatScreen", &TheatreControl::Lights_FlatScreen),
                          Engine::Field("Lights_360Screen", &TheatreControl::Lights_360Screen),
                          Engine::Field("Mesh_Flat", &TheatreControl::Mesh_Flat),
                          Engine::Field("Mesh_360", &TheatreControl::Mesh_360),
                          Engine::Field("screenOverride_360", &TheatreControl::screenOverride_360),
                          Engine::Field("screenOverride_Flat", &TheatreControl::screenOverride_Flat),
                          Engine::Field("videoCarousel", &TheatreControl::videoCarousel));

namespace Zorvik {

namespace {
void SetActiveIfSet(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (Engine::GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

template <class F>
void TheatreControl::ForEachProbe(F&& f) {
    // Empty references in the list are skipped, so the callback can rely on a live probe.
    for (const auto& probe : dynamicprobes)
        if (DynamicLightProbeLayers* p = probe.get()) f(*p);
}

void TheatreControl::Wake() {
    Singleton<TheatreControl>::Wake();
    // The scene begins with both light sets and the 360 mesh off, whatever state they were saved
    // in; Mesh_Flat is left as the scene has it.
    SetActiveIfSet(Lights_FlatScreen, false);
    SetActiveIfSet(Lights_360Screen, false);
    SetActiveIfSet(Mesh_360, false);
}

// Acts on one mesh only: changing from flat to 360 takes a call to disable the one and another to
// enable the other. Enabling a mesh also hides the override screen of the opposite mode.
void TheatreControl::EnableMesh(bool enable, bool is360) {
    if (is360) {
        SetActiveIfSet(Mesh_360, enable);
        if (enable) SetActiveIfSet(screenOverride_Flat, false);
        return;
    }
    SetActiveIfSet(Mesh_Flat, enable);
    if (!enable) return;
    // Undoes the flag that 360 lighting sets, so the probes use their base bake again for the flat
    // screen.
    ForEachProbe([](DynamicLightProbeLayers& p) { p.IgnoreBaseBake = false; });
    SetActiveIfSet(screenOverride_360, false);
    EnableSeatMenus();
}

void TheatreControl::EnableFakeLighting(bool enable, bool is360) {
    Engine::Debug::Log(std::string("TheatreControl.EnableFakeLighting enable ") + (enable ? "true" : "false") +
                       " is360 " + (is360 ? "true" : "false"));
    if (enable && is360) {
        const float ambient = ambientDuring360;
        // In 360 the probes drop the base bake and take their ambient level from ambientDuring360
        // instead.
        ForEachProbe([ambient](DynamicLightProbeLayers& p) {
            p.liveAmbientIntensity = ambient;
            p.IgnoreBaseBake = true;
        });
        SetActiveIfSet(Lights_360Screen, true);
        SetActiveIfSet(Lights_FlatScreen, false);
    } else if (enable) {
        // IgnoreBaseBake is not touched here; EnableMesh(true, false) or switching the lighting
        // off clears it.
        ForEachProbe([](DynamicLightProbeLayers& p) { p.liveAmbientIntensity = 0; });
        SetActiveIfSet(Lights_FlatScreen, true);
    } else {
        // The probes are reset for either mode, but only the light set named by is360 goes dark.
        ForEachProbe([](DynamicLightProbeLayers& p) {
            p.IgnoreBaseBake = false;
            p.liveAmbientIntensity = 0;
        });
        SetActiveIfSet(is360 ? Lights_360Screen : Lights_FlatScreen, false);
    }
}

void TheatreControl::EnableSeatMenus() {
    const std::vector<Engine::Transform*> centres = MediaSources::SpawnPointCentres();
    if (centres.empty()) return;
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    // Without a local avatar this is -1, which matches no seat, so no seat is skipped as the
    // user's own.
    const int own = local ? local->m_mySeatingIndex : -1;
    // Bounded by both counts: six centres give seats 0 to 3, three centres give seats 0 to 2. With
    // own seat 2 and four centres, seats 0, 1 and 3 are enabled, and the collider of seat 2 keeps
    // its state.
    for (int seat = 0; seat < kSeatCount && seat < static_cast<int>(centres.size()); ++seat) {
        if (seat == own) continue;
        Engine::Transform* centre = centres[static_cast<std::size_t>(seat)];
        if (!centre) continue;
        if (auto* box = centre->gameObject()->GetComponent<Engine::BoxCollider>()) box->enabled = true;
    }
}

void TheatreControl::HideAllScreens() {
    // Only the override screens go; Mesh_Flat and Mesh_360 stay as they are.
    SetActiveIfSet(screenOverride_360, false);
    SetActiveIfSet(screenOverride_Flat, false);
}

}  // namespace Zorvik
