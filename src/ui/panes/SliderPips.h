#pragma once
// A slider's indicator as a row of pips, each a black pip with a white one
// over it: the pips below the value are white, the one at the value is white
// in part (its alpha is the fraction), the rest black. The pips are clones
// from the global pip pools ("pip.white", "pip.black"), which their owner
// above this layer lends (SetPipPoolSource) while it lives; without it a row
// has no pips.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "ui/panes/SliderIndicator.h"

namespace Engine {
class GameObject;
class Image;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class SliderPips : public SliderIndicator {
public:
    static constexpr float fadeRate = 1.0f;
    static constexpr float kPipSpacing = 35;
    static constexpr float kPipHeight = 70;
    // Track length the arrows take up.
    static constexpr float kArrowSpace = 120;

    struct PipPoolSource {
        std::function<Engine::GameObject*(const std::string& pool, Engine::Transform* parent)> fromPool;
        std::function<void(const std::string& pool, Engine::GameObject* pip)> returnToPool;
    };
    static void SetPipPoolSource(PipPoolSource source);

    // Template parts the pips leave alone.
    std::shared_ptr<Engine::Template> whitePipsInstance;
    std::shared_ptr<Engine::Template> blackPipsInstance;
    int numPips = 0;
    std::vector<Engine::Ref<Engine::Image>> whitePips;
    std::vector<Engine::Ref<Engine::Image>> blackPips;
    int prevNumWhitePips = 0;

    void Create(float size) override;
    void SetThumbSize(float) override {}
    void Cleanup() override;
    void SetValue(float value) override;

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<SliderPips>& f);

private:
    void SetPipAlpha(const Engine::Ref<Engine::Image>& pip, bool shown, float alpha);
    std::vector<Engine::Ref<Engine::GameObject>> m_white;
    std::vector<Engine::Ref<Engine::GameObject>> m_black;
};

}  // namespace Zorvik
