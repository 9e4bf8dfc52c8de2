#pragma once
// Draws the camera image behind the scene with its material while enabled.
// Headless: nothing is drawn; it counts the frames it would have drawn.

#include <cstdint>
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"

namespace Engine {

class ARCoreBackgroundRenderer : public Behaviour {
public:
    std::shared_ptr<Material> BackgroundMaterial;

    // Frames drawn while the session ran.
    std::int64_t framesDrawn() const noexcept { return m_framesDrawn; }

    void Update() override;

private:
    std::int64_t m_framesDrawn = 0;
};

}  // namespace Engine
