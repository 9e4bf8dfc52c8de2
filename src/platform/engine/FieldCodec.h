#pragma once
// How component fields are read from scene/template JSON and written back
// (for cloning live objects). FieldCodec<T> is the customisation point: it
// knows numbers, booleans, strings, enums (as their number), the math types
// (as arrays: [x,y,z], [x,y,z,w], [r,g,b,a], [x,y,width,height]), vectors and
// string-keyed maps of those, raw JSON, object references (Ref<T>), assets
// (std::shared_ptr<T> of an Asset type), and any type with nlohmann
// to_json/from_json. Specialise it for other record types.
//
// References in data:
//   {"ref": "/A/B"}                 the object at that path of the same scene or
//                                   template (first part: a root's name); a
//                                   Ref<Component type> takes that object's
//                                   first component of the type
//   {"ref": "/A/B", "component": 2} that object's component at index 2
//   {"resource": "Path/Name"}       a resource (Resources::Load<T>)
//   null                            none
// References are resolved after the whole tree is built, before anything in
// it wakes. A reference that does not resolve leaves the field empty and logs
// a warning.
//
// A codec's Read leaves the value as it was when it throws. Containers read
// into a new container and move it in: the move keeps the elements where they
// are, so the references queued for them stay valid.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

// Thrown by codecs for data of the wrong shape; the registry logs it with the
// component and field names and leaves the field as it was.
class FieldFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State of one build (scene load or instantiate) while fields are read.
class FieldReadContext {
public:
    using Assign = std::function<void(GameObject* target, Component* picked)>;

    // Queues a reference for resolution once the tree is built.
    void DeferReference(std::string path, std::optional<int> componentIndex, Assign assign) {
        m_deferred.push_back({std::move(path), componentIndex, std::move(assign), m_where});
    }

    // Objects and assets outside the tree being cloned, referred to by index.
    std::vector<Ref<Object>> externals;
    std::vector<std::shared_ptr<Asset>> externalAssets;

    // "Zorvik.Boot.m_templates", for log lines.
    void SetWhere(std::string where) { m_where = std::move(where); }
    const std::string& where() const noexcept { return m_where; }

    struct Deferred {
        std::string path;
        std::optional<int> componentIndex;
        Assign assign;
        std::string where;
    };
    std::vector<Deferred> TakeDeferred() { return std::exchange(m_deferred, {}); }

    // A read that fails drops the references it queued.
    std::size_t DeferredMark() const noexcept { return m_deferred.size(); }
    void RollBackTo(std::size_t mark) {
        if (mark < m_deferred.size()) m_deferred.resize(mark);
    }

private:
    std::vector<Deferred> m_deferred;
    std::string m_where;
};

// State of one serialisation of a live tree (for cloning).
class FieldWriteContext {
public:
    // The path of an object inside the tree being written, or none.
    std::function<std::optional<std::string>(const GameObject*)> pathOf;
    // A component's index in the written data of its object (components that
    // are not written do not count), or none.
    std::function<std::optional<int>(const Component*)> componentIndexOf;
    std::vector<Ref<Object>> externals;
    std::vector<std::shared_ptr<Asset>> externalAssets;

    nlohmann::json WriteReference(Object* target) {
        if (!target) return nullptr;
        GameObject* go = dynamic_cast<GameObject*>(target);
        auto* component = go ? nullptr : dynamic_cast<Component*>(target);
        if (component) go = component->gameObject();
        if (go && pathOf) {
            if (auto path = pathOf(go)) {
                nlohmann::json j = {{"ref", *path}};
                if (component) {
                    std::optional<int> index;
                    if (componentIndexOf) index = componentIndexOf(component);
                    if (!index) return WriteExternal(target);
                    j["component"] = *index;
                }
                return j;
            }
        }
        return WriteExternal(target);
    }

    // Outside the tree: the clone refers to the same object.
    nlohmann::json WriteExternal(Object* target) {
        externals.emplace_back(target);
        return {{"external", externals.size() - 1}};
    }

    nlohmann::json WriteAsset(std::shared_ptr<Asset> asset) {
        if (!asset) return nullptr;
        externalAssets.push_back(std::move(asset));
        return {{"asset", externalAssets.size() - 1}};
    }
};

