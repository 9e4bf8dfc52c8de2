#pragma once
// Where the network behaviours that ride on an avatar's voice stream find
// its sub-channel multiplexers. The voice transmitter and receiver (voice
// layer, above this one) add theirs when they wake and remove them when they
// are destroyed; a behaviour looks for the one among the children of an
// object (the object itself included, active objects only), as it would look
// for the voice component there. Main thread only.

#include "platform/engine/Ref.h"

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class NetMultiReceiver;
class NetMultiTransmitter;

class NetVoiceSubChannels {
public:
    // owner: the voice component that holds the multiplexer for its lifetime.
    static void AddTransmitter(Engine::Component* owner, NetMultiTransmitter* multiplexer);
    static void RemoveTransmitter(Engine::Component* owner);
    static void AddReceiver(Engine::Component* owner, NetMultiReceiver* demultiplexer);
    static void RemoveReceiver(Engine::Component* owner);

    // The multiplexer of a voice component on root or below it; null when
    // none. It lives as long as its voice component: a caller that keeps it
    // also keeps owner, and uses the multiplexer only while owner is alive.
    static NetMultiTransmitter* FindTransmitterInChildren(const Engine::GameObject* root,
                                                          Engine::Ref<Engine::Component>* owner = nullptr);
    static NetMultiReceiver* FindReceiverInChildren(const Engine::GameObject* root,
                                                    Engine::Ref<Engine::Component>* owner = nullptr);
};

}  // namespace Zorvik
