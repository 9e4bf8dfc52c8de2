/*
 * Forwards voice queries to callbacks that another layer installs, kept in a per-runtime service.
 * One reader is held at a time: a later SetReader replaces the earlier one along with its owner.
 */
#include "avatar/live/LiveAvatarVoice.h"

#include "foundation/BaseComponent.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

void LiveAvatarVoice::SetReader(const void* owner, Reader reader) {
    State& s = Engine::Runtime::Get().Service<State>();
    s.reader = std::move(reader);
    s.owner = owner;
}

void LiveAvatarVoice::RemoveReader(const void* owner) {
    // At the runtime's end the state may be gone already.
    State* s = Engine::Runtime::Get().FindService<State>();
    // After a replacement the earlier owner no longer matches, so its late removal cannot take
    // away the newer reader.
    if (!s || s->owner != owner) return;
    s->reader = {};
    s->owner = nullptr;
}

float LiveAvatarVoice::GetLoudness(BaseComponent* voiceComms) {
    if (!voiceComms) return 0;
    // Looks the service up without creating it, since a query alone needs no state.
    const State* s = Engine::Runtime::Get().FindService<State>();
    return s && s->reader.loudness ? s->reader.loudness(*voiceComms) : 0.0f;
}

BaseComponent* LiveAvatarVoice::FindInParents(Engine::GameObject* obj) {
    if (!obj) return nullptr;
    const State* s = Engine::Runtime::Get().FindService<State>();
    return s && s->reader.findInParents ? s->reader.findInParents(obj) : nullptr;
}

}  // namespace Zorvik
