/*
 * Keeps the open UIs in m_uiList, where the last entry is the front. Create takes a UI from the
 * pool, builds it and passes it to SetRenderOrder, which appends it, assigns the orders, tells the
 * UIs the highest one and rebuilds the phrase map that SendSpeech searches. Close, SendToFront and
 * SetAlwaysOnTop first Remove the UI and then run the same pass. Dialogs are ordinary UIs built
 * from a text resource, with a handler that records the press, runs the action and closes them.
 */
#include "ui/json/UIInterface.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "ui/json/UIContainer.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIRaycast.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIInterface, "Zorvik.UIInterface");

namespace Zorvik {

namespace {
// Null for a null handle and for an iUIBase that is not a UIBase, so callers test the result
// before using it.
UIBase* AsBase(iUIBase* ui) { return dynamic_cast<UIBase*>(ui); }
}  // namespace

void UIInterface::RegisterFields(Engine::ComponentFields<UIInterface>& f) {
    f.Add("m_avatarFacingParent", &UIInterface::m_avatarFacingParent);
    f.Add("m_freeMovementParent", &UIInterface::m_freeMovementParent);
}

void UIInterface::Wake() {
    Singleton<UIInterface>::Wake();
    m_uiList.clear();
    // The search includes inactive children. Without a raycast the ray setters below do nothing.
    m_raycast = Engine::Ref<UIRaycast>(gameObject()->GetComponentInChildren<UIRaycast>(true));
    if (!m_raycast) Engine::Debug::LogWarning("Missing raycast in UI");
}

iUIBase* UIInterface::Create(const std::string& id, const std::string& description, UIBase::MessageHandler handler) {
    if (!UIElementPool::exists()) return nullptr;
    UIBase* ui = UIElementPool::instance()->UIBase(m_avatarFacingParent.get(), id);
    if (!ui) return nullptr;
    try {
        ui->Create(description);
    } catch (...) {
        ui->AbortCreate();
        throw;
    }
    // The handler is installed before the pass, so that the state messages the pass causes can
    // already reach it.
    ui->SetUIMessageHandler(std::move(handler));
    SetRenderOrder(ui);
    return ui;
}

UIBase* UIInterface::CreateFromFile(const std::string& id, const std::string& path, UIBase::MessageHandler handler) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    if (!text) return nullptr;
    return AsBase(Create(id, text->text(), std::move(handler)));
}

iUIBase* UIInterface::Dialog(const DialogBoxParams& params) {
    return Dialog(std::make_shared<DialogBoxParams>(params));
}

iUIBase* UIInterface::Dialog(std::shared_ptr<DialogBoxParams> params) {
    if (!params) return nullptr;
    const int set = static_cast<int>(params->Button);
    // The range check guards the table index. Set 13 has two buttons and takes SimpleBoxTwoButton;
    // set 0, or a value outside 0 to 13, gives 0 and falls through to SimpleBox.
    const int n = set >= 0 && set < 14 ? NumButtons[set] : 0;
    const char* path = n == 1 ? "JSON\\SimpleBoxOneButton"
                       : n == 2 ? "JSON\\SimpleBoxTwoButton"
                       : n == 3 ? "JSON\\SimpleBoxThreeButton"
                                : "JSON\\SimpleBox";
    // The handler captures this, so the facade must outlive the dialog.
    UIBase* ui = CreateFromFile("Onboarding", path, [this](UIMessage& m) { DialogHandler(m); });
    if (!ui) return nullptr;
    ui->Set("Content", params->Message);
    // DialogHandler finds the record through the UI, and sharing it lets DialogTask see the press.
    ui->m_dialogParams = params;
    if (params->Modal) ui->m_behaviour = UIBase::UIBehaviour::Modal;
    const char* left = nullptr;
    const char* middle = nullptr;
    const char* right = nullptr;
    switch (params->Button) {
        case DialogButtons::next: middle = "Menu_Next"; break;
        case DialogButtons::yesNo: left = "Notifications_Yes"; right = "Notifications_No"; break;
        case DialogButtons::yesNoCancel:
            left = "Notifications_Yes";
            middle = "Notifications_No";
            right = "Menu_Cancel";
            break;
        case DialogButtons::skip: middle = "Menu_Skip"; break;
        case DialogButtons::continu: middle = "Menu_Continue"; break;
        case DialogButtons::OK: middle = "Menu_OK"; break;
        case DialogButtons::quit: middle = "Menu_Quit"; break;
        case DialogButtons::acceptDecline: left = "Notifications_Accept"; right = "Notifications_Decline"; break;
        default: break;
    }
    if (left) ui->Set("ButtonLeftText", std::string(left));
    if (middle) ui->Set("ButtonText", std::string(middle));
    if (right) ui->Set("ButtonRightText", std::string(right));
    return ui;
}

