/*
 * Creates one object from a template, unless an object of the same name already stands at the top,
 * and turns a thrown error into log entries.
 */
#include "startup/PlaceTemplate.h"

#include <exception>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"

namespace Zorvik {

void PlaceTemplate(const std::shared_ptr<Engine::Template>& tmpl, Engine::Transform* parent, std::string_view stage,
                   std::string_view doing) {
    // Read outside the try because the catch block needs the name too; tmpl must therefore not be
    // null.
    const std::string name = tmpl->name();
    try {
        if (Engine::GameObject* existing = Engine::GameObject::Find("/" + name)) {
            Engine::Debug::LogWarning(name + " is already instantiated, its template is not used");
            Engine::Object::DontDestroyOnLoad(existing);
            return;
        }
        Engine::Debug::Log(std::string(stage) + ": " + name);
        Engine::GameObject* go = Engine::Instantiate(tmpl, parent);
        if (go) go->SetName(name);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Error thrown " + std::string(doing) + " " + name);
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
