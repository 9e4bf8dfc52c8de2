#pragma once
// Dialogs as the user meets them, for tests: the real pane stack, back and
// close controls and system menu modal dialog layer from the app's data, and
// answers given by selecting a dialog's button bubble as a screen tap does.
//
//   ZorvikTest::AddDialogHost();                  // in the runtime's build
//   ... Zorvik::DialogBox* d = ZorvikTest::LastDialog();
//   ZorvikTest::PressDialog(d, Zorvik::DialogButtons::yes);
//
// Without the start-up's global settings, AddDialogHost lends the menus the
// templates named in the app's settings data ("System/SystemGlobals").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

namespace ZorvikTest {

// The app's global templates by field name, from its settings data.
inline std::map<std::string, std::string> GlobalTemplatePaths() {
    std::map<std::string, std::string> paths;
    const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
    if (!data.contains("components")) return paths;
    for (const auto& [key, value] : data["components"][0]["fields"].items())
        if (value.is_object() && value.contains("resource")) paths[key] = value["resource"].get<std::string>();
    return paths;
}

// Lends the menus the app's templates (as the start-up's settings do) under
// a pool object kept across loads.
inline void LendGlobalTemplates() {
    auto* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Object::DontDestroyOnLoad(pool);
    Engine::Ref<Engine::GameObject> home(pool);
    auto paths = GlobalTemplatePaths();
    Zorvik::NodeUI::SetGlobalsSource(
        {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
             auto it = paths.find(name);
             return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
         },
         [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; }});
}

// The pane stack with the back and close controls, and a system menu with
// its modal dialog layer (the app's own, unless a system menu exists: then
// that one gets the layer of the app's data), all kept across loads.
inline void AddDialogHost() {
    if (!Zorvik::NodeUI::GlobalTemplate("DialogBoxTemplate")) LendGlobalTemplates();
    if (!Zorvik::UIStack::exists()) {
        auto* stack = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/PaneStack"));
        Engine::Object::DontDestroyOnLoad(stack);
    }
    if (!Zorvik::SystemMenu::exists()) {
        auto* menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
        Engine::Object::DontDestroyOnLoad(menu);
        return;
    }
    Zorvik::SystemMenu* menu = Zorvik::SystemMenu::instance();
    if (menu->modalDialogueBubbles) return;
    // A bare system menu (sounds only): it gets a modal layer like the app's.
    auto* layer = Engine::GameObject::Create("ModalDialogueBubbles", menu->transform());
    layer->SetActive(false);
    layer->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(1000, 800));
    layer->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    layer->AddComponent<Engine::CanvasGroup>();
    auto* ui = layer->AddComponent<Zorvik::NodeUI>();
    auto* nodes = Engine::GameObject::Create("Nodes", layer->transform());
    ui->nodes = Engine::Ref<Engine::RectTransform>(nodes->AddComponent<Engine::RectTransform>());
    layer->SetActive(true);
    menu->modalDialogueBubbles = Engine::Ref<Zorvik::NodeUI>(ui);
}

// The dialogs open now, oldest first.
inline std::vector<Zorvik::DialogBox*> OpenDialogs() {
    std::vector<Zorvik::DialogBox*> open;
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen()) open.push_back(d);
    return open;
}

inline Zorvik::DialogBox* LastDialog() {
    auto open = OpenDialogs();
    return open.empty() ? nullptr : open.back();
}

// The open dialog whose text is exactly that, or none.
inline Zorvik::DialogBox* DialogWithText(const std::string& text) {
    for (auto* d : OpenDialogs())
        if (d->text() == text) return d;
    return nullptr;
}

// Selects the dialog's bubble of that button (as a tap in the phone view
// does); false when the dialog is not open or shows no such button.
inline bool PressDialog(Zorvik::DialogBox* dialog, Zorvik::DialogButtons button,
                        Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch) {
    if (!dialog || !dialog->isOpen()) return false;
    Zorvik::BubbleNode2* bubble = dialog->ButtonBubble(button);
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(by);
    return true;
}

}  // namespace ZorvikTest
