#pragma once
// A falling water drop: starts at a random point of the floor box's area,
// accelerates down, splashes at the floor (particles, ring, sound) and waits
// 0.6 s plus a random delay before the next drop.

#include <string>

#include "experiences/scene/WaterTimer.h"
#include "foundation/BaseComponent.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/math/Vector2.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class ZorvikAudioSequenceContainer;

class waterdrip : public BaseComponent {
public:
    Engine::Ref<Engine::ParticleSystem> splash;
    Engine::Ref<Engine::GameObject> splashObj;
    std::string sfxname;
    Engine::Ref<Engine::BoxCollider> floorBox;
    Engine::Ref<Engine::MeshRenderer> mr;
    Engine::Vector2 delayTime{0.3f, 3.0f};
    float startSpeed = -0.5f;
    float gravitySpeed = -1.0f;
    float maxSpeed = -4.0f;
    float minSpeed = 4.0f;

    Engine::Ref<WaterTimer> splashTimer;
    Engine::Ref<ZorvikAudioSequenceContainer> sfx;
    float splashTime = 0;
    float delay = 0;
    Engine::Vector3 startY;
    float gravity = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void StartDrop();
    void Splash(float floor);
    void ShowSplash(bool shown);
};

}  // namespace Zorvik
