#pragma once
// What the menus and the tutorials reach of the avatar editor above them
// (avatar/editor/): whether it is up and editing, opening it, and a backend
// broadcast shown in its message box.
//
// The editor's floor installs these calls once per process when it registers
// its components; until then, and in a program without the editor, there is
// no editor: none exists, none opens, no broadcast goes to it.

#include <string>

#include "platform/engine/Ref.h"

namespace Engine {
class Component;
}  // namespace Engine

namespace Zorvik {

class AvatarEditorSources {
public:
    struct Calls {
        // The editor exists; it exists and its menu is open.
        bool (*exists)() = nullptr;
        bool (*editingAvatar)() = nullptr;
        // Makes the editor from its global template; the editor's component
        // (empty when it could not be made), which tests false once it closed.
        Engine::Ref<Engine::Component> (*open)() = nullptr;
        // Shows text in the open editor's message box, the avatar behind it
        // faded and out of pointer input until skipped; false without an editor.
        bool (*showBroadcast)(const std::string& text) = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool Exists() { return Get().exists && Get().exists(); }
    static bool EditingAvatar() { return Get().editingAvatar && Get().editingAvatar(); }
    static Engine::Ref<Engine::Component> Open() {
        return Get().open ? Get().open() : Engine::Ref<Engine::Component>();
    }
    static bool ShowBroadcast(const std::string& text) { return Get().showBroadcast && Get().showBroadcast(text); }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
