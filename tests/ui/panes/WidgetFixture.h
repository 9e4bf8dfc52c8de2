#pragma once
// A menu whose factory clones the app's widget templates (box, sliders, tick
// box) as the start-up's settings lend them, with the system menu's sound
// players and the app's sound catalogue, a bubble gaze whose gazed bubble
// the test sets (as the gaze pointer would), and pip pools of the app's pip
// templates lent to the sliders as the global settings lend theirs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "support/UISounds.h"
#include "ui/bubbles/BubbleFixture.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/SliderPips.h"

namespace WidgetTest {

// Named pools of clones of the app's pip templates, handed out and taken back.
struct PipPools {
    struct Pool {
        std::shared_ptr<Engine::Template> tmpl;
        std::vector<Engine::Ref<Engine::GameObject>> free;
        std::vector<Engine::Ref<Engine::GameObject>> out;
    };
    std::map<std::string, Pool> pools;
    Engine::Ref<Engine::GameObject> home;

    int OutCount(const std::string& name) {
        int n = 0;
        for (const auto& p : pools[name].out)
            if (p) ++n;
        return n;
    }
};

struct Widgets {
    explicit Widgets(BubbleTest::View view = BubbleTest::View::Stereo) {
        h.Log().SetCapture(true);
        ZorvikTest::AddSystemMenuSounds();
        ZorvikTest::LendGlobalTemplates();
        menu = std::make_unique<BubbleTest::Menu>(view);
        for (auto [name, field] : {std::pair{"Nodes", &Zorvik::NodeUI::nodes},
                                   std::pair{"OverlayLines", &Zorvik::NodeUI::overlayLines}}) {
            auto* container = Engine::GameObject::Create(name, menu->object->transform());
            menu->ui->*field = Engine::Ref<Engine::RectTransform>(container->AddComponent<Engine::RectTransform>());
        }
        // The gaze: set by the test, not by a pointer.
        auto* gazeObject = Engine::GameObject::Create("BubbleGaze");
        gaze = gazeObject->AddComponent<Zorvik::BubbleGaze>();
        gaze->SetEnabled(false);
        LendPips();
        h.StepFrames(1);
    }
    ~Widgets() { Zorvik::SliderPips::SetPipPoolSource({}); }

    void LendPips() {
        auto* home = Engine::GameObject::Create("PipPool");
        pips->home = Engine::Ref<Engine::GameObject>(home);
        pips->pools["pip.white"].tmpl = Engine::Resources::Load<Engine::Template>("UI/WhitePips");
        pips->pools["pip.black"].tmpl = Engine::Resources::Load<Engine::Template>("UI/BlackPips");
        auto shared = pips;
        Zorvik::SliderPips::SetPipPoolSource(
            {[shared](const std::string& name, Engine::Transform* parent) -> Engine::GameObject* {
                 auto it = shared->pools.find(name);
                 if (it == shared->pools.end()) return nullptr;
                 auto& pool = it->second;
                 Engine::GameObject* pip = nullptr;
                 while (!pool.free.empty() && !pip) {
                     pip = pool.free.back().get();
                     pool.free.pop_back();
                 }
                 if (!pip) pip = Zorvik::SceneObjectExt::CloneTemplate(pool.tmpl, shared->home->transform(), "Clone", false);
                 pip->transform()->SetParent(parent);
                 pool.out.emplace_back(pip);
                 return pip;
             },
             [shared](const std::string& name, Engine::GameObject* pip) {
                 auto& pool = shared->pools[name];
                 std::erase_if(pool.out, [pip](const auto& p) { return !p || p.get() == pip; });
                 pip->transform()->SetParent(shared->home->transform());
                 pool.free.emplace_back(pip);
             }});
    }

    void Gaze(Zorvik::BubbleNode2* bubble) { gaze->lookingAt = Engine::Ref<Zorvik::BubbleNode2>(bubble); }
    Zorvik::NodeUI& ui() { return *menu->ui; }

    ZorvikTest::RuntimeHarness h;
    std::unique_ptr<BubbleTest::Menu> menu;
    Zorvik::BubbleGaze* gaze = nullptr;
    std::shared_ptr<PipPools> pips = std::make_shared<PipPools>();
};

}  // namespace WidgetTest
