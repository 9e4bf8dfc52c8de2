#pragma once
// Random sounds heard at the same moment by everyone: the host draws when
// each entry sounds and which of its variants, and shares the pick through
// two integer fields of the session payload (a counter and sound + element
// x 1024); members see a new counter with the next announce. The chosen
// variant is played from the object of that name under the entry's target
// (or the target itself), when it carries a sound.
//
// The payload comes from the announced session record: a value whose
// element or sound lies outside this scene's lists (a peer's forgery, a
// host with other scene data, a negative number) is dropped with a log line.

#include <string>
#include <tuple>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

struct SynchronizableRandomAudioAnimation {
    // x: the least wait (s); y: the range of the random extra wait.
    Engine::Vector2 timeNearlyNlate;
    std::vector<std::string> playOne;
    std::string targetObjectName;
    float timeUntilPlay = 0;
    Engine::Ref<Engine::GameObject> targetObject;
};

class AnimationRandomAudioSync : public BaseComponent {
public:
    static constexpr int kElementStride = 1024;

    std::vector<SynchronizableRandomAudioAnimation> animationList;
    int trigger = 0;
    int triggerValue = 0;
    bool verbose = false;
    bool hastriggered = false;

    // Host: publishes one random sound.
    void SendTrigger(int elementIndex, int soundIndex);
    int GetTrigger() const { return trigger; }
    float GetValue() const { return static_cast<float>(triggerValue); }
    bool GetHasTriggered() const { return hastriggered; }
    // Element and sound of a value when both lie within the lists.
    bool Decode(int value, int& element, int& sound) const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Arm(SynchronizableRandomAudioAnimation& entry);
    void PlayVariant(int element, int sound);
};

}  // namespace Zorvik

namespace Engine {
template <>
struct FieldCodec<Zorvik::SynchronizableRandomAudioAnimation> {
    static void Read(const nlohmann::json& j, Zorvik::SynchronizableRandomAudioAnimation& value, FieldReadContext& ctx);
    static nlohmann::json Write(const Zorvik::SynchronizableRandomAudioAnimation& value, FieldWriteContext& ctx);
};
}  // namespace Engine
