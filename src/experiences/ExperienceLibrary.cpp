#include "experiences/ExperienceLibrary.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceLibrary, "Zorvik.ExperienceLibrary");

namespace Zorvik {

std::string ExperienceLibrary::defaultExperienceID() {
    const auto& o = Engine::Runtime::Get().Service<ClassState>().defaultExperienceIDOverride;
    return o.empty() ? std::string("Library") : o;
}

void ExperienceLibrary::SetDefaultExperienceIDOverride(std::string id) {
    Engine::Runtime::Get().Service<ClassState>().defaultExperienceIDOverride = std::move(id);
}

}  // namespace Zorvik
