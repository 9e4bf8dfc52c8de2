#pragma once
// A menu whose factory takes bubbles and warts from the real system menu's
// pools and clones the app's templates: the global settings' templates by
// their field names, read from the app's own settings data as the start-up's
// settings object lends them in the app.

#include <map>
#include <memory>
#include <string>

#include "BubbleFixture.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "ui/bubbles/NodeUI.h"

namespace BubbleTest {

struct Factory {
    explicit Factory(View view = View::Stereo) : menu(view) {
        pool = Engine::GameObject::Create("ObjectPool");
        systemMenu = Engine::GameObject::Create("SystemMenu")->AddComponent<Zorvik::SystemMenu>();
        const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
        if (data.contains("components"))
            for (const auto& [key, value] : data["components"][0]["fields"].items())
                if (value.is_object() && value.contains("resource") && key.rfind("Template", 0) == 0)
                    templates[key] = value["resource"].get<std::string>();
        Engine::Ref<Engine::GameObject> home(pool);
        auto paths = templates;
        Zorvik::NodeUI::SetGlobalsSource(
            {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
                 auto it = paths.find(name);
                 return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
             },
             [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; }});
        nodes = Engine::GameObject::Create("Nodes", menu.object->transform());
        nodes->AddComponent<Engine::RectTransform>();
        menu.ui->nodes = Engine::Ref<Engine::RectTransform>(nodes->GetComponent<Engine::RectTransform>());
    }
    ~Factory() { Zorvik::NodeUI::SetGlobalsSource({}); }

    // A bubble of the factory's on this menu, as the menu's owners set it.
    Zorvik::BubbleNode2* Bubble(const std::string& name) {
        Zorvik::BubbleNode2* b = menu.ui->CreateBubble(name);
        if (b) b->SetUI(menu.ui);
        return b;
    }

    Menu menu;
    Engine::GameObject* pool = nullptr;
    Engine::GameObject* nodes = nullptr;
    Zorvik::SystemMenu* systemMenu = nullptr;
    std::map<std::string, std::string> templates;
};

}  // namespace BubbleTest
