#pragma once
// The boot object of the experience scenes. Every boot object, when it wakes,
// makes sure the pre-boot exists, reads the command-line switches and
// destroys itself; the first one of the process also logs the device and
// builds the system objects under "__SYSTEM__".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Boot : public BaseComponent {
public:
    static constexpr const char* SYSTEM_OBJECT = "__SYSTEM__";
    // The intent extra that carries the switches.
    static constexpr const char* ARGUMENTS_EXTRA = "arguments";

    struct State {
        explicit State(Engine::Runtime&) {}
        // None until an intent brought the extra.
        std::optional<std::vector<std::string>> s_command_line_args;
        bool booted = false;
    };

    // Templates placed under "__SYSTEM__" by the first boot, in order.
    std::vector<std::shared_ptr<Engine::Template>> m_templates;
    // The backend's managers, placed after m_templates only when a backend
    // URL is set: without one the app runs offline.
    std::vector<std::shared_ptr<Engine::Template>> m_backendTemplates;
    // The "__SYSTEM__" object made by the first boot.
    Engine::Ref<Engine::GameObject> m_system;

    // "name" and "+name" ask for the same switch; matching is exact and
    // case-sensitive; false when there are no switches.
    static bool HasCommandLineArg(std::string_view arg);
    static bool isBooted();
    static const std::optional<std::vector<std::string>>& commandLineArgs();

    // The switches in an extra's text: "|+" counts as " +", then the text is
    // split at every space (empty pieces stay).
    static std::vector<std::string> ParseArguments(std::string_view extra);

    // What the launcher puts in the intent for command-line words: the
    // "arguments" extra, the words joined by spaces. Nothing for no words.
    static void SetIntentArguments(const std::vector<std::string>& words);

    // The two device lines of the first boot.
    static std::vector<std::string> DeviceStats();

    void Awake() override;

private:
    void ReadCommandLine();
    void BootOnce();
    // Loads the platform resource at path and places it under "__SYSTEM__"
    // when it is an object template; a missing one is skipped silently.
    void AddPlatform(const char* path);
};

}  // namespace Zorvik
