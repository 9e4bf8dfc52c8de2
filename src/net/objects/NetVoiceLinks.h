#pragma once
// The sub-channel multiplexers of the voice components, as the network
// behaviours below the voice layer reach them: the owner's voice
// transmitter and each remote avatar's voice receiver register theirs when
// they wake and remove it when they are destroyed. A behaviour that rides
// on the voice stream looks for the one on its avatar's object or among its
// descendants. Per runtime; main thread only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class NetMultiReceiver;
class NetMultiTransmitter;

class NetVoiceLinks {
public:
    static void SetTransmitter(Engine::Component* owner, NetMultiTransmitter* multiplexer);
    static void RemoveTransmitter(const Engine::Component* owner);
    static void SetReceiver(Engine::Component* owner, NetMultiReceiver* demultiplexer);
    static void RemoveReceiver(const Engine::Component* owner);

    // The multiplexer of a live voice transmitter on obj or a descendant
    // (inactive ones included), the first registered; null when none.
    static NetMultiTransmitter* TransmitterIn(const Engine::GameObject* obj);
    static NetMultiReceiver* ReceiverIn(const Engine::GameObject* obj);

    struct State {
        explicit State(Engine::Runtime&) {}
        template <class T>
        struct Entry {
            Engine::Ref<Engine::Component> owner;
            const Engine::Component* key = nullptr;
            T* mux = nullptr;
        };
        std::vector<Entry<NetMultiTransmitter>> transmitters;
        std::vector<Entry<NetMultiReceiver>> receivers;
    };

private:
    static State& StateOf();
};

}  // namespace Zorvik
