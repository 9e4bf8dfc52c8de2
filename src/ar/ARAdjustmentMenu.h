#pragma once
// The small bubble menu for moving the experience in AR after the start-up:
// while it is open the surfaces are shown and a tap on one moves the
// experience there through the scene placement; a tip says that a pinch
// changes the size (the pinch is the scene placement's own). Back and close
// leave the menu, destroy it and open the main menu.
//
// A caller adds the component and opens it with CreateARAdjustmentMenu,
// handing it the bubble factory. Whether a menu is open is kept per run and
// readable without a reference (Open()); the 360 photo view and the
// galleries keep their own UI away while it is.
//
// It also holds developer bubbles (a test avatar on the next free seat,
// stepping through the plane visuals) and a developer text box of plane
// data; no step of the menu creates them.
//
// Main thread only.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ARPlane;
class NodeUI;
class VRBox;

class ARAdjustmentMenu : public BaseComponent {
public:
    static constexpr const char* c_how_to_tip = "Tap to move the scene\nPinch to control it's size";

    struct State {
        bool open = false;
    };
    // The adjustment menu is up.
    static bool Open();
    static void SetOpen(bool open);

    Engine::Ref<NodeUI> m_ui;
    Engine::Ref<VRBox> m_tip_box;
    int m_seat_counter = 1;
    int m_plane_index = 0;
    // The developer text box; nothing creates it.
    Engine::Ref<VRBox> m_plane_box;

    // Opens the menu on ui; refused with an error without ui or while a menu is open.
    void CreateARAdjustmentMenu(NodeUI* ui);
    void destroyAllBubbles();

    // --- developer tools ---
    void spawnDevBubbles();
    // A local copy of the scene's avatar on the next free seat.
    void spawnTestAvatar();
    void nextPlane();
    void prevPlane();
    void updatePlaneBox();
    // The number of plane visuals under the plane registry's wrapper.
    static int planeVisualCount();
    static std::string Vector3AsString(const Engine::Vector3& v);

    void OnDestroy() override;

private:
    void onHitARPlane(std::shared_ptr<ARPlane> new_plane);
    void onExitARAdjustmentMenu();
    void listenToHits(bool listen);

    // This component opened the menu that is up.
    bool m_opened = false;
    bool m_listening = false;
};

}  // namespace Zorvik
