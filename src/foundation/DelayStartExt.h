#pragma once
// Holds a scene behaviour disabled until the scene's sub-scenes have loaded
// and an experience is current (or for a number of frames). The sub-scene
// loader brackets its loads with SignalSceneLoadBegin / SignalSceneLoadComplete.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/Handler.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DelayStartExt {
public:
    using Handler = Zorvik::Handler<void()>;

    // Per-runtime class-wide state.
    class State {
    public:
        explicit State(Engine::Runtime&) {}
        bool sceneLoadActive = false;
        std::mutex m_handlersMutex;
        std::shared_ptr<const std::vector<Handler>> OnSubsceneLoadCompleted;
        std::function<bool()> experienceCurrent;
    };

    // Whether an experience is current; the experience library installs it
    // while it is registered. Without it no experience counts as current.
    static void SetExperienceSource(std::function<bool()> source);

    // An enabled behaviour is disabled and enabled again once no sub-scene
    // load is active and an experience is current (no earlier than the next
    // frame). A disabled one is left alone. The wait is a task of the
    // behaviour: deactivating or destroying its object first leaves it disabled.
    static void DelayStartForSceneLoad(Engine::Behaviour* behaviour);
    // The same, enabled again after numDelayFrames frames (at once for 0).
    static void DelayStartForFrames(Engine::Behaviour* behaviour, int numDelayFrames);

    static void SignalSceneLoadBegin();
    // Raises OnSubsceneLoadCompleted while the flag is still set, then clears it.
    static void SignalSceneLoadComplete();
    static bool sceneLoadActive();

    static void AddOnSubsceneLoadCompleted(Handler handler);
    static void RemoveOnSubsceneLoadCompleted(const Handler& handler);

private:
    static State& Current();
    static Engine::Coroutine EnableOnSceneLoad(Engine::Ref<Engine::Behaviour> behaviour);
    static Engine::Coroutine EnableAfterFrames(Engine::Ref<Engine::Behaviour> behaviour, int frames);
};

}  // namespace Zorvik
