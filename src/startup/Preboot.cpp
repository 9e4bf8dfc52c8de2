/*
 * Brings up one long-lived object and what hangs under it. Init loads and instantiates the
 * resource, and the component's Awake registers itself in the Runtime's State, which both Init and
 * any later copy test. Awake then adds the audio system, sets up the native library and places the
 * templates, in that order, so the templates come up after the other two.
 */
#include "startup/Preboot.h"

#include <stdexcept>
#include <string>

#include "audio/AudioSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "startup/PlaceTemplate.h"
#include "storage/Native.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Preboot, "Zorvik.Preboot",
                          Engine::Field("m_templates", &Zorvik::Preboot::m_templates),
                          Engine::Field("m_audioSystemTemplate", &Zorvik::Preboot::m_audioSystemTemplate));

namespace Zorvik {

namespace {
Preboot::State& StateOf() { return Engine::Runtime::Get().Service<Preboot::State>(); }
}  // namespace

Preboot* Preboot::preboot() { return StateOf().preboot.get(); }

void Preboot::Init() {
    if (preboot()) return;
    try {
        auto tmpl = Engine::Resources::Load<Engine::Template>(RESOURCE);
        // A null result becomes an exception, so it is logged the same way as a load that throws.
        if (!tmpl) throw std::runtime_error(std::string("The resource \"") + RESOURCE + "\" is missing");
        Engine::GameObject* go = Engine::Instantiate(tmpl);
        if (!go) return;
        go->SetName(OBJECT_NAME);
        Engine::Object::DontDestroyOnLoad(go);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void Preboot::Awake() {
    State& state = StateOf();
    // A second copy removes itself before it registers or places anything; the first one stays in
    // State.
    if (state.preboot) {
        Engine::Debug::Log("Preboot already there, skipping");
        SetEnabled(false);
        gameObject()->SetActive(false);
        Engine::Object::Destroy(gameObject());
        return;
    }
    state.preboot = Engine::Ref<Preboot>(this);
    AddAudioSystem();
    LoadNative();
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        // PlaceTemplate reads the template's name at once, so a null entry has to be skipped here.
        if (!m_templates[i]) {
            Engine::Debug::LogWarning("PreBoot: entry " + std::to_string(i) + " of the template list is empty");
            continue;
        }
        PlaceTemplate(m_templates[i], transform(), "PreBoot", "prebooting");
    }
}

void Preboot::AddAudioSystem() {
    if (AudioSystem::exists() || !m_audioSystemTemplate) return;
    // Under the pre-boot object, so that it lives for the whole run.
    Engine::Instantiate(m_audioSystemTemplate, transform());
}

// The version is asked for first, so the temporary path is not set if that call throws. The
// exception ends here, which lets Awake go on to its templates.
void Preboot::LoadNative() {
    try {
        Engine::Debug::Log("Native library: " + Native::GetVersion());
        const std::string temp = Engine::Application::temporaryCachePath();
        Engine::Debug::Log("Temporary file path: " + temp);
        Native::SetTempPath(temp);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Native library did not initialise: ") + e.what());
    }
}

}  // namespace Zorvik
