#pragma once
// Timeline clip behaviour types by name, so that a timeline file names the
// behaviour of each clip with its fields:
//   {"behaviour": {"type": "Zorvik.TextSwitcherBehaviour", "fields": {"text": "Hi"}}}
// Field values read as component fields do (FieldCodec); a reference
// {"ref": "/A/B"} names an object of the loaded scenes by its path and is
// resolved when the director makes its graph. Register in the .cpp:
//   ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(Zorvik::TextSwitcherBehaviour, "Zorvik.TextSwitcherBehaviour",
//                                      Engine::Field("text", &Zorvik::TextSwitcherBehaviour::text));
// and call Engine::RegisterPlayableBehaviourType<T>() from the module's
// registration function (declared there with ZORVIK_DECLARE_PLAYABLE_BEHAVIOUR).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/PlayableBehaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {

struct PlayableBehaviourField {
    std::string name;
    std::function<void(PlayableBehaviour&, const nlohmann::json&, FieldReadContext&)> read;
};

struct PlayableBehaviourType {
    std::string name;
    std::function<std::unique_ptr<PlayableBehaviour>()> create;
    std::vector<PlayableBehaviourField> fields;
};

class PlayableBehaviourRegistry {
public:
    // The first registration of a name wins; a second is reported on stderr.
    static void Register(PlayableBehaviourType type);
    static const PlayableBehaviourType* Find(std::string_view name);

    // A new behaviour of the named type with the fields present in `fields`
    // (an object; unknown keys are ignored). Null, with a logged error, for
    // an unknown type; a field that does not read logs an error and keeps
    // its default. References are queued in ctx.
    static std::unique_ptr<PlayableBehaviour> Create(std::string_view type, const nlohmann::json& fields,
                                                     FieldReadContext& ctx);
};

template <class B>
void RegisterPlayableBehaviourType();

template <class B, class... Specs>
void RegisterPlayableBehaviourAs(std::string name, Specs... specs) {
    static_assert(std::is_base_of_v<PlayableBehaviour, B>, "clip behaviours derive from Engine::PlayableBehaviour");
    std::vector<PlayableBehaviourField> fields;
    (fields.push_back(PlayableBehaviourField{
         std::move(specs.name),
         [member = specs.member](PlayableBehaviour& b, const nlohmann::json& j, FieldReadContext& ctx) {
             using M = std::remove_reference_t<decltype(static_cast<B&>(b).*member)>;
             FieldCodec<M>::Read(j, static_cast<B&>(b).*member, ctx);
         }}),
     ...);
    PlayableBehaviourRegistry::Register(PlayableBehaviourType{
        std::move(name), [] { return std::unique_ptr<PlayableBehaviour>(std::make_unique<B>()); }, std::move(fields)});
}

}  // namespace Engine

#define ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(Type, ...)            \
    template <>                                                  \
    void ::Engine::RegisterPlayableBehaviourType<Type>() {       \
        ::Engine::RegisterPlayableBehaviourAs<Type>(__VA_ARGS__); \
    }                                                            \
    static_assert(true, "ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR is followed by a semicolon")

#define ZORVIK_DECLARE_PLAYABLE_BEHAVIOUR(Type) \
    template <>                                 \
    void ::Engine::RegisterPlayableBehaviourType<Type>();
#define ZORVIK_CALL_PLAYABLE_BEHAVIOUR(Type) ::Engine::RegisterPlayableBehaviourType<Type>();
