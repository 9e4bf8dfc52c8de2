#pragma once
// Host-only media controls in a scene: the session host gets every child
// active except "controls_play" (which keeps its state), a guest none. Set
// at start and whenever the host role changes.

#include <optional>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MediaCenter : public BaseComponent {
public:
    static constexpr const char* kPlayControlName = "controls_play";

    void Start() override;
    void Update() override;

private:
    void SetChildren(bool isHost);
    std::optional<bool> m_lastHost;
};

}  // namespace Zorvik
