#pragma once
// Presentation mode: a hosted session run as a show for spectators. The host
// walks through the experience's four spectate points on a fixed rhythm and
// marks the current one with a green sphere (the one before turns red); a
// spectator hides the menu ball and puts its view where the host asks,
// through the head's demo camera. Any other member switches it off.
//
// A component of scene data; its sphere template is set there. How
// requestSpectatorPos reaches the spectators is the scene's field
// synchronisation, not this component's. Main thread only.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class Presentation : public BaseComponent {
public:
    Presentation();

    // Builds the spheres and switches the show on (host or spectator only).
    void Reset();
    // Ends presentation mode on this client.
    void Close();

    // The highlighted sphere turns red; with a point, its first mesh renderer
    // becomes the highlighted one and turns green.
    void SetSphereColours(Engine::GameObject* newPoint);
    void CreateSphereForSpectatePoint(Engine::GameObject* point);
    // Switches the spectate point objects (and so their spheres) on or off.
    void EnableSpheres(bool active);
    static void EnableSphere(Engine::GameObject* sphere, bool active);

    void Update() override;

    static constexpr const char* kColourProperty = "_Colour";

    float cameraSwitchTime = 10.0f;  // seconds between the host's switches
    float endTime = 0.0f;
    int spectatePos = 0;  // random 0..3 at construction
    int requestSpectatorPos = 0;
    Engine::Ref<Engine::MeshRenderer> oldSphere;
    Engine::Ref<Engine::MeshRenderer> newSphere;
    bool isSpectating = false;
    std::shared_ptr<Engine::Template> sphereTemplate;
    bool hidmenu = false;
};

}  // namespace Zorvik
