#pragma once
// The single "Browse Videos" bubble that floats in front of the user in a
// theatre and opens the movie grid. Placed per view: in VR at the origin of
// its canvas, in the magic window at monoPos, in AR at ARButtonPosition;
// after each experience load its canvas is lowered in VR, and in "TalkShow"
// a spectator's button sits lower and a member's sits to the side, turned.
// Hides while another menu is open and comes back after.

#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
struct PostLoadExperience;
struct ViewModeChanged;

class MovieButton : public Singleton<MovieButton> {
public:
    static constexpr const char* kBubbleName = "MovieButton";
    static constexpr const char* kLabel = "Browse Videos";
    static constexpr const char* kTalkShow = "TalkShow";

    // --- scene data ---
    std::shared_ptr<Engine::Sprite> selectIcon;
    Engine::Color selectColor{1, 1, 1, 1};
    Engine::Vector3 stereoRot{0, -30, 0};
    Engine::Vector3 monoPos{0, -180, 0};
    Engine::Vector3 monoRot{0, 0, 0};
    Engine::Vector3 ARButtonPosition{0, 0, 0};
    Engine::Vector3 buttonAnchorValues{0.1f, 0.15f, 0};

    // --- state ---
    Engine::Ref<Engine::GameObject> bubbles;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<BubbleNode2> select;
    bool shouldshow = false;
    bool shouldRotate = false;

    static void Enable(bool enable);
    void HideSelector();
    void SetButtonPosition();
    void FixPositionInFrontOfAvatar();
    void UpdateMonoStereo();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<MovieButton>& f);

protected:
    void Teardown() override;

private:
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnSelected();
    bool m_subscribed = false;
};

}  // namespace Zorvik
