#pragma once
// Interaction and developer components of experience scenes.
//   Spiderlook              an interaction object: active while pointed at;
//                           a tap logs "Pressed"
//   RollGauge               shows the head-twist roll and state, and mirrors
//                           `local`'s angles into `world` with z negated
//   ArcticPerformanceDebug  switches the Arctic scene's costly effects off
//                           after the scene load

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "ui/input/InteractionObject.h"

namespace Zorvik {

class Spiderlook : public BaseComponent, public InteractionObject {
public:
    bool active = false;
    void Start() override;
    void OnEnter() override { active = true; }
    void OnExit() override { active = false; }
    void OnCancel() override { active = false; }
    void OnBack() override { active = false; }
    void OnTap() override;
};

class RollGauge : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> local;
    Engine::Ref<Engine::GameObject> world;
    Engine::Ref<Engine::Text> gauge;
    void Update() override;
};

class ArcticPerformanceDebug : public BaseComponent {
public:
    static constexpr const char* kCostlyObjects[] = {"northernlights", "sunflare", "ArticLamp", "red light"};
    void Awake() override;
    void Start() override;
};

}  // namespace Zorvik
