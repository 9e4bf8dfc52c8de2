/*
 * Keeps two lists per runtime, one of transmitter and one of receiver multiplexers, each entry
 * tied to the component that owns it. The public calls only pick the list; shared templates edit
 * it, dropping entries of dead owners on the way, and search it by the owner's place in the
 * hierarchy.
 */
#include "net/objects/NetVoiceLinks.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

namespace {

// obj is root or below it.
bool IsUnder(const Engine::GameObject* obj, const Engine::GameObject* root) {
    for (const Engine::Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

template <class T, class E>
void Set(std::vector<E>& entries, Engine::Component* owner, T* mux) {
    // The owner's old entry goes first, so setting twice leaves one entry, now at the back. A null
    // mux therefore acts as a removal.
    std::erase_if(entries, [&](const E& e) { return e.key == owner || !e.owner; });
    if (owner && mux) entries.push_back(E{Engine::Ref<Engine::Component>(owner), owner, mux});
}

template <class E>
void Remove(std::vector<E>& entries, const Engine::Component* owner) {
    // The raw key is only compared, never dereferenced, so it still matches when the Ref no longer
    // resolves.
    std::erase_if(entries, [&](const E& e) { return e.key == owner || !e.owner; });
}

template <class E>
auto* In(const std::vector<E>& entries, const Engine::GameObject* root) {
    for (const E& e : entries)
        if (Engine::Component* c = e.owner.get(); c && IsUnder(c->gameObject(), root)) return e.mux;
    // The front() call sits inside decltype and is not evaluated, so an empty list is fine.
    return static_cast<decltype(entries.front().mux)>(nullptr);
}

}  // namespace

NetVoiceLinks::State& NetVoiceLinks::StateOf() { return Engine::Runtime::Get().Service<State>(); }

void NetVoiceLinks::SetTransmitter(Engine::Component* owner, NetMultiTransmitter* multiplexer) {
    Set(StateOf().transmitters, owner, multiplexer);
}
void NetVoiceLinks::RemoveTransmitter(const Engine::Component* owner) { Remove(StateOf().transmitters, owner); }
void NetVoiceLinks::SetReceiver(Engine::Component* owner, NetMultiReceiver* demultiplexer) {
    Set(StateOf().receivers, owner, demultiplexer);
}
void NetVoiceLinks::RemoveReceiver(const Engine::Component* owner) { Remove(StateOf().receivers, owner); }

NetMultiTransmitter* NetVoiceLinks::TransmitterIn(const Engine::GameObject* obj) {
    return obj ? In(StateOf().transmitters, obj) : nullptr;
}
NetMultiReceiver* NetVoiceLinks::ReceiverIn(const Engine::GameObject* obj) {
    return obj ? In(StateOf().receivers, obj) : nullptr;
}

}  // namespace Zorvik