template <class T, class Enable = void>
struct FieldCodec {
    static void Read(const nlohmann::json& j, T& value, FieldReadContext&) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) throw FieldFormatError("expected a boolean");
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            using I =
                typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
            if (!j.is_number_integer()) throw FieldFormatError("expected an integer");
            const bool fits =
                j.is_number_unsigned()
                    ? j.template get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<I>::max())
                    : (j.template get<std::int64_t>() >= std::int64_t(std::numeric_limits<I>::min()) &&
                       (j.template get<std::int64_t>() < 0 ||
                        std::uint64_t(j.template get<std::int64_t>()) <= std::uint64_t(std::numeric_limits<I>::max())));
            if (!fits) throw FieldFormatError("integer out of range");
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) throw FieldFormatError("expected a number");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) throw FieldFormatError("expected a string");
        }
        value = j.template get<T>();
    }
    static nlohmann::json Write(const T& value, FieldWriteContext&) { return nlohmann::json(value); }
};

namespace detail {
template <class T, auto... Members>
struct FloatArrayCodec {
    static void Read(const nlohmann::json& j, T& value, FieldReadContext&) {
        constexpr std::size_t n = sizeof...(Members);
        if (!j.is_array() || j.size() != n)
            throw FieldFormatError("expected an array of " + std::to_string(n) + " numbers");
        for (const auto& e : j)
            if (!e.is_number()) throw FieldFormatError("expected an array of " + std::to_string(n) + " numbers");
        std::size_t i = 0;
        ((value.*Members = j[i++].template get<float>()), ...);
    }
    static nlohmann::json Write(const T& value, FieldWriteContext&) {
        return nlohmann::json::array({value.*Members...});
    }
};
}  // namespace detail

template <>
struct FieldCodec<Vector2> : detail::FloatArrayCodec<Vector2, &Vector2::x, &Vector2::y> {};
template <>
struct FieldCodec<Vector3> : detail::FloatArrayCodec<Vector3, &Vector3::x, &Vector3::y, &Vector3::z> {};
template <>
struct FieldCodec<Vector4> : detail::FloatArrayCodec<Vector4, &Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w> {};
template <>
struct FieldCodec<Quaternion>
    : detail::FloatArrayCodec<Quaternion, &Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w> {};
template <>
struct FieldCodec<Color> : detail::FloatArrayCodec<Color, &Color::r, &Color::g, &Color::b, &Color::a> {};
template <>
struct FieldCodec<Rect> : detail::FloatArrayCodec<Rect, &Rect::x, &Rect::y, &Rect::width, &Rect::height> {};

template <>
struct FieldCodec<Color32> {
    static void Read(const nlohmann::json& j, Color32& value, FieldReadContext&) {
        if (!j.is_array() || j.size() != 4) throw FieldFormatError("expected an array of 4 integers 0..255");
        std::uint8_t c[4];
        for (std::size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() > 255)
                throw FieldFormatError("expected an array of 4 integers 0..255");
            c[i] = static_cast<std::uint8_t>(j[i].get<int>());
        }
        value = Color32(c[0], c[1], c[2], c[3]);
    }
    static nlohmann::json Write(const Color32& v, FieldWriteContext&) {
        return nlohmann::json::array({int(v.r), int(v.g), int(v.b), int(v.a)});
    }
};