// Reacts to the three select messages and ignores the rest, such as focus changes. A select from
// an element other than the three buttons leaves the press at none but still closes the dialog.
void UIInterface::DialogHandler(UIMessage& message) {
    if (message.message != Messages::Select && message.message != Messages::SpeechSelect &&
        message.message != Messages::ButtonSelect)
        return;
    UIBase* ui = AsBase(message.uiBase);
    if (!ui) return;
    // The local shared pointer keeps the record alive while Action runs, even if the action drops
    // the other owners.
    if (std::shared_ptr<DialogBoxParams> params = ui->m_dialogParams) {
        DialogButtons pressed = DialogButtons::none;
        if (message.elementID == "ButtonLeft")
            pressed = params->m_leftButton;
        else if (message.elementID == "Button")
            pressed = params->m_button;
        else if (message.elementID == "ButtonRight")
            pressed = params->m_rightButton;
        params->m_buttonPressed = pressed;
        // An ActionButton of none means the action runs for whichever button was pressed;
        // otherwise it runs for that button alone.
        if (params->Action && (params->ActionButton == DialogButtons::none || params->ActionButton == pressed))
            params->Action(pressed);
    }
    Close(ui);
}

// The record must come in with m_buttonPressed at none, since any other value already satisfies
// the wait.
Engine::Coroutine UIInterface::DialogTask(std::shared_ptr<DialogBoxParams> params) {
    iUIBase* made = Dialog(params);
    if (!made) co_return;
    Engine::Ref<UIBase> ui(AsBase(made));
    // UIs are pooled, so the pointer alone cannot identify this dialog; the generation ties the
    // wait to this particular opening.
    const std::uint64_t generation = ui ? ui->generation() : 0;
    // Ends with the press, or with the dialog however it closed.
    auto done = Engine::WaitUntil([ui, generation, params] {
        return params->m_buttonPressed != DialogButtons::none || !ui || !ui->IsOpen(generation);
    });
    co_await done;
}

// The press is recorded in a private copy, so a caller who needs it must use Action or the shared
// overload.
Engine::Coroutine UIInterface::DialogTask(DialogBoxParams params) {
    co_await DialogTask(std::make_shared<DialogBoxParams>(std::move(params)));
}

// False when the UI is not on the stack, which the callers here accept. Later entries move down
// one index, so their orders stay stale until the next pass.
bool UIInterface::Remove(UIBase* ui) {
    auto it = std::find_if(m_uiList.begin(), m_uiList.end(), [ui](const Engine::Ref<UIBase>& r) { return r.get() == ui; });
    if (it == m_uiList.end()) return false;
    m_uiList.erase(it);
    return true;
}

void UIInterface::Forget(UIBase* ui) { Remove(ui); }

void UIInterface::Close(iUIBase* handle) {
    UIBase* ui = AsBase(handle);
    if (!ui) return;
    // Leaving the stack first keeps the closing UI out of the pass below, which can then activate
    // the one beneath it.
    Remove(ui);
    ui->RequestClose();
    SetRenderOrder();
}

