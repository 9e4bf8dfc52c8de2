/*
 * Turns one JSON resource into two tables, name to resource path and name to colour, and gives
 * NodeUI callbacks that answer from them. The callbacks hold their own copies of the tables, so
 * they outlast the install call, and a template or sprite is loaded only when asked for.
 */
#pragma once
// The shipped global templates, sprites and colours
// (resources/System/SystemGlobals.json) served to the bubble factory as the
// app's global asset holder serves them, for tests that run without it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "ui/bubbles/NodeUI.h"

namespace WheelTest {

inline void InstallShippedGlobals() {
    const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
    std::map<std::string, std::string> paths;
    std::map<std::string, Engine::Color> colours;
    for (const auto& [key, value] : data["components"][0]["fields"].items()) {
        // Fields are sorted by shape: an object with a "resource" gives a path, an array of four
        // numbers a colour, so [1, 0.5, 0, 1] becomes Color(1, 0.5, 0, 1). Other shapes are
        // skipped.
        if (value.is_object() && value.contains("resource")) paths[key] = value["resource"].get<std::string>();
        if (value.is_array() && value.size() == 4)
            colours[key] = Engine::Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                         value[3].get<float>());
    }
    Engine::GameObject* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Object::DontDestroyOnLoad(pool);
    // The callback keeps a Ref, not the raw pointer, so once the pool is destroyed it answers
    // null.
    Engine::Ref<Engine::GameObject> home(pool);
    Zorvik::NodeUI::GlobalsSource source;
    source.templateNamed = [paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
        auto it = paths.find(name);
        return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
    };
    source.objectPool = [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; };
    // Shares the path table with templates; the type passed to Load decides what is read.
    source.spriteNamed = [paths](const std::string& name) -> std::shared_ptr<Engine::Sprite> {
        auto it = paths.find(name);
        return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Sprite>(it->second);
    };
    source.colourNamed = [colours](const std::string& name) -> std::optional<Engine::Color> {
        auto it = colours.find(name);
        // An unknown name gives no value, which stays distinct from a real colour of all zeros.
        return it == colours.end() ? std::nullopt : std::optional<Engine::Color>(it->second);
    };
    Zorvik::NodeUI::SetGlobalsSource(std::move(source));
}

}  // namespace WheelTest
