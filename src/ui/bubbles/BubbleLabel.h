#pragma once
// A free-standing label (text, icon, outline, background) that a menu puts
// under a bubble's scaler at an angle from its centre. Its icon can flash:
// the alpha runs up and down between 0 and 1 with one-second ramps of wall
// clock time, whatever the game's time scale.

#include <chrono>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"

namespace Engine {
class GameObject;
class HorizontalLayoutGroup;
class Image;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class BubbleLabel : public BaseComponent {
public:
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Image> outline;
    std::shared_ptr<Engine::Sprite> thickoutline;
    Engine::Ref<Engine::Image> labelIcon;
    Engine::Ref<Engine::Text> label;
    Engine::Ref<Engine::GameObject> outlineObj;
    float angleToParent = 0;
    float OverlapDistance = 60;
    Engine::Vector2 isolatedPosition;
    Engine::Ref<BubbleNode2> parentnode;
    bool flashyicon = false;
    Engine::Ref<Engine::HorizontalLayoutGroup> group;
    std::chrono::system_clock::time_point lastTime{};
    // Flash phase in milliseconds, 0 to 1000 (not clamped at the turns).
    float tick = 0;
    // The phase is rising.
    bool fade = false;

    void InitLabel(BubbleNode2* parent, float angle, float overlap);
    void MakeItFlash(bool flash) { flashyicon = flash; }
    void SetThickOutline();
    void SetMinimalPadding();
    void DisableLabel();
    void SetOutlineColour(const Engine::Color& colour);
    void SetBackgroundColour(const Engine::Color& colour);
    void SetIcon(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetIcon(const std::shared_ptr<Engine::Sprite>& sprite, const Engine::Color& colour);
    // None hides the text.
    void SetText(const std::string* text);
    void SetText(const std::string& text) { SetText(&text); }

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<BubbleLabel>& f);

private:
    void Place();
    void SetPadding(int leftAndRight);
    Engine::HorizontalLayoutGroup* Group();
};

}  // namespace Zorvik