void UIInterface::SendToFront(iUIBase* handle) {
    UIBase* ui = AsBase(handle);
    if (!ui) return;
    // The pass appends without looking for duplicates, so the old entry has to go first.
    Remove(ui);
    SetRenderOrder(ui);
}

void UIInterface::SetAlwaysOnTop(iUIBase* handle) {
    UIBase* ui = AsBase(handle);
    if (!ui) return;
    Remove(ui);
    // The behaviour must be set before the pass, which asks the UI for its order.
    ui->m_behaviour = UIBase::UIBehaviour::AlwaysOnTop;
    SetRenderOrder(ui);
}

void UIInterface::MakeFreeMoving(iUIBase* handle) {
    UIBase* ui = AsBase(handle);
    if (!ui) return;
    Engine::Transform* t = ui->transform();
    // The local position, scale and rotation set next replace the pose kept by reparenting,
    // leaving the UI at the parent's origin at half size.
    t->SetParent(m_freeMovementParent.get(), true);
    t->SetLocalPosition(Engine::Vector3(0, 0, 0));
    t->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
    t->SetLocalRotation(Engine::Quaternion::identity);
}

// A UI given as top must not be on the stack already. Entries whose UI is gone are dropped first,
// so the indices stay dense.
void UIInterface::SetRenderOrder(UIBase* top) {
    std::erase_if(m_uiList, [](const Engine::Ref<UIBase>& r) { return !r; });
    if (top) m_uiList.emplace_back(top);
    // A copy: handlers of the state messages may create or close UIs.
    const std::vector<Engine::Ref<UIBase>> list = m_uiList;
    int highest = 0;
    bool any = false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (UIBase* ui = list[i].get()) {
            const int order = ui->SetRenderOrder(static_cast<int>(i));
            // The first live order replaces the initial 0, even if it is lower. Orders 1, 257 and
            // 3 give 257.
            highest = any ? std::max(highest, order) : order;
            any = true;
        }
    // A separate loop, because every order must be known before a UI can compare its own with the
    // highest.
    for (const auto& ref : list)
        if (UIBase* ui = ref.get()) ui->SetUIState(highest);
    m_speechList.clear();
    m_buttonsList.clear();
    // Walks m_uiList rather than the copy, so UIs that handlers created or closed meanwhile are
    // accounted for.
    for (const auto& ref : m_uiList)
        if (UIBase* ui = ref.get(); ui && ui->m_isActive) ui->AddInteractions(m_speechList, m_buttonsList);
}

void UIInterface::SetRaycast(const Engine::Vector3& start, const Engine::Quaternion& rotation) {
    if (UIRaycast* r = m_raycast.get()) r->SetRay(start, rotation);
}

void UIInterface::SetRaycastFromCamera() {
    if (UIRaycast* r = m_raycast.get()) r->UseCamera();
}

void UIInterface::SetGaze(Engine::GameObject* hit) {
    if (!hit) return;
    if (UIContainer* e = hit->GetComponent<UIContainer>()) e->DoRaycast();
}

bool UIInterface::SendButtonPress(UIInput::ButtonID button, UIInput::ButtonState state) {
    // Down and Held are ignored, so one press selects once, on release, and only if an element has
    // the focus then.
    if (button == UIInput::ButtonID::Fire && state == UIInput::ButtonState::Released)
        if (UIContainer* focused = UIContainer::m_hasFocus()) focused->SendUIMessage(Messages::ButtonSelect);
    return false;
}

// The phrase must match exactly. False means that it is not live or that its element is gone.
bool UIInterface::SendSpeech(const std::string& phrase) {
    auto it = m_speechList.find(phrase);
    if (it == m_speechList.end()) return false;
    UIContainer* e = it->second.get();
    if (!e) return false;
    e->SendUIMessage(Messages::SpeechSelect);
    return true;
}

// Phrases come out in the map's sorted order, not in stack order.
std::vector<std::string> UIInterface::GetSpeech() const {
    std::vector<std::string> out;
    for (const auto& [phrase, e] : m_speechList) out.push_back(phrase);
    return out;
}

}  // namespace Zorvik
