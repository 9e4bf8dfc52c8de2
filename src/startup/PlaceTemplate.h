#pragma once
// Places a start-up template (pre-boot and boot alike).

#include <memory>
#include <string_view>

namespace Engine {
class Template;
class Transform;
}  // namespace Engine

namespace Zorvik {

// Instantiates tmpl under parent, named as the template, logging
// "<stage>: <name>". An object of that name already at the top is kept
// across scene loads instead, with a warning. A failure is logged as
// "Error thrown <doing> <name>" and the start goes on.
void PlaceTemplate(const std::shared_ptr<Engine::Template>& tmpl, Engine::Transform* parent, std::string_view stage,
                   std::string_view doing);

}  // namespace Zorvik
