/*
 * Builds a UI root from its JSON description, drives it each frame and gives it back to the pool
 * on closing. Create takes layouts from the pool, records each as owned and registers it by name;
 * the one called "Main" becomes the layout that sizing, sort order and fading act on. Update
 * either carries out a requested close or follows the attached object. Binding calls look an
 * element up by id through the registered layouts and pass the value on to it. The generation
 * counter ties outside holders to one creation of this reused object.
 */
#include "ui/json/UIBase.h"

#include <algorithm>

#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/CanvasGroup.h"
#include "xr/head/Head.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UIContainer.h"
#include "ui/json/UIDescriptionError.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIInterface.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIBase, "Zorvik.UIBase");

namespace Zorvik {

std::string UIBase::Name() const { return gameObject()->name(); }

// The object is pooled, so state left by the UI it served before is cleared before parsing. When
// an error is thrown halfway, the layouts taken so far stay in m_owned, where AbortCreate finds
// and closes them.
void UIBase::Create(const std::string& description, const std::string&) {
    using Engine::JsonRead;
    m_initiateClose = false;
    m_isActive = false;
    m_behaviour = UIBehaviour::Stacked;
    m_sceneParent = nullptr;
    m_faceAvatar = false;
    m_messageHandler = nullptr;
    m_dialogParams.reset();
    m_layouts.clear();
    m_myGrid = nullptr;
    m_renderOrder = 0;
    sizeX = sizeY = -1;
    // Creation and closing both raise the counter, so IsOpen with a generation from an earlier UI
    // answers false.
    ++m_generation;

    auto ui = JsonRead::ParseObject(description);
    if (!ui) return;
    if (JsonRead::Has(*ui, "Include")) Engine::Debug::LogError("Unsupported");
    if (const auto* layouts = JsonRead::Array(*ui, "Layout")) {
        if (!UIElementPool::exists()) throw UIDescriptionError("No element pool");
        for (const auto& entry : *layouts) {
            UIGridLayout* layout = UIElementPool::instance()->GridLayout(transform());
            if (!layout) throw UIDescriptionError("No layout from the pool");
            // Ownership is recorded before Init, so a layout whose Init throws is still closed
            // with the rest.
            AdoptLayout(layout);
            layout->Init(this, entry);
            if (!layout->m_json) throw UIDescriptionError("Layout without Name");
            // Checked before AddLayout, which would silently replace the earlier layout of that
            // name.
            if (GridLayout(layout->m_name)) throw UIDescriptionError("Duplicate layout name: " + layout->m_name);
            AddLayout(layout);
        }
    }
    if (auto parent = JsonRead::Text(*ui, "ParentObject")) {
        if (UIInterface::exists()) UIInterface::instance()->MakeFreeMoving(this);
        AttachToObject(*parent, JsonRead::Has(*ui, "FaceCamera"));
    }
    UIGridLayout* main = GridLayout("Main");
    if (!main) throw UIDescriptionError("Missing Main layout");
    m_myGrid = Engine::Ref<UIGridLayout>(main);
    // m_myGrid has to be set by now: sizeX and sizeY are still -1 after the reset, so SetSize
    // normally sees a change and sizes the main layout through it.
    SetSize(main->m_width, main->m_height);
    if (UIAnimator* a = main->animator()) a->Fade(0, 1, 0.5f);
}

// Empty references are dropped first, so ownedLayouts, which is held against kMaxLayouts, counts
// live layouts.
void UIBase::AdoptLayout(UIGridLayout* layout) {
    std::erase_if(m_owned, [](const Engine::Ref<UIGridLayout>& r) { return !r; });
    m_owned.emplace_back(layout);
}

// The layout leaves both lists before it closes, so name lookups no longer find it and CloseNow
// does not close it a second time.
void UIBase::ReleaseLayout(UIGridLayout* layout) {
    std::erase_if(m_owned, [layout](const Engine::Ref<UIGridLayout>& r) { return r.get() == layout || !r; });
    std::erase_if(m_layouts, [layout](const auto& e) { return e.second.get() == layout; });
    layout->Close();
}

void UIBase::AbortCreate() {
    if (UIInterface::exists()) UIInterface::instance()->Forget(this);
    CloseNow();
}

void UIBase::CloseNow() {
    gameObject()->SetActive(false);
    // By index: closing a layout closes its elements only, never another layout.
    auto owned = std::move(m_owned);
    // The owned list is detached before the loop, so m_owned is already empty while the layouts
    // close.
    m_owned.clear();
    for (auto& ref : owned)
        if (UIGridLayout* layout = ref.get()) layout->Close();
    m_layouts.clear();
    m_myGrid = nullptr;
    m_dialogParams.reset();
    m_messageHandler = nullptr;
    m_sceneParent = nullptr;
    m_initiateClose = false;
    ++m_generation;
    // This comes last, because once returned the object may serve another UI; its references and
    // handler must be gone by then.
    if (UIElementPool::exists()) UIElementPool::instance()->Return(this);
}

// With a facade the request goes through it, so that its stack is updated too. Without one, the
// flag alone makes the next Update close the UI.
void UIBase::Close() {
    if (UIInterface::exists()) {
        UIInterface::instance()->Close(this);
        return;
    }
    m_initiateClose = true;
}

void UIBase::SendToFront() {
    if (UIInterface::exists()) UIInterface::instance()->SendToFront(this);
}

// A pending close is handled first and ends the update, since after CloseNow the root belongs to
// the pool. A root without a main layout neither follows its target nor sizes anything.
void UIBase::Update() {
    if (m_initiateClose) {
        CloseNow();
        return;
    }
    UIGridLayout* main = m_myGrid.get();
    if (!main) return;
    if (Engine::Transform* target = m_sceneParent.get()) {
        Engine::Transform* t = transform();
        t->SetPosition(target->position());
        Engine::Transform* cam = nullptr;
        if (m_faceAvatar && Head::exists()) cam = Head::instance()->ActiveCameraTransform();
        // The camera is used only if facing was asked for and a head with an active camera exists;
        // otherwise the target's own rotation is copied.
        if (cam)
            t->LookAt(cam);
        else
            t->SetLocalRotation(target->localRotation());
        t->SetLocalScale(target->localScale());
        // The half turn does not add up over frames, because one of the branches above sets the
        // rotation afresh each time.
        t->Rotate(Engine::Vector3(0, 1, 0), 180.0f);
    }
    main->UpdateForSize(sizeX, sizeY);
}

void UIBase::AttachToTransform(Engine::Transform* target, bool faceCamera) {
    m_sceneParent = Engine::Ref<Engine::Transform>(target);
    m_faceAvatar = faceCamera;
}

bool UIBase::AttachToObject(const std::string& objectName, bool faceCamera) {
    Engine::GameObject* go = Engine::GameObject::Find(objectName);
    if (!go) return false;
    AttachToTransform(go->transform(), faceCamera);
    return true;
}

// The size is stored even when there is no main layout yet; Update passes it on once there is one.
// An unchanged size returns early.
void UIBase::SetSize(float width, float height) {
    if (width == sizeX && height == sizeY) return;
    sizeX = width;
    sizeY = height;
    if (UIGridLayout* main = m_myGrid.get()) main->UpdateForSize(width, height);
}

// Index 3 gives 4 for Stacked, 3 for AlwaysOnTop, 259 for Modal and 0 for AttachedToObject. A
// modal UI therefore sorts above stacked ones as long as stack indices stay below 255.
int UIBase::SetRenderOrder(int index) {
    switch (m_behaviour) {
        case UIBehaviour::Stacked: m_renderOrder = index + StackedOffset; break;
        case UIBehaviour::AlwaysOnTop: m_renderOrder = index; break;
        case UIBehaviour::Modal: m_renderOrder = index + ModalOffset; break;
        case UIBehaviour::AttachedToObject: m_renderOrder = 0; break;
    }
    if (UIGridLayout* main = m_myGrid.get()) main->sortOrder(m_renderOrder);
    return m_renderOrder;
}

// Call it after SetRenderOrder has run for this pass, because it compares the stored order with
// the highest one. An inactive UI stops blocking rays and fades to 0.3. The fade restarts on every
// call, while the message goes out only when the state changes.
void UIBase::SetUIState(int highestOrder) {
    UIGridLayout* main = m_myGrid.get();
    if (!main) return;
    // The order this pass assigned, so a focused main layout (drawn a step
    // above) does not dim the UI the user is looking at.
    const bool active = m_renderOrder == highestOrder || m_behaviour == UIBehaviour::AlwaysOnTop ||
                        m_behaviour == UIBehaviour::AttachedToObject;
    if (auto* group = main->canvasGroup()) group->blocksRaycasts = active;
    if (UIAnimator* a = main->animator()) a->Fade(active ? 1.0f : 0.3f, 0.3f);
    if (active != m_isActive) {
        // Stored before sending, so a handler that reads the state or triggers another pass sees
        // the new value.
        m_isActive = active;
        SendUIMessage("UIBase", active ? Messages::BecameActive : Messages::BecameInactive, nullptr);
    }
}

void UIBase::SendUIMessage(const std::string& elementID, Messages code, iUIGridLayout* layout) {
    if (m_messageHandler) {
        UIMessage forHandler(this, code, elementID, layout);
        // A copy: the handler may replace itself or close this UI.
        MessageHandler handler = m_messageHandler;
        try {
            handler(forHandler);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    // The broadcast gets a message of its own, so changes the handler made to its copy do not
    // reach other listeners. It is sent even after the handler threw a standard exception.
    EventHandlers::Send(this, UIMessage(this, code, elementID, layout));
}

// Collection cells are registered as layouts too, so their elements are gathered along with those
// of the declared layouts.
void UIBase::AddInteractions(std::map<std::string, Engine::Ref<UIContainer>>& speech,
                             std::map<std::string, Engine::Ref<UIContainer>>& buttons) const {
    for (const auto& [name, layout] : m_layouts)
        if (UIGridLayout* l = layout.get()) l->AddInteractions(speech, buttons);
}

UIGridLayout* UIBase::GridLayout(const std::string& name) const {
    for (const auto& [n, l] : m_layouts)
        if (n == name) return l.get();
    return nullptr;
}

// A replaced layout keeps its place in the search order. It also stays in m_owned if it was
// adopted, and so is still closed with the UI.
void UIBase::AddLayout(UIGridLayout* layout) {
    if (layout->m_name == "Main") m_myGrid = Engine::Ref<UIGridLayout>(layout);
    for (auto& entry : m_layouts)
        if (entry.first == layout->m_name) {
            entry.second = Engine::Ref<UIGridLayout>(layout);
            return;
        }
    m_layouts.emplace_back(layout->m_name, Engine::Ref<UIGridLayout>(layout));
}

// The first match in registration order wins. A collection's template is registered before its
// cells, so an id used inside the template resolves to the template's element and not to a cell's.
UIContainer* UIBase::FindElement(const std::string& id) const {
    for (const auto& [name, layout] : m_layouts)
        if (UIGridLayout* l = layout.get())
            if (UIContainer* e = l->FindUIElement(id)) return e;
    return nullptr;
}

bool UIBase::Bind(const std::string& id, UIObservable value) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind primitive to none existent UIElement: " + id);
        return false;
    }
    return e->Bind(value);
}

bool UIBase::BindCollectionCallback(const std::string& id, UICollectionSource source) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind primitive to none existent UIElement: " + id);
        return false;
    }
    return e->BindCollectionCallback(std::move(source));
}

bool UIBase::SetCollectionCallback(const std::string& id, UICollectionSource source) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind primitive to none existent UIElement: " + id);
        return false;
    }
    return e->SetCollectionCallback(std::move(source));
}

// The text is tried as a localisation key first; if there is no entry, it is shown as given.
bool UIBase::Set(const std::string& id, const std::string& text) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind text to none existent UIElement: " + id);
        return false;
    }
    return e->Bind(LocalString::Get(text).value_or(text));
}

// True means the element was found; the outcome of the binding itself is not reported.
bool UIBase::Set(const std::string& id, const Engine::Color& colour) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind text to none existent UIElement: " + id);
        return false;
    }
    e->Bind(colour);
    return true;
}

bool UIBase::Set(const std::string& id, std::shared_ptr<Engine::Sprite> picture) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind text to none existent UIElement: " + id);
        return false;
    }
    return e->Bind(std::move(picture));
}

bool UIBase::Set(const std::string& id, bool active) {
    UIContainer* e = FindElement(id);
    if (!e) {
        Engine::Debug::LogError("Tried to bind text to none existent UIElement: " + id);
        return false;
    }
    e->Bind(active);
    return true;
}

}  // namespace Zorvik
