#pragma once
// While enabled, objects are hidden behind a fade to black: enabling fades
// the view out, switches off the listed renderers and every renderer below
// the listed roots, holds on black and fades back in; disabling fades out,
// switches those renderers on again, holds and fades in. Both routines run
// on the head, so they finish even when this component is disabled or
// destroyed; without a head nothing happens.
//
// The hidden list starts empty, so an unhide before any hide switches
// nothing on; and an unhide waits until a running hide has made its list
// (a quick enable and disable leaves nothing hidden and the view clear).

#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class MeshRenderer;
}  // namespace Engine

namespace Zorvik {

class FadeAndHideWhileEnabled : public BaseComponent {
public:
    std::vector<Engine::Ref<Engine::MeshRenderer>> renderersToHide;
    std::vector<Engine::Ref<Engine::GameObject>> rootObjectsToHide;
    float fadeTime = 1;
    float holdOnBlackTime = 0.5f;

    // The renderers the last hide switched off (empty before the first hide).
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& hiddenRenderers() const;
    bool hiding() const;

    void OnEnable() override;
    void OnDisable() override;

    // What both routines share; it outlives this component while they run.
    struct Shared {
        std::vector<Engine::Ref<Engine::MeshRenderer>> renderersToHide;
        std::vector<Engine::Ref<Engine::GameObject>> rootObjectsToHide;
        float fadeTime = 1;
        float holdOnBlackTime = 0.5f;
        // None until the first hide made a list.
        std::optional<std::vector<Engine::Ref<Engine::MeshRenderer>>> hiddenRenderers;
        bool hiding = false;
    };

private:
    static Engine::Coroutine DoHide(std::shared_ptr<Shared> s);
    static Engine::Coroutine DoUnHide(std::shared_ptr<Shared> s);
    void Sync();
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace Zorvik
