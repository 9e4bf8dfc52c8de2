#pragma once
// The dialog host the app's menus need: the pane stack with the back and
// close controls, and a system menu with its modal dialog layer, from the
// app's data. Without the start-up's global settings, AddDialogHost lends
// the menus the templates named in the app's settings data
// ("System/SystemGlobals").
//
//   ZorvikLoopback::AddDialogHost();                  // in the runtime's build

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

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
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"

namespace ZorvikLoopback {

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
    // Searched, not asked of the singleton: one placed earlier in the same
    // build has not woken yet.
    const auto menus = Engine::Object::FindObjectsOfType<Zorvik::SystemMenu>(true);
    if (menus.empty()) {
        auto* menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
        Engine::Object::DontDestroyOnLoad(menu);
        return;
    }
    Zorvik::SystemMenu* menu = menus.front();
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

}  // namespace ZorvikLoopback
