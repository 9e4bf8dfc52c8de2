#pragma once
// Grids on a menu canvas as the app makes them: the system menu's sound
// players and bubble pools, the app's grid and tab-bar templates lent by the
// global settings data, and a menu whose factory clones them. With a rig
// (GazeTest::Rig) the canvas is two metres ahead of the view and takes UI
// rays; without one it sits at the origin.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/UISounds.h"
#include "ui/bubbles/BubbleFixture.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeFixture.h"
#include "ui/panes/Grid.h"

namespace GridTest {

// Lends the app's global templates to every menu of the runtime while it lives.
struct GlobalTemplates {
    GlobalTemplates() {
        pool = Engine::GameObject::Create("ObjectPool");
        const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
        std::map<std::string, std::string> paths;
        if (data.contains("components"))
            for (const auto& [key, value] : data["components"][0]["fields"].items())
                if (value.is_object() && value.contains("resource") && key.rfind("Template", 0) == 0)
                    paths[key] = value["resource"].get<std::string>();
        Engine::Ref<Engine::GameObject> home(pool);
        Zorvik::NodeUI::SetGlobalsSource(
            {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
                 auto it = paths.find(name);
                 return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
             },
             [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; }});
    }
    ~GlobalTemplates() { Zorvik::NodeUI::SetGlobalsSource({}); }
    Engine::GameObject* pool = nullptr;
};

// A menu at the origin with the system menu's sounds.
struct Plain {
    explicit Plain(BubbleTest::View view = BubbleTest::View::Stereo) : menu(view) {}
    ZorvikTest::RuntimeHarness h;
    Zorvik::SystemMenu* systemMenu = ZorvikTest::AddSystemMenuSounds();
    GlobalTemplates globals;
    BubbleTest::Menu menu;
    Zorvik::NodeUI* ui() const { return menu.ui; }
};

// A menu two metres ahead of the rig's view, with gaze and touch input.
struct Viewed {
    explicit Viewed(BubbleTest::View view = BubbleTest::View::Stereo) : rig(view) {}
    GazeTest::Rig rig;
    GlobalTemplates globals;
    Zorvik::NodeUI* ui() const { return rig.menu->ui; }
};

inline std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::to_string(i));
    return names;
}

// Builds a grid of the items named by their index, 178 x 178 bubbles 40
// apart, that records the items selected.
inline Zorvik::Grid* Build(Zorvik::NodeUI* ui, const std::string& name, int count, int columns, int rows,
                           std::vector<std::string>* selected = nullptr) {
    Zorvik::Grid* grid = ui->CreateGrid(name);
    if (!grid) return nullptr;
    grid->Build<std::string>(
        Names(count), columns, rows, 178, 178, 40,
        [selected](const std::string& item, Zorvik::BubbleNode2*) {
            if (selected) selected->push_back(item);
        },
        Engine::Vector2(), [](const std::string& item, Zorvik::BubbleNode2* b) { b->SetTitleText(item); });
    return grid;
}

// The grid's bubble showing the item of that name, active or not; none when no bubble shows it.
inline Zorvik::BubbleNode2* Showing(const Zorvik::Grid* grid, const std::string& item) {
    for (Zorvik::BubbleNode2* b : grid->GetNodes())
        if (b->populated() && b->gameObject()->name() == item) return b;
    return nullptr;
}

}  // namespace GridTest
