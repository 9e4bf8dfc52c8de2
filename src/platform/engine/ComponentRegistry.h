#pragma once
// Component types by name, so that scenes and templates are data: each type
// registers once (a factory that adds it to a game object, and readers and
// writers of its fields). Registrations are immutable type data shared by all
// runtimes. Define a type's registration with the macro, in the component's .cpp:
//
//   ZORVIK_REGISTER_COMPONENT(Zorvik::Preboot, "Zorvik.Preboot",
//                             Engine::Field("m_templates", &Zorvik::Preboot::m_templates),
//                             Engine::Field("m_audioSystemTemplate", &Zorvik::Preboot::m_audioSystemTemplate));
//
// Private fields: give the class a static member
//   static void RegisterFields(Engine::ComponentFields<Preboot>& f) { f.Add("m_templates", &Preboot::m_templates); }
// and the macro without a field list calls it (the two forms combine).
//
// The macro defines Engine::RegisterComponentType<Preboot>(); nothing runs
// until it is called. Each module lists its types in one RegisterComponents
// function (see its *Components.cpp), which the program calls before it loads
// a scene, so a library need not be linked whole.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"

namespace Engine {

struct ComponentField {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldReadContext&)> read;
    std::function<nlohmann::json(const Component&, FieldWriteContext&)> write;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::vector<ComponentField> fields;
};

// A field of class Owner (C or one of its bases) for a registration.
template <class Owner, class M>
struct FieldSpec {
    std::string name;
    M Owner::*member;
};

template <class Owner, class M>
FieldSpec<Owner, M> Field(std::string name, M Owner::*member) {
    return {std::move(name), member};
}

// Collects the fields of component class C.
template <class C>
class ComponentFields {
public:
    template <class Owner, class M>
    ComponentFields& Add(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "field of another class");
        m_fields.push_back(ComponentField{std::move(name),
                                          [member](Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
                                              FieldCodec<M>::Read(j, static_cast<C&>(c).*member, ctx);
                                          },
                                          [member](const Component& c, FieldWriteContext& ctx) {
                                              return FieldCodec<M>::Write(static_cast<const C&>(c).*member, ctx);
                                          }});
        return *this;
    }
    template <class Owner, class M>
    ComponentFields& Add(FieldSpec<Owner, M> spec) {
        return Add(std::move(spec.name), spec.member);
    }
    std::vector<ComponentField> Take() { return std::move(m_fields); }

private:
    std::vector<ComponentField> m_fields;
};

class ComponentRegistry {
public:
    // The first registration of a name or class wins; a second one is
    // reported on stderr and ignored.
    static void Register(ComponentType type);

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    // The registration of a live component's own (most derived) class.
    static const ComponentType* FindFor(const Component& component) { return Find(typeid(component)); }

    // Adds the component described by `data` ({"type": name, "enabled": bool,
    // "fields": {...}}) to go and reads its fields. An unknown type logs an
    // error naming it and adds nothing (null); a field that does not read
    // logs an error and keeps its default.
    static Component* AddFromData(GameObject& go, const nlohmann::json& data, FieldReadContext& ctx);

    // Reads the fields present in `fields` (an object); unknown keys are ignored.
    static void ReadFields(const ComponentType& type, Component& component, const nlohmann::json& fields,
                           FieldReadContext& ctx);
    static nlohmann::json WriteFields(const ComponentType& type, const Component& component, FieldWriteContext& ctx);
};

// Registers component class C: defined for each class by ZORVIK_REGISTER_COMPONENT.
template <class C>
void RegisterComponentType();

// Registers C under `name` with the given fields (and its RegisterFields).
template <class C, class... Specs>
void RegisterComponentAs(std::string name, Specs... specs) {
    static_assert(std::is_base_of_v<Component, C>, "registered components derive from Engine::Component");
    static_assert(std::is_default_constructible_v<C>, "registered components are default-constructible");
    ComponentFields<C> fields;
    (fields.Add(std::move(specs)), ...);
    if constexpr (requires(ComponentFields<C> & f) { C::RegisterFields(f); }) C::RegisterFields(fields);
    ComponentRegistry::Register(ComponentType{
        std::move(name), typeid(C), [](GameObject& go) -> Component* { return go.AddComponent<C>(); }, fields.Take()});
}

}  // namespace Engine

// At namespace scope in the component's .cpp (see the top of this file).
#define ZORVIK_REGISTER_COMPONENT(Type, ...)              \
    template <>                                           \
    void ::Engine::RegisterComponentType<Type>() {        \
        ::Engine::RegisterComponentAs<Type>(__VA_ARGS__); \
    }                                                     \
    static_assert(true, "ZORVIK_REGISTER_COMPONENT is followed by a semicolon")

// In a module's RegisterComponents file: a registration that the macro above
// defines in another .cpp (so the call below it names a declared specialisation).
#define ZORVIK_DECLARE_COMPONENT(Type) \
    template <>                        \
    void ::Engine::RegisterComponentType<Type>();
// Calls it.
#define ZORVIK_CALL_COMPONENT(Type) ::Engine::RegisterComponentType<Type>();