template <>
struct FieldCodec<nlohmann::json> {
    static void Read(const nlohmann::json& j, nlohmann::json& value, FieldReadContext&) { value = j; }
    static nlohmann::json Write(const nlohmann::json& value, FieldWriteContext&) { return value; }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static void Read(const nlohmann::json& j, std::vector<T, A>& value, FieldReadContext& ctx) {
        if (!j.is_array()) throw FieldFormatError("expected an array");
        std::vector<T, A> out(j.size());
        const std::size_t mark = ctx.DeferredMark();
        try {
            for (std::size_t i = 0; i < j.size(); ++i) {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    FieldCodec<bool>::Read(j[i], b, ctx);
                    out[i] = b;
                } else {
                    FieldCodec<T>::Read(j[i], out[i], ctx);
                }
            }
        } catch (...) {
            ctx.RollBackTo(mark);
            throw;
        }
        value = std::move(out);
    }
    static nlohmann::json Write(const std::vector<T, A>& value, FieldWriteContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : value) {
            if constexpr (std::is_same_v<T, bool>)
                out.push_back(bool(e));
            else
                out.push_back(FieldCodec<T>::Write(e, ctx));
        }
        return out;
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static void Read(const nlohmann::json& j, std::map<std::string, T>& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        std::map<std::string, T> out;
        const std::size_t mark = ctx.DeferredMark();
        try {
            for (auto it = j.begin(); it != j.end(); ++it) FieldCodec<T>::Read(it.value(), out[it.key()], ctx);
        } catch (...) {
            ctx.RollBackTo(mark);
            throw;
        }
        value = std::move(out);
    }
    static nlohmann::json Write(const std::map<std::string, T>& value, FieldWriteContext& ctx) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : value) out[k] = FieldCodec<T>::Write(v, ctx);
        return out;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& value, FieldReadContext& ctx) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        if (!j.is_object()) throw FieldFormatError("expected a reference object or null");
        if (auto ext = j.find("external"); ext != j.end()) {
            if (!ext->is_number_unsigned() || ext->get<std::size_t>() >= ctx.externals.size())
                throw FieldFormatError("bad external reference");
            value = Ref<T>(dynamic_cast<T*>(ctx.externals[ext->get<std::size_t>()].get()));
            return;
        }
        auto path = j.find("ref");
        if (path == j.end() || !path->is_string()) throw FieldFormatError("expected {\"ref\": path}");
        std::optional<int> index;
        if (auto c = j.find("component"); c != j.end()) {
            if (!c->is_number_integer()) throw FieldFormatError("expected an integer component index");
            index = c->get<int>();
        }
        value.reset();
        ctx.DeferReference(path->get<std::string>(), index,
                           [&value](GameObject* go, Component* picked) { value = Ref<T>(Resolve(go, picked)); });
    }
    static nlohmann::json Write(const Ref<T>& value, FieldWriteContext& ctx) {
        return ctx.WriteReference(static_cast<Object*>(value.get()));
    }
    static T* Resolve(GameObject* go, Component* picked) {
        if (!go) return nullptr;
        if constexpr (std::is_base_of_v<T, GameObject>) {
            if (!picked) return go;
        }
        if (picked) return dynamic_cast<T*>(picked);
        return go->GetComponent<T>();
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& value, FieldReadContext& ctx) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        if (!j.is_object()) throw FieldFormatError("expected {\"resource\": path} or null");
        if (auto a = j.find("asset"); a != j.end()) {
            if (!a->is_number_unsigned() || a->get<std::size_t>() >= ctx.externalAssets.size())
                throw FieldFormatError("bad asset reference");
            value = std::dynamic_pointer_cast<T>(ctx.externalAssets[a->get<std::size_t>()]);
            return;
        }
        auto path = j.find("resource");
        if (path == j.end() || !path->is_string()) throw FieldFormatError("expected {\"resource\": path}");
        auto loaded = Resources::Load<T>(path->get<std::string>());
        if (!loaded) throw FieldFormatError("resource '" + path->get<std::string>() + "' not found or of another type");
        value = std::move(loaded);
    }
    static nlohmann::json Write(const std::shared_ptr<T>& value, FieldWriteContext& ctx) {
        return ctx.WriteAsset(value);
    }
};

// Plain records nested in fields (package items, colour sets, ...): a record
// type lists its members once,
//   template <> struct Engine::FieldRecord<Pattern> {
//       static constexpr auto members = std::tuple{RecordMember{"m_name", &Pattern::m_name}, ...};
//   };
// and is read from a JSON object key by key (an absent key keeps the
// member's default) and written back as one. Held by std::shared_ptr, a
// record is read as a new one (null stays none). Records hold no object
// references: the read builds a copy and moves it in.
template <class T>
struct FieldRecord;

template <class O, class M>
struct RecordMember {
    const char* name;
    M O::*member;
};
// Spelled out for compilers without aggregate deduction.
template <class O, class M>
RecordMember(const char*, M O::*) -> RecordMember<O, M>;

template <class T>
concept FieldRecordType = requires { FieldRecord<T>::members; };

template <class T>
struct FieldCodec<T, std::enable_if_t<FieldRecordType<T>>> {
    static void Read(const nlohmann::json& j, T& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        T out = value;
        std::apply(
            [&](const auto&... m) {
                (
                    [&] {
                        if (auto it = j.find(m.name); it != j.end()) {
                            using M = std::remove_reference_t<decltype(out.*(m.member))>;
                            FieldCodec<M>::Read(*it, out.*(m.member), ctx);
                        }
                    }(),
                    ...);
            },
            FieldRecord<T>::members);
        value = std::move(out);
    }
    static nlohmann::json Write(const T& value, FieldWriteContext& ctx) {
        nlohmann::json out = nlohmann::json::object();
        std::apply(
            [&](const auto&... m) {
                ((out[m.name] = FieldCodec<std::remove_cvref_t<decltype(value.*(m.member))>>::Write(value.*(m.member), ctx)),
                 ...);
            },
            FieldRecord<T>::members);
        return out;
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<FieldRecordType<T>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& value, FieldReadContext& ctx) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        auto out = std::make_shared<T>();
        FieldCodec<T>::Read(j, *out, ctx);
        value = std::move(out);
    }
    static nlohmann::json Write(const std::shared_ptr<T>& value, FieldWriteContext& ctx) {
        if (!value) return nullptr;
        return FieldCodec<T>::Write(*value, ctx);
    }
};

}  // namespace Engine
