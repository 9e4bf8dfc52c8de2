#pragma once
// One element of a JSON-declared layout, a component on a pooled object
// whose template may carry a canvas group and a UIAnimator. The kinds
// (quad, mask, text, layout, collection) derive from it.
//
// An element is taken from the pool when its layout is built, initialised
// from its description (general keys, its style, its own keys), placed in
// its region by every sizing pass, focused by the pointer ray and returned
// to the pool by Close, which drops every binding it holds.
//
// Focus: a ray hit focuses an unfocused element (GainFocus) and keeps it
// focused for 0.1 s; a Button selects itself after a 2 s dwell (Select).
// At most one element in a runtime holds the focus (m_hasFocus).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/BaseComponent.h"
#include "foundation/PropertyChangedEvent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "ui/json/Messages.h"
#include "ui/json/RaycastBehaviour.h"
#include "ui/json/UICollectionSource.h"
#include "ui/json/UIObservable.h"

namespace Engine {
class CanvasGroup;
class Sprite;
}  // namespace Engine

namespace Zorvik {

class UIAnimator;
class UIGridLayout;
class UIRegion;

class UIContainer : public BaseComponent {
public:
    enum class UIType : std::int32_t { Empty = 0, Quad = 1, Mask = 2, Text = 3, Layout = 4, Collection = 5 };

    struct Vars {
        static constexpr float defaultExpand = 1.15f;
        std::string m_name;
        UIRegion* m_region = nullptr;
        Engine::Color m_uiColor = Engine::Color::white;
        RaycastBehaviour m_raycastBehaviour = RaycastBehaviour::Inactive;
        std::string m_buttonID;
        std::string m_speech;
        float m_timeout = 0;
        zBool* m_zBool = nullptr;
        zColour* m_zColour = nullptr;
        std::string m_styleName;
        float m_buttonExpand = defaultExpand;
        // left, right, top, bottom
        std::array<float, 4> m_margin{0, 0, 0, 0};
        float m_raycastTimeout = 0;
        float m_raycastHoverTime = 0;
        Engine::Ref<UIContainer> m_overrideParent;
    };

    static constexpr float m_hoverTimeout = 2.0f;
    static constexpr float kFocusHold_s = 0.1f;
    static constexpr float kScaleTime_s = 0.25f;

    ~UIContainer() override;

    // The element of the running runtime that holds the focus, or null.
    static UIContainer* m_hasFocus();
    static void SetHasFocus(UIContainer* element);

    // Creates and initialises an element from its entry; null for an entry
    // without "Type", an "Empty" one, or when the pool has none of the kind.
    static UIContainer* Create(UIGridLayout* layout, const nlohmann::json& obj);
    // An element of the kind from the pool under parent (null for Empty).
    static UIContainer* Create(Engine::Transform* parent, UIType type);
    static bool ParseUIType(const std::string& text, UIType& out);

    virtual bool Bind(UIObservable value);
    virtual void Close();
    virtual bool BindImage(zSprite* sprite);
    virtual void Init(UIGridLayout* layout, const nlohmann::json& obj);
    virtual void Parse(UIGridLayout* layout, const nlohmann::json& obj);
    virtual bool BindText(zString* text);
    virtual bool BindColour(zColour* colour);
    virtual void DoRaycast();
    virtual void DoUpdate();

    bool BindActive(zBool* value);
    // Setters by value (through a bound holder when there is one).
    virtual bool Bind(const std::string& text);
    bool Bind(const Engine::Color& colour);
    virtual bool Bind(std::shared_ptr<Engine::Sprite> picture);
    bool Bind(bool active);
    virtual std::string GetText();
    virtual bool BindCollectionCallback(UICollectionSource source);
    virtual bool SetCollectionCallback(UICollectionSource source);

    void SendUIMessage(Messages message);
    void AnimateScale(float value, float time_s);
    void AnimateFade(float value, float time_s);
    Engine::Vector3 GetPosition() const;
    Engine::Vector2 GetSize() const;

    UIType Type = UIType::Empty;
    Vars vars;

    // The layout the element was built in (null when pooled).
    UIGridLayout* layout() const noexcept { return m_ownerLayout; }
    Engine::CanvasGroup* canvasGroup() const;
    UIAnimator* animator() const;
    bool focused() const noexcept { return vars.m_raycastTimeout > 0; }

protected:
    // Focus timers of the per-frame update.
    void RunFocusTimers();
    // Time-out and visibility steps of the per-frame update.
    void RunTimeoutAndVisibility();
    void Place(const Engine::Vector3& position, const Engine::Vector2& size);
    // Resets vars, dropping the visibility and colour handlers.
    void ResetVars();
    void ReturnToPool();
    static bool ParseColour(const std::string& text, Engine::Color& out);

    UIGridLayout* m_ownerLayout = nullptr;
    Engine::Ref<UIAnimator> m_animatorOverride;

private:
    void OnBoolChanged(const void* sender, const PropertyChangedEvent::Args& args);
    void OnColourChanged(const void* sender, const PropertyChangedEvent::Args& args);
    void ApplyVisibility(bool show);
};

}  // namespace Zorvik
