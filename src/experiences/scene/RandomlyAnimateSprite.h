#pragma once
// Steps a sprite-sheet material ("_XSprites" x "_YSprites" frames) to random
// frames after random delays, flickers between the frame and frame 0, and
// triggers the named object's sound container on the frames SFX_frames lists.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/render/Material.h"

namespace Zorvik {

class ZorvikAudioSequenceContainer;

class RandomlyAnimateSprite : public BaseComponent {
public:
    float delay = 0, delayNeg = 0, delayPos = 0, moreFirstFrame = 0, flickerRate = 0;
    std::string SFX_Object;
    std::vector<int> SFX_frames;

    std::shared_ptr<Engine::Material> mat;  // kept alive with the renderer gone
    float xSprites = 0, ySprites = 0;
    int maxSprites = 0;
    float time = 0;
    int newFrame = 0;
    float flickerTime = 0, flickerTimeReset = 0;
    bool flickerToggle = false;
    Engine::Ref<ZorvikAudioSequenceContainer> SFX_Player;
    float findcount = 5;
    int oldFrame = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PickFrame(float dt);
};

}  // namespace Zorvik
