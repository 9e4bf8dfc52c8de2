/*
 * Turns a JSON entry into a pooled scene object and runs its focus, placement and visibility.
 * Create takes an object of the right kind from UIElementPool and Init fills vars from the entry
 * and its style. The layout's sizing pass then calls DoUpdate, which runs the timers, places the
 * object and settles whether it shows. DoRaycast starts or prolongs the focus and RunFocusTimers
 * ends it, both through SendUIMessage, which also informs the UIBase of the layout. Bound holders
 * are raw pointers in vars with handlers on their change events, so ResetVars must run before the
 * element is reused.
 */
#include "ui/json/UIContainer.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/input/Reticule.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIRegion.h"

namespace Zorvik {

namespace {

// The focused element is one slot per runtime.
struct FocusSlot {
    // Held by Ref, not by raw pointer, so an element destroyed while it has the focus reads back
    // as null.
    Engine::Ref<UIContainer> element;
};

constexpr Engine::EnumName<UIContainer::UIType> kTypes[] = {
    {"Empty", UIContainer::UIType::Empty},   {"Quad", UIContainer::UIType::Quad},
    {"Mask", UIContainer::UIType::Mask},     {"Text", UIContainer::UIType::Text},
    {"Layout", UIContainer::UIType::Layout}, {"Collection", UIContainer::UIType::Collection},
};
constexpr Engine::EnumName<RaycastBehaviour> kRaycasts[] = {
    {"Inactive", RaycastBehaviour::Inactive},
    {"Selectable", RaycastBehaviour::Selectable},
    {"Button", RaycastBehaviour::Button},
};

// Returns 0 to 15, or -1 for a character that is no hex digit, which ParseColour takes as a bad
// format.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

UIContainer::~UIContainer() = default;

UIContainer* UIContainer::m_hasFocus() { return Engine::Runtime::Get().Service<FocusSlot>().element.get(); }

void UIContainer::SetHasFocus(UIContainer* element) {
    Engine::Runtime::Get().Service<FocusSlot>().element = Engine::Ref<UIContainer>(element);
}

bool UIContainer::ParseUIType(const std::string& text, UIType& out) { return Engine::EnumParse::TryParse(text, kTypes, out); }

// Reads hex digits as red, green, blue, alpha from the highest byte down: "FF8000FF" gives 1,
// 0.502, 0, 1. Eight digits fill the 32 bits of v exactly, hence the length limit. On failure out
// is left as it was.
bool UIContainer::ParseColour(const std::string& text, Engine::Color& out) {
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    out = Engine::Color(static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f);
    return true;
}

// The pool must exist, otherwise nothing is created. The new element has its Type set but is not
// initialised, so its vars are filled later by Init.
UIContainer* UIContainer::Create(Engine::Transform* parent, UIType type) {
    if (!UIElementPool::exists()) return nullptr;
    UIElementPool* pool = UIElementPool::instance();
    UIContainer* e = nullptr;
    switch (type) {
        case UIType::Quad: e = pool->Quad(parent); break;
        case UIType::Mask: e = pool->Mask(parent); break;
        case UIType::Text: e = pool->Text(parent); break;
        case UIType::Layout: e = pool->Layout(parent); break;
        case UIType::Collection: e = pool->Collection(parent); break;
        default: return nullptr;
    }
    if (e) e->Type = type;
    return e;
}

// An unknown type is logged and treated as Empty, which yields null, so the caller has to skip
// null results.
UIContainer* UIContainer::Create(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    auto typeText = JsonRead::Text(obj, "Type");
    if (!typeText) return nullptr;
    UIType type = UIType::Empty;
    if (!ParseUIType(*typeText, type)) {
        Engine::Debug::LogError("Unknown UIType: " + *typeText);
        type = UIType::Empty;
    }
    Engine::Transform* placement = layout->transform();
    UIContainer* parentElement = nullptr;
    if (auto parentName = JsonRead::Text(obj, "Parent")) {
        // The search covers elements already registered in the layout, so a parent has to come
        // earlier in the description. If it is not found, the element goes directly under the
        // layout.
        parentElement = layout->FindUIElement(*parentName);
        if (parentElement)
            placement = parentElement->transform();
        else
            Engine::Debug::Log("Parent (" + *parentName + ") undefined.\nNote parent must be defined before it is used.");
    }
    UIContainer* e = Create(placement, type);
    if (!e) return nullptr;
    e->Init(layout, obj);
    // Set after Init because Init starts with ResetVars, which would wipe it.
    e->vars.m_overrideParent = Engine::Ref<UIContainer>(parentElement);
    return e;
}

// The handlers come off before vars is replaced, as the pointers to the holders are lost with it.
// A handler left behind would let an old holder switch a pooled or reused object. The holders are
// not owned and must outlive the binding.
void UIContainer::ResetVars() {
    if (vars.m_zBool) vars.m_zBool->PropertyChanged.Remove(MakeHandler(this, &UIContainer::OnBoolChanged));
    if (vars.m_zColour) vars.m_zColour->PropertyChanged.Remove(MakeHandler(this, &UIContainer::OnColourChanged));
    vars = Vars{};
}

// The layout's regions and styles must be in place before this runs, as both are looked up by name
// here. General keys are read from the element's own entry, while a style contributes through
// Parse.
void UIContainer::Init(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    ResetVars();
    m_ownerLayout = layout;
    m_animatorOverride = nullptr;
    // An unnamed element is not registered under a name of an earlier use.
    gameObject()->SetName(std::string());
    if (auto v = JsonRead::Text(obj, "Name")) vars.m_name = *v;
    if (auto v = JsonRead::Text(obj, "Region")) {
        vars.m_region = layout->FindRegion(*v);
        if (!vars.m_region) Engine::Debug::LogError("Undefined region: " + *v);
    }
    // The style is parsed before the element's own entry, so that the call to Parse at the end
    // overrides it key by key.
    if (auto v = JsonRead::Text(obj, "Style")) {
        vars.m_styleName = *v;
        if (const nlohmann::json* style = layout->FindStyle(*v))
            Parse(layout, *style);
        else
            Engine::Debug::LogError("Undefined style: " + *v);
    }
    // The common margin comes first and single sides replace it: Margin 10 with MarginLeft 4 gives
    // 4, 10, 10, 10.
    if (auto v = JsonRead::Number(obj, "Margin")) vars.m_margin = {*v, *v, *v, *v};
    if (auto v = JsonRead::Number(obj, "MarginLeft")) vars.m_margin[0] = *v;
    if (auto v = JsonRead::Number(obj, "MarginRight")) vars.m_margin[1] = *v;
    if (auto v = JsonRead::Number(obj, "MarginTop")) vars.m_margin[2] = *v;
    if (auto v = JsonRead::Number(obj, "MarginBottom")) vars.m_margin[3] = *v;
    if (auto v = JsonRead::Text(obj, "Raycast")) {
        if (!Engine::EnumParse::TryParse(*v, kRaycasts, vars.m_raycastBehaviour)) {
            Engine::Debug::LogError("Unknown RaycastBehaviour: " + *v);
            vars.m_raycastBehaviour = RaycastBehaviour::Inactive;
        }
    }
    // A percentage of normal size, so 120 makes the focused element grow to 1.2 times its scale.
    if (auto v = JsonRead::Number(obj, "SelectGrowPcnt")) vars.m_buttonExpand = *v / 100.0f;
    if (auto* group = canvasGroup()) {
        const bool takesRays = vars.m_raycastBehaviour != RaycastBehaviour::Inactive;
        group->interactable = takesRays;
        group->blocksRaycasts = takesRays;
    }
    if (auto v = JsonRead::Text(obj, "ButtonID")) vars.m_buttonID = *v;
    if (auto v = JsonRead::Text(obj, "Speech")) vars.m_speech = *v;
    if (auto v = JsonRead::Number(obj, "Timeout")) vars.m_timeout = *v;
    Parse(layout, obj);
}

// Handles keys that may stand in a style as well as in an element, so it runs twice for a styled
// element. A missing key keeps the value of the earlier run, but a malformed colour resets to
// white even when the style gave a good one.
void UIContainer::Parse(UIGridLayout*, const nlohmann::json& obj) {
    using Engine::JsonRead;
    if (auto v = JsonRead::Text(obj, "Name")) gameObject()->SetName(*v);
    if (auto v = JsonRead::Text(obj, "Colour")) {
        if (!ParseColour(*v, vars.m_uiColor)) {
            Engine::Debug::LogError("Bad colour format: " + *v);
            vars.m_uiColor = Engine::Color::white;
        }
    }
}

Engine::CanvasGroup* UIContainer::canvasGroup() const { return gameObject()->GetComponent<Engine::CanvasGroup>(); }

// The override wins while it refers to a live animator; otherwise the object's own is used, which
// may be null. AnimateScale and AnimateFade then do nothing.
UIAnimator* UIContainer::animator() const {
    if (UIAnimator* a = m_animatorOverride.get()) return a;
    return gameObject()->GetComponent<UIAnimator>();
}

void UIContainer::AnimateScale(float value, float time_s) {
    if (UIAnimator* a = animator()) a->Scale(value, time_s);
}

void UIContainer::AnimateFade(float value, float time_s) {
    if (UIAnimator* a = animator()) a->Fade(value, time_s);
}

// The result is relative to the parent the object hangs under, so the parent's region position is
// taken off: a region at (300, 200) inside a parent whose region is at (100, 50) starts from (200,
// 150).
Engine::Vector3 UIContainer::GetPosition() const {
    Engine::Vector3 p = vars.m_region ? vars.m_region->m_position : Engine::Vector3(0, 0, 0);
    if (UIContainer* parent = vars.m_overrideParent.get())
        if (parent->vars.m_region) p = p - parent->vars.m_region->m_position;
    const auto& m = vars.m_margin;
    return p + Engine::Vector3(m[0] - m[1], m[3] - m[2], 0);
}

// A 200 by 80 region with margins of 10 left, 4 right, 5 top and 3 bottom leaves 186 by 72.
Engine::Vector2 UIContainer::GetSize() const {
    if (!vars.m_region) return Engine::Vector2(0, 0);
    const auto& m = vars.m_margin;
    return Engine::Vector2(vars.m_region->width - m[0] - m[1], vars.m_region->height - m[2] - m[3]);
}

void UIContainer::Place(const Engine::Vector3& position, const Engine::Vector2& size) {
    if (auto* rt = gameObject()->GetComponent<Engine::RectTransform>()) rt->SetSizeDelta(size);
    transform()->SetLocalPosition(position);
}

// The hold runs first, so when it ends in a layout, LoseFocus clears the dwell and the second
// block cannot select in the same frame. With frames of 0.016 s, the 0.1 s hold survives six
// frames without a hit and ends in the seventh.
void UIContainer::RunFocusTimers() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (vars.m_raycastTimeout > 0) {
        vars.m_raycastTimeout -= dt;
        if (vars.m_raycastTimeout <= 0) {
            vars.m_raycastTimeout = 0;
            SendUIMessage(Messages::LoseFocus);
        }
    }
    if (vars.m_raycastHoverTime > 0) {
        vars.m_raycastHoverTime -= dt;
        bool select = false;
        if (vars.m_raycastHoverTime <= 0) {
            vars.m_raycastHoverTime = 0;
            select = true;
        }
        // Progress is the elapsed part of the dwell: 1.5 s left of 2 s shows 0.25. It is set
        // before Select is sent, so the reticule reaches 1 first.
        if (Reticule::exists())
            Reticule::instance()->SetProgress(std::clamp(1.0f - vars.m_raycastHoverTime / m_hoverTimeout, 0.0f, 1.0f));
        if (select) SendUIMessage(Messages::Select);
    }
}

// SetActive is called on a real change only, since the sizing pass comes through here repeatedly.
void UIContainer::ApplyVisibility(bool show) {
    if (gameObject()->activeSelf() != show) gameObject()->SetActive(show);
}

void UIContainer::RunTimeoutAndVisibility() {
    if (vars.m_timeout > 0) {
        vars.m_timeout -= static_cast<float>(Engine::Time::deltaTime());
        // Sent once: the timer is then zero or below, and the outer test skips it from then on.
        if (vars.m_timeout <= 0) SendUIMessage(Messages::TimeSelect);
    }
    // An unbound element counts as visible. One with a region also needs that region's layout to
    // be enabled and active in the hierarchy.
    bool show = !vars.m_zBool || vars.m_zBool->value();
    if (show && vars.m_region) {
        UIGridLayout* owner = vars.m_region->m_gridLayout;
        show = owner && owner->gameObject()->activeInHierarchy() && owner->enabled();
    }
    ApplyVisibility(show);
}

// Called by the layout's sizing pass, not by the object's own active state, so a hidden element
// still gets the chance to show itself again.
void UIContainer::DoUpdate() {
    RunFocusTimers();
    if (vars.m_region) Place(GetPosition(), GetSize());
    RunTimeoutAndVisibility();
}

// A hit on a focused element just refills the hold. The dwell starts with a new focus, so a Button
// that has selected does so again only after the ray has left it long enough to lose the focus.
void UIContainer::DoRaycast() {
    if (vars.m_raycastBehaviour == RaycastBehaviour::Inactive) return;
    if (vars.m_raycastTimeout <= 0) {
        SendUIMessage(Messages::GainFocus);
        vars.m_raycastHoverTime = vars.m_raycastBehaviour == RaycastBehaviour::Button ? m_hoverTimeout : 0;
    }
    vars.m_raycastTimeout = kFocusHold_s;
}

// The element's own reaction comes first and the message goes to the UIBase last, so its receiver
// finds the focus and sorting already updated. Without a region there is no grid: the scale still
// animates, but nothing is forwarded. TimeSelect has no reaction here and is just passed on.
void UIContainer::SendUIMessage(Messages message) {
    UIGridLayout* grid = vars.m_region ? vars.m_region->m_gridLayout : nullptr;
    switch (message) {
        case Messages::GainFocus:
            AnimateScale(vars.m_buttonExpand, kScaleTime_s);
            if (grid) {
                grid->selected(true);
                SetHasFocus(this);
            }
            break;
        case Messages::LoseFocus:
            AnimateScale(1, kScaleTime_s);
            if (grid) {
                grid->selected(false);
                vars.m_raycastHoverTime = 0;
                // Another element may have taken the focus during the 0.1 s hold, and its claim
                // must not be cleared.
                if (m_hasFocus() == this) SetHasFocus(nullptr);
            }
            break;
        case Messages::Select:
            AnimateScale(1, kScaleTime_s);
            if (grid) grid->selected(false);
            break;
        default:
            break;
    }
    if (grid && grid->m_uiGrid) grid->m_uiGrid->SendUIMessage(vars.m_name, message, grid);
}

// The bindings are dropped before the object enters the free list, from where it can be handed out
// again.
void UIContainer::Close() {
    if (m_hasFocus() == this) SetHasFocus(nullptr);
    ResetVars();
    m_animatorOverride = nullptr;
    m_ownerLayout = nullptr;
    ReturnToPool();
}

void UIContainer::ReturnToPool() {
    gameObject()->SetActive(false);
    if (UIElementPool::exists()) UIElementPool::instance()->Return(this);
}

// --- Bindings ---

bool UIContainer::Bind(UIObservable value) {
    // A null pointer of a known type fails its test too and ends at the error at the bottom.
    if (auto* b = std::get_if<zBool*>(&value); b && *b) return BindActive(*b);
    if (auto* c = std::get_if<zColour*>(&value); c && *c) return BindColour(*c);
    if (auto* s = std::get_if<zString*>(&value); s && *s) return BindText(*s);
    if (auto* p = std::get_if<zSprite*>(&value); p && *p) {
        if (BindImage(*p)) return true;
        Engine::Debug::LogError("Tried to bind sprite to none quad UI: " + vars.m_name);
        return false;
    }
    Engine::Debug::LogError("Trying to bind unknown property type to: " + vars.m_name);
    return false;
}

// Removing the handler from the old holder first also keeps a second bind to the same holder from
// registering twice. No handler is stored, so removal relies on a newly made one matching the one
// added. The current value is applied at once, without waiting for a change.
bool UIContainer::BindActive(zBool* value) {
    auto handler = MakeHandler(this, &UIContainer::OnBoolChanged);
    if (vars.m_zBool) vars.m_zBool->PropertyChanged.Remove(handler);
    vars.m_zBool = value;
    value->PropertyChanged.Add(handler);
    ApplyVisibility(value->value());
    return true;
}

bool UIContainer::BindColour(zColour* colour) {
    auto handler = MakeHandler(this, &UIContainer::OnColourChanged);
    if (vars.m_zColour) vars.m_zColour->PropertyChanged.Remove(handler);
    vars.m_zColour = colour;
    colour->PropertyChanged.Add(handler);
    vars.m_uiColor = colour->value();
    return true;
}

void UIContainer::OnBoolChanged(const void*, const PropertyChangedEvent::Args&) {
    if (vars.m_zBool) ApplyVisibility(vars.m_zBool->value());
}

void UIContainer::OnColourChanged(const void*, const PropertyChangedEvent::Args&) {
    if (vars.m_zColour) vars.m_uiColor = vars.m_zColour->value();
}

// The base refuses both, and kinds that can show text or a sprite override them.
bool UIContainer::BindText(zString*) { return false; }
bool UIContainer::BindImage(zSprite*) { return false; }

bool UIContainer::Bind(const std::string&) {
    Engine::Debug::LogError("Tried to set string on non text UI: " + vars.m_name);
    return false;
}

// With a holder bound, the value goes into the holder and m_uiColor follows through
// OnColourChanged, so the two do not drift apart.
bool UIContainer::Bind(const Engine::Color& colour) {
    if (vars.m_zColour)
        vars.m_zColour->value(colour);
    else
        vars.m_uiColor = colour;
    return true;
}

bool UIContainer::Bind(std::shared_ptr<Engine::Sprite>) {
    Engine::Debug::LogError("Tried to set sprite on non quad UI: " + vars.m_name);
    return false;
}

// A string literal would pick this overload, as pointer to bool ranks above the conversion to
// std::string, so text has to be passed as a std::string.
bool UIContainer::Bind(bool active) {
    if (vars.m_zBool)
        vars.m_zBool->value(active);
    else
        ApplyVisibility(active);
    return true;
}

std::string UIContainer::GetText() {
    Engine::Debug::LogError("Tried to get string from non text UI: " + vars.m_name);
    return {};
}

bool UIContainer::BindCollectionCallback(UICollectionSource) {
    Engine::Debug::LogError("Trying to bind collection callback to none collection UI: " + vars.m_name);
    return false;
}

bool UIContainer::SetCollectionCallback(UICollectionSource) {
    Engine::Debug::LogError("Trying to bind collection callback to none collection UI: " + vars.m_name);
    return false;
}

}  // namespace Zorvik
