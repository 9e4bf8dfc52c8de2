#pragma once
// The host's "Begin Show" button for the scene's timeline show: made on
// the host once onboarding is done, between shows, and hidden while the
// system menu is open; removed while a show plays, back one frame after it
// ends. Members never get it. Selecting it starts the show in 0.5 s.

#include <memory>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Sprite;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class TimelineSync;
struct PostLoadExperience;
struct ViewModeChanged;

class StartShow : public BaseComponent {
public:
    static constexpr const char* kLabel = "Begin Show";
    static constexpr const char* kBubbleName = "GALLERY360";
    static constexpr const char* kTemplate = "BubbleMenu";

    std::shared_ptr<Engine::Sprite> selectIcon;
    Engine::Color selectColor = Engine::Color(1, 1, 1, 1);
    Engine::Vector3 stereoRot = Engine::Vector3(0, -30, 0);
    Engine::Vector3 monoPos = Engine::Vector3(0, -180, 0);
    Engine::Vector3 monoRot = Engine::Vector3(0, 0, 0);

    Engine::Ref<TimelineSync> timelineSync;
    Engine::Ref<Engine::GameObject> bubbles;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<BubbleNode2> select;
    bool HasPlayed = false;
    bool shouldRotate = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnExperienceParms(const void* sender, ExperienceLibrary::ExperienceParms& e);
    void UpdatePlacement();
    void RemoveButton();
    bool m_subscribed = false;
};

}  // namespace Zorvik
