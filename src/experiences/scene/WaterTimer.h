#pragma once
// A splash ring's clock: "_AnimTime" follows the time since its last reset,
// and the ring goes after 1 / scrollTime seconds (5 s by default).

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/render/Material.h"

namespace Zorvik {

class WaterTimer : public BaseComponent {
public:
    std::shared_ptr<Engine::Material> mat;  // kept alive with the renderer gone
    float time = 0;
    float scrollTime = 0.2f;

    void Awake() override { time = 0; }
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
