// One frame of the connections screen's person views (forces between every
// pair, bubble moves, colours, marks and connecting lines) with 15, 50 and
// 200 people shown: the user, and the rest in sessions of five (a host and
// four members, each joined to the host by a line). Bubbles come from the
// app's system menu and templates. Report the time per frame as a share of
// a 16.7 ms frame (the "frame_share" counter).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchRuntime.h"
#include "menus/SystemMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/Person.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"

namespace {

constexpr double kFrame_s = 1.0 / 60.0;

void LendTemplates() {
    const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
    const nlohmann::json fields = data["components"][0]["fields"];
    auto* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Ref<Engine::GameObject> home(pool);
    Zorvik::NodeUI::SetGlobalsSource(
        {[fields](const std::string& name) -> std::shared_ptr<Engine::Template> {
             if (!fields.contains(name) || !fields[name].is_object()) return nullptr;
             return Engine::Resources::Load<Engine::Template>(fields[name]["resource"].get<std::string>());
         },
         [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; },
         {},
         {},
         {}});
}

void BM_PersonViewsFrame(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("zorvik-bench-person-views");
    LendTemplates();
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    auto* obj = Engine::GameObject::Create("Views");
    obj->AddComponent<Engine::RectTransform>();
    auto* views = obj->AddComponent<Zorvik::ConnectionScreenPersonViews>();
    for (const char* part : {"Bubbles", "BaseLines", "OverlayLines"})
        Engine::GameObject::Create(part, obj->transform())->AddComponent<Engine::RectTransform>();
    views->m_bubbleParent = Engine::Ref<Engine::Transform>(obj->transform()->Find("Bubbles"));
    views->m_baseLineParent = Engine::Ref<Engine::Transform>(obj->transform()->Find("BaseLines"));
    views->m_overlayLineParent = Engine::Ref<Engine::Transform>(obj->transform()->Find("OverlayLines"));
    views->Enable(nullptr, 1100, 300, Engine::Vector2(-550, -60));
    views->nodeUI = Zorvik::SystemMenu::instance()->nodeUI;

    Zorvik::PersonSet people;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<Zorvik::Person>();
        p->accountID = "ACC" + std::to_string(10000 + i);
        p->name = "Person " + std::to_string(i);
        p->isOnline = true;
        if (i == 0) {
            p->m_whereSeen = Zorvik::WhereSeen::Self;
        } else {
            p->m_whereSeen = Zorvik::WhereSeen::Friend;
            const int group = (i - 1) / 5;
            p->sessionGUID = Zorvik::GuidData{static_cast<std::uint64_t>(group + 1), 7};
            p->isSessionHost = (i - 1) % 5 == 0;
        }
        people.insert(p);
    }
    views->SyncViewUpdateViews(people);
    // Past the first frames, when lines are made.
    for (int i = 0; i < 10; ++i) views->UpdateConnectionsView(static_cast<float>(kFrame_s));
    for (auto _ : state) views->UpdateConnectionsView(static_cast<float>(kFrame_s));
    state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame_s,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = static_cast<double>(views->m_connectingLines.size());
    Engine::Object::DestroyImmediate(obj);
}
BENCHMARK(BM_PersonViewsFrame)->Arg(15)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
