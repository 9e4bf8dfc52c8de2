#pragma once
// The handle of a JSON-declared UI as its creator holds it: placement, size
// and the bindings of observable values to elements by id.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "ui/json/UICollectionSource.h"
#include "ui/json/UIObservable.h"

namespace Engine {
class Sprite;
class Transform;
}  // namespace Engine

namespace Zorvik {

class iUIBase {
public:
    virtual ~iUIBase() = default;

    virtual std::string Name() const = 0;
    virtual void AttachToTransform(Engine::Transform* target, bool faceCamera) = 0;
    virtual bool AttachToObject(const std::string& objectName, bool faceCamera) = 0;
    virtual void SetSize(float width, float height) = 0;
    virtual bool Bind(const std::string& id, UIObservable value) = 0;
    virtual bool BindCollectionCallback(const std::string& id, UICollectionSource source) = 0;
    virtual bool Set(const std::string& id, const std::string& text) = 0;
    virtual bool Set(const std::string& id, const Engine::Color& colour) = 0;
    virtual bool Set(const std::string& id, std::shared_ptr<Engine::Sprite> picture) = 0;
    virtual bool Set(const std::string& id, bool active) = 0;
    virtual bool SetCollectionCallback(const std::string& id, UICollectionSource source) = 0;

    // A literal is text, not an active flag.
    bool Set(const std::string& id, const char* text) { return Set(id, std::string(text ? text : "")); }

    // The cells of collection `id` follow `list` (observed) through `callback`.
    template <class T>
    bool BindCollectionCallback(const std::string& id, zList<T>& list,
                                std::function<void(iUIGridLayout*, const T&)> callback) {
        return BindCollectionCallback(id, UICollectionSource::Observe(list, std::move(callback)));
    }
    // The cells of collection `id` show a copy of `items`.
    template <class T>
    bool SetCollectionCallback(const std::string& id, std::vector<T> items,
                               std::function<void(iUIGridLayout*, const T&)> callback) {
        return SetCollectionCallback(id, UICollectionSource::Copy(std::move(items), std::move(callback)));
    }
};

}  // namespace Zorvik
