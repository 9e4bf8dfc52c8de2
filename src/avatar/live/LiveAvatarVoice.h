#pragma once
// What the live avatars read of an avatar's voice behaviour, which lives in
// the voice layer above them: its loudness (the transmitter's on the local
// avatar, the received and playout-delayed one on a remote avatar) and the
// voice behaviour on an object or its nearest ancestor. The voice layer
// installs the reader for the run; without it there is no voice to read
// (loudness 0, no behaviour found). Main thread only.

#include <functional>

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class BaseComponent;

class LiveAvatarVoice {
public:
    struct Reader {
        std::function<float(BaseComponent& voiceComms)> loudness;
        std::function<BaseComponent*(Engine::GameObject* obj)> findInParents;
    };

    static void SetReader(const void* owner, Reader reader);
    // Only takes away what that owner installed.
    static void RemoveReader(const void* owner);

    // 0 without a behaviour or a reader.
    static float GetLoudness(BaseComponent* voiceComms);
    // The voice behaviour on obj or its nearest ancestor that has one, or null.
    static BaseComponent* FindInParents(Engine::GameObject* obj);

private:
    struct State {
        explicit State(Engine::Runtime&) {}
        Reader reader;
        const void* owner = nullptr;
    };
};

}  // namespace Zorvik
