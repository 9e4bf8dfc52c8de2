#pragma once
// What the avatar's network behaviours reach of the layer above them (avatar
// assembly, the input handler, the menu ball, the avatar editor and the AR
// developer tools). Each owner installs its side while it exists and removes
// it when it goes; removing only takes away what that owner installed.
// Without an installed side the behaviours do without: no customisation is
// read or written, input and the menu ball are left alone. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace Engine {
class GameObject;
class Runtime;
class Transform;
}  // namespace Engine

namespace Zorvik {

class DynamicResource;
class StreamGUID;

class NetAvatarSources {
public:
    // The avatar's customisation, found under the avatar root given.
    struct Assembly {
        // The avatar has a customisation holder (ChangeClothes).
        std::function<bool(Engine::GameObject*)> hasClothes;
        std::function<bool(Engine::GameObject*)> hasValidCustomisation;
        std::function<void(Engine::GameObject*, bool)> setValidCustomisation;
        std::function<std::string(Engine::GameObject*)> getDefinition;
        // Parses and applies without a rebuild, profile saving allowed.
        std::function<void(Engine::GameObject*, const std::string&)> setDefinition;
        std::function<void(Engine::GameObject*, bool)> setHeadVisible;
        std::function<void(Engine::GameObject*, Engine::Transform*)> setLightingAnchor;
        // The transform of the customisation holder, or null.
        std::function<Engine::Transform*(Engine::GameObject*)> clothesTransform;
        // The local avatar's look from the profile (when ready), else the one held.
        std::function<void(Engine::GameObject*)> applyProfileCustomisation;
        // The rez-in sequence: prefetches the resources of the avatar's
        // definition (waiting at most the assembly's time-out, then going on
        // with what loaded), rebuilds every part, then stitches a live avatar
        // over several frames. The steps tell the caller how it went and let
        // it act between the rebuild and the stitch.
        struct RezSteps {
            std::function<void(std::size_t requests)> requested;
            std::function<void(int frames)> prefetched;
            std::function<void()> rebuilt;
            std::function<bool()> mayStitch;
        };
        std::function<Engine::Coroutine(Engine::GameObject*, RezSteps)> prefetchAndStitch;
        // The avatar editor exists.
        std::function<bool()> editorExists;
        // The AR drop-recording developer menu is open, and the recorded-avatar
        // stream its previewer reads (null when none).
        std::function<bool()> arRecordingMenuOpen;
        std::function<StreamGUID*()> arRecordedAvatarStream;
        // Tells `refit` the body's size, build and bust after every rebuild of
        // the avatar's parts, while the returned link is held.
        std::function<std::shared_ptr<void>(Engine::GameObject*, std::function<void(float, float, float)> refit)>
            subscribeRejig;
    };

    struct State {
        explicit State(Engine::Runtime&) {}
        std::shared_ptr<const Assembly> assembly;
        const void* assemblyOwner = nullptr;
        std::function<void()> disableAllInput, enableAllInput;
        const void* inputOwner = nullptr;
        std::function<void(bool)> menuBallHidden;
        const void* menuBallOwner = nullptr;
    };

    static void SetAssembly(const void* owner, std::shared_ptr<const Assembly> assembly);
    static void RemoveAssembly(const void* owner);
    // Null when none is installed.
    static const Assembly* assembly();

    static void SetInputHandler(const void* owner, std::function<void()> disableAllInput,
                                std::function<void()> enableAllInput);
    static void RemoveInputHandler(const void* owner);
    static void SetMenuBall(const void* owner, std::function<void(bool hidden)> setHidden);
    static void RemoveMenuBall(const void* owner);

    // Through the installed sides; nothing without them.
    static void DisableAllInput();
    static void EnableAllInput();
    static void SetMenuBallHidden(bool hidden);
    static bool EditorExists();
    static bool ARRecordingMenuOpen();
    static StreamGUID* ARRecordedAvatarStream();

private:
    static State& StateOf();
};

}  // namespace Zorvik
