#pragma once
// Collects the blend-shape weights of the head meshes below its object, for
// developers: key G logs each head's blend-shape count and gathers every
// weight, ";"-separated, into allHeadBlendWeights; key H empties the avatar
// customisation database's archetype list and logs how many archetypes it
// made from them (none: rebuilding archetypes from the weights is not done).

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class ExtractHeadBlendData : public BaseComponent {
public:
    static constexpr int k_blends_per_head = 48;

    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> heads;
    std::string allHeadBlendWeights;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
