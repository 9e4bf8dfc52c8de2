/*
 * Looks up component types by name or by class, and uses them to build components from JSON and to
 * write their fields back. Registration fills one table shared by the whole process, guarded by a
 * reader-writer lock. When a component is built, its type is found first, then it is added to the
 * object, its enabled state is set and its fields are read. Each field is read on its own, so one
 * bad value does not cost the others.
 */
#include "platform/engine/ComponentRegistry.h"

#include <cstdio>
#include <deque>
#include <map>
#include <shared_mutex>
#include <unordered_map>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"

namespace Engine {

namespace {

// The deque owns the types and both maps point into it. Nothing is ever erased, so a pointer
// handed out by Find stays valid after the lock is released.
struct Table {
    std::shared_mutex mutex;
    std::deque<ComponentType> types;  // stable addresses
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};

// Built on first use, so registration does not depend on the initialisation order of globals.
Table& Types() {
    static Table table;
    return table;
}

}  // namespace

void ComponentRegistry::Register(ComponentType type) {
    auto& t = Types();
    std::unique_lock lock(t.mutex);
    // A clash on either key refuses the whole type: a class already registered as "A" cannot be
    // added again as "B". This keeps the two maps in step.
    if (t.byName.count(type.name) || t.byType.count(type.type)) {
        std::fprintf(stderr, "ComponentRegistry: '%s' is registered twice; the first registration stays\n",
                     type.name.c_str());
        return;
    }
    // The argument is moved from here, so the map keys below must be taken from the stored copy.
    const ComponentType& stored = t.types.emplace_back(std::move(type));
    t.byName.emplace(stored.name, &stored);
    t.byType.emplace(stored.type, &stored);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& t = Types();
    std::shared_lock lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& t = Types();
    std::shared_lock lock(t.mutex);
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

Component* ComponentRegistry::AddFromData(GameObject& go, const nlohmann::json& data, FieldReadContext& ctx) {
    if (!data.is_object()) {
        Debug::LogError("A component of game object '" + go.name() + "' is not a JSON object; skipped");
        return nullptr;
    }
    auto typeIt = data.find("type");
    const std::string typeName = (typeIt != data.end() && typeIt->is_string()) ? typeIt->get<std::string>() : "";
    const ComponentType* type = typeName.empty() ? nullptr : Find(typeName);
    if (!type) {
        Debug::LogError("The referenced script (" + (typeName.empty() ? std::string("no type") : typeName) +
                        ") on this Behaviour (Game Object '" + go.name() + "') is missing!");
        return nullptr;
    }
    Component* component = type->add(go);
    if (!component) return nullptr;
    // A value that is not a boolean, or a component that is not a Behaviour, is passed over
    // without a log.
    if (auto enabled = data.find("enabled"); enabled != data.end()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (behaviour && enabled->is_boolean()) behaviour->SetEnabled(enabled->get<bool>());
    }
    if (auto fields = data.find("fields"); fields != data.end()) {
        if (fields->is_object())
            ReadFields(*type, *component, *fields, ctx);
        else if (!fields->is_null())
            Debug::LogError("Component " + type->name + " on '" + go.name() + "': \"fields\" is not an object");
    }
    return component;
}

void ComponentRegistry::ReadFields(const ComponentType& type, Component& component, const nlohmann::json& fields,
                                   FieldReadContext& ctx) {
    // Goes by the registered fields rather than the JSON keys, so the read order is the
    // registration order however the data is arranged.
    for (const auto& field : type.fields) {
        auto it = fields.find(field.name);
        if (it == fields.end()) continue;
        ctx.SetWhere(type.name + "." + field.name + " on '" + component.name() + "'");
        // Taken afresh for each field, so that a failed read rolls back only what that field
        // deferred and leaves the work of earlier fields in place.
        const std::size_t mark = ctx.DeferredMark();
        try {
            field.read(component, *it, ctx);
        } catch (const std::exception& e) {
            ctx.RollBackTo(mark);
            Debug::LogError("Component " + type.name + " on '" + component.name() + "': field '" + field.name +
                            "': " + e.what());
        }
    }
    ctx.SetWhere({});
}

nlohmann::json ComponentRegistry::WriteFields(const ComponentType& type, const Component& component,
                                              FieldWriteContext& ctx) {
    // Starts as an object so that a type without fields gives {} and not null, which ReadFields'
    // caller accepts as an object.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& field : type.fields) out[field.name] = field.write(component, ctx);
    return out;
}

}  // namespace Engine
