/*
 * Registers voice multiplexers by owning component in two per-runtime lists and finds them again
 * by hierarchy. Add and Remove maintain a list, keyed by the owner's address, while Find returns
 * the first entry whose owner is alive, active and on or below the given root. Find also hands
 * back a Ref to that owner, which lets the caller notice when the multiplexer's owner has gone.
 */
#include "net/objects/NetVoiceSubChannels.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

namespace {

template <class Mux>
struct Entry {
    Engine::Ref<Engine::Component> owner;
    // The address is kept beside the Ref for matching only; access to the component goes through
    // owner.
    const Engine::Component* key = nullptr;
    Mux* mux = nullptr;
};

struct State {
    explicit State(Engine::Runtime&) {}
    std::vector<Entry<NetMultiTransmitter>> transmitters;
    std::vector<Entry<NetMultiReceiver>> receivers;
};

State& StateOf() { return Engine::Runtime::Get().Service<State>(); }

template <class Mux>
void Add(std::vector<Entry<Mux>>& list, Engine::Component* owner, Mux* mux) {
    if (!owner || !mux) return;
    for (auto& e : list)
        if (e.key == owner) {
            // Only the multiplexer changes. The entry keeps its place in the list and so its
            // precedence in Find.
            e.mux = mux;
            return;
        }
    list.push_back(Entry<Mux>{Engine::Ref<Engine::Component>(owner), owner, mux});
}

template <class Mux>
void Remove(std::vector<Entry<Mux>>& list, const Engine::Component* owner) {
    // Entries whose owner died without removing itself are swept out here too, whichever owner is
    // being removed.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [owner](const Entry<Mux>& e) { return e.key == owner || !e.owner; }),
               list.end());
}

bool Below(const Engine::Transform* t, const Engine::Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

template <class Mux>
Mux* Find(const std::vector<Entry<Mux>>& list, const Engine::GameObject* root, Engine::Ref<Engine::Component>* owner) {
    // Cleared before any return, so a caller that reuses its Ref does not keep an earlier owner
    // when the result is null.
    if (owner) *owner = {};
    if (!root) return nullptr;
    for (const auto& e : list) {
        Engine::Component* c = e.owner.get();
        if (!c || !e.mux) continue;
        Engine::GameObject* go = c->gameObject();
        // An inactive owner is passed over, not removed: the search goes on, and the entry counts
        // again once its object is active.
        if (go && go->activeInHierarchy() && Below(go->transform(), root->transform())) {
            if (owner) *owner = e.owner;
            return e.mux;
        }
    }
    return nullptr;
}

}  // namespace

void NetVoiceSubChannels::AddTransmitter(Engine::Component* owner, NetMultiTransmitter* multiplexer) {
    Add(StateOf().transmitters, owner, multiplexer);
}
void NetVoiceSubChannels::RemoveTransmitter(Engine::Component* owner) { Remove(StateOf().transmitters, owner); }
void NetVoiceSubChannels::AddReceiver(Engine::Component* owner, NetMultiReceiver* demultiplexer) {
    Add(StateOf().receivers, owner, demultiplexer);
}
void NetVoiceSubChannels::RemoveReceiver(Engine::Component* owner) { Remove(StateOf().receivers, owner); }

NetMultiTransmitter* NetVoiceSubChannels::FindTransmitterInChildren(const Engine::GameObject* root,
                                                                    Engine::Ref<Engine::Component>* owner) {
    return Find(StateOf().transmitters, root, owner);
}
NetMultiReceiver* NetVoiceSubChannels::FindReceiverInChildren(const Engine::GameObject* root,
                                                              Engine::Ref<Engine::Component>* owner) {
    return Find(StateOf().receivers, root, owner);
}

}  // namespace Zorvik
