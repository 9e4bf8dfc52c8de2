#pragma once
// The full-view fade: a stack of fade layers; the view is as covered as its
// most opaque layer.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "xr/FadeParams.h"
#include "xr/Fader.h"

namespace Zorvik {

class ScreenFade : public Singleton<ScreenFade> {
public:
    // Pushes the fader onto the stack of the screen fade; a fader already
    // there logs "Double fade add!" and is added again. Returns the fader.
    static std::shared_ptr<Fader> Add(std::shared_ptr<Fader> fader);
    // A task: moves the fader to alpha 0 with the parameters (new default
    // ones when none), then takes it off the stack.
    static Engine::Coroutine FadeIn(std::shared_ptr<Fader> fader, std::optional<FadeParams> params = std::nullopt);

    // How covered the view is: the largest alpha on the stack, 0 when empty.
    float alpha() const;
    const std::vector<std::shared_ptr<Fader>>& stack() const noexcept { return m_stack; }
    void Remove(const std::shared_ptr<Fader>& fader);

private:
    std::vector<std::shared_ptr<Fader>> m_stack;
};

}  // namespace Zorvik
