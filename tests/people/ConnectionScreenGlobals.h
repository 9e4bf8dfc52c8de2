#pragma once
// The app's global templates, colours and sprites from its settings data
// ("System/SystemGlobals"), lent as the start-up's global settings do, for
// tests of the connections screen without the start-up.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "support/DialogAnswers.h"
#include "ui/bubbles/NodeUI.h"

namespace ZorvikTest {

// The app's global templates, colours and sprites, as the start-up lends them.
inline void LendScreenGlobals() {
    auto paths = ZorvikTest::GlobalTemplatePaths();
    const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
    const nlohmann::json fields = data["components"][0]["fields"];
    auto* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Object::DontDestroyOnLoad(pool);
    Engine::Ref<Engine::GameObject> home(pool);
    Zorvik::NodeUI::SetGlobalsSource(
        {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
             auto it = paths.find(name);
             return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
         },
         [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; },
         [fields](const std::string& name) -> std::shared_ptr<Engine::Sprite> {
             if (!fields.contains(name) || !fields[name].is_object()) return nullptr;
             return Engine::Resources::Load<Engine::Sprite>(fields[name]["resource"].get<std::string>());
         },
         [fields](const std::string& name) -> std::optional<Engine::Color> {
             if (!fields.contains(name) || !fields[name].is_array()) return std::nullopt;
             const auto& c = fields[name];
             return Engine::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>());
         },
         {}});
}

}  // namespace ZorvikTest
