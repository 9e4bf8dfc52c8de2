#pragma once
// The handle of one layout of a JSON-declared UI, as collection callbacks
// get it for each cell: the cell's user object and setters by element id.

#include <any>
#include <memory>
#include <string>

#include "platform/math/Color.h"

namespace Engine {
class Sprite;
}

namespace Zorvik {

class iUIGridLayout {
public:
    virtual ~iUIGridLayout() = default;

    virtual const std::any& myObject() const = 0;
    virtual void myObject(std::any value) = 0;
    virtual bool Set(const std::string& id, const std::string& text) = 0;
    virtual std::string GetText(const std::string& id) = 0;
    virtual bool Set(const std::string& id, std::shared_ptr<Engine::Sprite> image) = 0;
    virtual bool Set(const std::string& id, const Engine::Color& colour) = 0;
    virtual bool Set(const std::string& id, bool active) = 0;

    // A literal is text, not an active flag.
    bool Set(const std::string& id, const char* text) { return Set(id, std::string(text ? text : "")); }
};

}  // namespace Zorvik
