/*
 * Stores callbacks that the layer above installs and forwards the avatar behaviours' calls to
 * them. There are three separate slots, for assembly, input and menu ball, each with the address
 * of its installer. Installing overwrites a slot, while removing clears it only for the installer
 * on record. The forwarding calls do nothing, or answer false or null, when their callback is
 * absent.
 */
#include "net/objects/avatar/NetAvatarSources.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

NetAvatarSources::State& NetAvatarSources::StateOf() { return Engine::Runtime::Get().Service<State>(); }

void NetAvatarSources::SetAssembly(const void* owner, std::shared_ptr<const Assembly> assembly) {
    State& s = StateOf();
    s.assembly = std::move(assembly);
    s.assemblyOwner = owner;
}

void NetAvatarSources::RemoveAssembly(const void* owner) {
    State& s = StateOf();
    // Guards against a late removal: if A installs, then B, A's removal finds B on record and
    // leaves B's assembly in place.
    if (s.assemblyOwner != owner) return;
    s.assembly.reset();
    s.assemblyOwner = nullptr;
}

// The pointer does not keep the assembly alive; fetch it anew instead of storing it, since a
// replacement or removal may destroy it.
const NetAvatarSources::Assembly* NetAvatarSources::assembly() { return StateOf().assembly.get(); }

void NetAvatarSources::SetInputHandler(const void* owner, std::function<void()> disableAllInput,
                                       std::function<void()> enableAllInput) {
    State& s = StateOf();
    s.disableAllInput = std::move(disableAllInput);
    s.enableAllInput = std::move(enableAllInput);
    s.inputOwner = owner;
}

void NetAvatarSources::RemoveInputHandler(const void* owner) {
    State& s = StateOf();
    if (s.inputOwner != owner) return;
    s.disableAllInput = nullptr;
    s.enableAllInput = nullptr;
    s.inputOwner = nullptr;
}

void NetAvatarSources::SetMenuBall(const void* owner, std::function<void(bool hidden)> setHidden) {
    State& s = StateOf();
    s.menuBallHidden = std::move(setHidden);
    s.menuBallOwner = owner;
}

void NetAvatarSources::RemoveMenuBall(const void* owner) {
    State& s = StateOf();
    if (s.menuBallOwner != owner) return;
    s.menuBallHidden = nullptr;
    s.menuBallOwner = nullptr;
}

void NetAvatarSources::DisableAllInput() {
    // Calling an empty std::function throws, hence the test.
    if (const auto& f = StateOf().disableAllInput) f();
}

void NetAvatarSources::EnableAllInput() {
    if (const auto& f = StateOf().enableAllInput) f();
}

void NetAvatarSources::SetMenuBallHidden(bool hidden) {
    if (const auto& f = StateOf().menuBallHidden) f(hidden);
}

bool NetAvatarSources::EditorExists() {
    const Assembly* a = assembly();
    // An installed assembly may still leave single callbacks unset, so both are tested before the
    // call.
    return a && a->editorExists && a->editorExists();
}

bool NetAvatarSources::ARRecordingMenuOpen() {
    const Assembly* a = assembly();
    return a && a->arRecordingMenuOpen && a->arRecordingMenuOpen();
}

StreamGUID* NetAvatarSources::ARRecordedAvatarStream() {
    const Assembly* a = assembly();
    return a && a->arRecordedAvatarStream ? a->arRecordedAvatarStream() : nullptr;
}

}  // namespace Zorvik
