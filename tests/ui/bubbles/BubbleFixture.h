#pragma once
// A menu canvas with its NodeUI and bubbles cloned from the app's bubble,
// wart and label templates, in the stereo or the phone view.

#include <cmath>
#include <memory>
#include <string>

#include "support/XRScript.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiReadBack.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace BubbleTest {

enum class View { Stereo, Phone };

inline void SetView(View view) {
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(view == View::Stereo);
}

inline float Distance(const Engine::Vector2& a, const Engine::Vector2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline std::shared_ptr<Engine::Sprite> MakeSprite(int side = 8) {
    auto texture = std::make_shared<Engine::Texture2D>(side, side);
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, static_cast<float>(side), static_cast<float>(side)),
                                  Engine::Vector2(0.5f, 0.5f), 100.0f);
}

struct Menu {
    explicit Menu(View view = View::Stereo) {
        SetView(view);
        // Woken once it is a world canvas, so that it is never laid out as a screen overlay.
        object = Engine::GameObject::Create("Menu");
        object->SetActive(false);
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta(Engine::Vector2(1000, 800));
        object->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
        ui = object->AddComponent<Zorvik::NodeUI>();
        object->SetActive(true);
    }

    // A clone of a template under parent (the menu when none), on this menu.
    Zorvik::BubbleNode2* Clone(const std::string& path, const std::string& name, Engine::Transform* parent = nullptr) {
        auto tmpl = Engine::Resources::Load<Engine::Template>(path);
        if (!tmpl) return nullptr;
        Engine::GameObject* obj =
            Zorvik::SceneObjectExt::CloneTemplate(tmpl, parent ? parent : object->transform(), name, false);
        auto* bubble = obj ? obj->GetComponent<Zorvik::BubbleNode2>() : nullptr;
        if (bubble) bubble->SetUI(ui);
        return bubble;
    }
    Zorvik::BubbleNode2* Bubble(const std::string& name) { return Clone("UI/BubbleNode", name); }

    Zorvik::BubbleNode2* Centre(const std::string& name = "CENTRE") {
        Zorvik::BubbleNode2* b = Bubble(name);
        b->InitParent();
        ui->SetCenter(b);
        return b;
    }
    Zorvik::BubbleNode2* Child(Zorvik::BubbleNode2* centre, const std::string& name) {
        Zorvik::BubbleNode2* b = Bubble(name);
        b->InitChild(centre);
        centre->children.emplace_back(b);
        return b;
    }
    Zorvik::BubbleNode2* Wart(Zorvik::BubbleNode2* on, float angle, const std::string& name = "WART") {
        Zorvik::BubbleNode2* w = Clone("UI/Wart", name, on->scaler->transform());
        w->InitWart(on, angle);
        on->warts.emplace_back(w);
        return w;
    }

    Engine::UiReadBack Shown() const { return Engine::UiReadBack::OfCanvas(object->GetComponent<Engine::Canvas>()); }

    Engine::GameObject* object = nullptr;
    Zorvik::NodeUI* ui = nullptr;
};

// Where the read-back shows a graphic: the centre of its world corners
// (the menu sits at the world origin, unscaled, so these are canvas units).
inline Engine::Vector2 ShownAt(const Engine::UiReadBack& shown, const std::string& path) {
    const Engine::UiReadBackItem* item = shown.Find(path);
    if (!item) return {1e9f, 1e9f};
    const Engine::Vector3 c = (item->worldCorners[0] + item->worldCorners[2]) * 0.5f;
    return {c.x, c.y};
}

// Steps until no bubble under the menu is in a transition or hidden.
inline bool Settle(ZorvikTest::RuntimeHarness& h, Engine::GameObject* root, int frames = 200) {
    return h.RunUntil(
        [root] {
            for (auto* b : root->GetComponentsInChildren<Zorvik::BubbleNode2>(true)) {
                const auto s = b->graphState.value();
                if (s == Zorvik::BubbleNode2::GraphState::Transition || s == Zorvik::BubbleNode2::GraphState::Hidden)
                    return false;
            }
            return true;
        },
        frames);
}

}  // namespace BubbleTest
