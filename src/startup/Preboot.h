#pragma once
// The pre-boot: what must exist before anything else and for the whole run.
// Init instantiates the resource "Preboot" once per process as "__PREBOOT__",
// kept across scene loads; its Preboot component then adds the audio system,
// sets up the native helper library and places its object templates under
// itself.

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Preboot : public BaseComponent {
public:
    static constexpr const char* RESOURCE = "Preboot";
    static constexpr const char* OBJECT_NAME = "__PREBOOT__";

    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<Preboot> preboot;
    };

    // Templates placed under the pre-boot object, in order.
    std::vector<std::shared_ptr<Engine::Template>> m_templates;
    // Instantiated when no audio system exists yet.
    std::shared_ptr<Engine::Template> m_audioSystemTemplate;

    // The one pre-boot of the process, or none.
    static Preboot* preboot();
    // Makes sure the pre-boot object exists. Idempotent; failures are logged.
    static void Init();

    void Awake() override;

private:
    void AddAudioSystem();
    void LoadNative();
};

}  // namespace Zorvik
