#pragma once
// The round image of a bubble: one of four sprites chosen by two looks
// (selectable or not, cut-out or solid), an alpha that also switches the
// image on and off, and whether it catches pointer rays.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"

namespace Engine {
class Image;
class Mask;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class Bubble2 : public BaseComponent {
public:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Mask> mask;
    std::shared_ptr<Engine::Sprite> solidParent;
    std::shared_ptr<Engine::Sprite> solidChild;
    std::shared_ptr<Engine::Sprite> cutoutParent;
    std::shared_ptr<Engine::Sprite> cutoutChild;
    bool selectable = false;
    bool cutout = false;
    bool isRaycastTarget = true;
    bool imageDisabled = false;
    bool allowSpriteUpdate = true;

    void OnEnable() override;

    // Takes the image of its own object; with a parent, moves that object under it.
    void InitImageComponent(Engine::Transform* parent = nullptr);
    // Shows the sprite of the two looks while allowed.
    void UpdateBubble();
    void SetSelectable(bool value);
    void SetCutout(bool value);
    void AllowSpriteOverride(bool allow) { allowSpriteUpdate = allow; }
    // A sprite the looks no longer change.
    void ManualSetImage(const std::shared_ptr<Engine::Sprite>& sprite);
    void ForceParentSprite();
    void Set(const Engine::Vector2& position, const Engine::Vector2& size, const Engine::Color& colour);
    void SetSize(const Engine::Vector2& size);
    // Unless disabled, the image is drawn exactly when alpha > 0.
    void SetAlpha(float alpha);
    float GetAlpha() const;
    void SetColor(const Engine::Color& colour);
    void DisableImage();
    void EnableImage();
    void setRaycastTarget(bool set);

    static void RegisterFields(Engine::ComponentFields<Bubble2>& f);

private:
    const std::shared_ptr<Engine::Sprite>& LookSprite() const;
};

}  // namespace Zorvik
