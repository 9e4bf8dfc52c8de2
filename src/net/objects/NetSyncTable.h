#pragma once
// The automatically synchronised fields of each component type: what
// NetAutoObject keeps equal on every client. A component type lists its
// marked fields once, at namespace scope in its .cpp beside its component
// registration, with the type's full name as the field keys spell it
// ("Zorvik.Home" for the types with a namespace there, "AvatarGestures"
// for the others):
//
//   ZORVIK_NET_SYNC_FIELDS(Zorvik::PersonalShield, "PersonalShield",
//       Zorvik::NetSync("netPreference", &Zorvik::PersonalShield::netPreference).WithCallback("UpdateShield"),
//       Zorvik::NetSyncMethod("UpdateShield", &Zorvik::PersonalShield::UpdateShield));
//   ZORVIK_NET_SYNC_FIELDS(Zorvik::AvatarGestures, "AvatarGestures",
//       Zorvik::NetSync("m_current_gesture_index", &Zorvik::AvatarGestures::m_current_gesture_index),
//       Zorvik::NetSync("m_dynamic_position", &Zorvik::AvatarGestures::m_dynamic_position)
//           .Buffered<Engine::Vector3>());
//
// Fields are listed in declaration order. A field holds a value of a type
// that a NetValue carries (numbers, bools, strings, vectors, quaternions,
// registered records and enumerations), or a std::optional of one
// (NetString among them), which alone may be null. A callback names a method
// listed with NetSyncMethod; a name the type does not list is reported when
// an object registers its fields. Buffered<V> asks for the jitter buffer of
// V: Engine::Vector3 and Engine::Quaternion have one (V must then be the
// field's type); any other V is reported and leaves the field unbuffered.
//
// Received values are taken only through the field's own type: a value of
// another type, a null for a field that cannot hold one, or a non-finite
// number is refused and the field keeps its value.
//
// The table is type data shared by every runtime, filled before main and
// never changed after.

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "net/objects/NetSyncAttribute.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeName.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class NetSyncTable {
public:
    // One marked field of a component type.
    struct Field {
        std::string name;
        // The full name of its value type ("System.Int32").
        std::string valueTypeName;
        bool nullable = false;
        NetSyncAttribute attribute;
        // The current value; null for an empty optional.
        std::function<NetValue(const Engine::Component&)> read;
        // Stores the value when it fits the field; false, changing nothing, otherwise.
        std::function<bool(Engine::Component&, const NetValue&)> write;
        // The field's current value equals the value (null included).
        std::function<bool(const Engine::Component&, const NetValue&)> equals;
    };
    using Method = std::function<void(Engine::Component&)>;

    struct Type {
        std::type_index type = typeid(void);
        std::string keyTypeName;
        std::vector<Field> fields;
        std::vector<std::pair<std::string, Method>> methods;
        // The listed method of that name, or null.
        const Method* FindMethod(std::string_view name) const;
    };

    // The first registration of a class wins; another is reported on stderr.
    static void Register(Type type);
    // The fields of a component's own (most derived) class, or null.
    static const Type* Find(std::type_index type);
    static const Type* FindFor(const Engine::Component& component) { return Find(typeid(component)); }

    // The value type a field of type M holds, and whether it can be null.
    template <class M>
    struct ValueOf {
        using Value = M;
        static constexpr bool nullable = false;
    };
    template <class U>
    struct ValueOf<std::optional<U>> {
        using Value = U;
        static constexpr bool nullable = true;
    };

    // Numbers from peers that would poison transforms and clocks are refused.
    template <class V>
    static bool Finite(const V& v) {
        if constexpr (std::is_floating_point_v<V>)
            return std::isfinite(v);
        else if constexpr (std::is_same_v<V, Engine::Vector3>)
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        else if constexpr (std::is_same_v<V, Engine::Quaternion>)
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
        else
            return true;
    }

    template <class V>
    static std::string FullTypeName() {
        if constexpr (NetRegistered<V>)
            return std::string(NetTypeTraits<V>::kName);
        else
            return Engine::DottedTypeName(typeid(V));
    }
};

// A marked field in a ZORVIK_NET_SYNC_FIELDS list (see the top of this file).
template <class C, class M>
struct NetSyncFieldSpec {
    std::string name;
    M C::*member;
    NetSyncAttribute attribute;

    NetSyncFieldSpec WithCallback(std::string method) && {
        attribute.Callback = std::move(method);
        return std::move(*this);
    }
    template <class V>
    NetSyncFieldSpec Buffered() && {
        if constexpr (std::is_same_v<V, Engine::Vector3> || std::is_same_v<V, Engine::Quaternion>) {
            static_assert(std::is_same_v<V, M>, "a buffered field has the buffer's value type and cannot be null");
            attribute.DebufferType = std::is_same_v<V, Engine::Vector3> ? NetSyncAttribute::Debuffer::Vector3
                                                                       : NetSyncAttribute::Debuffer::Quaternion;
        } else {
            attribute.m_unsupportedDebufferType = NetSyncTable::FullTypeName<V>();
        }
        return std::move(*this);
    }
};

template <class C, class M>
NetSyncFieldSpec<C, M> NetSync(std::string name, M C::*member) {
    static_assert(NetRegistered<typename NetSyncTable::ValueOf<M>::Value>,
                  "a synchronised field holds a type a NetValue carries, or an optional of one");
    return NetSyncFieldSpec<C, M>{std::move(name), member, {}};
}

// A method that callbacks may name.
template <class C>
struct NetSyncMethodSpec {
    std::string name;
    void (C::*method)();
};

template <class C>
NetSyncMethodSpec<C> NetSyncMethod(std::string name, void (C::*method)()) {
    return NetSyncMethodSpec<C>{std::move(name), method};
}

namespace detail {

template <class T, class C, class M>
NetSyncTable::Field MakeNetSyncField(NetSyncFieldSpec<C, M> spec) {
    static_assert(std::is_base_of_v<C, T>, "a field of another class");
    using VO = NetSyncTable::ValueOf<M>;
    using Value = typename VO::Value;
    M C::*member = spec.member;
    NetSyncTable::Field f;
    f.name = std::move(spec.name);
    f.valueTypeName = NetSyncTable::FullTypeName<Value>();
    f.nullable = VO::nullable;
    f.attribute = std::move(spec.attribute);
    f.read = [member](const Engine::Component& c) -> NetValue {
        const M& field = static_cast<const T&>(c).*member;
        if constexpr (VO::nullable)
            return field ? NetValue(*field) : NetValue();
        else
            return NetValue(field);
    };
    f.write = [member](Engine::Component& c, const NetValue& v) -> bool {
        M& field = static_cast<T&>(c).*member;
        if (v.IsNull()) {
            if constexpr (VO::nullable) {
                field.reset();
                return true;
            } else {
                return false;
            }
        }
        const Value* value = v.As<Value>();
        if (!value || !NetSyncTable::Finite(*value)) return false;
        field = *value;
        return true;
    };
    f.equals = [member](const Engine::Component& c, const NetValue& v) -> bool {
        const M& field = static_cast<const T&>(c).*member;
        const Value* value = v.As<Value>();
        if constexpr (VO::nullable) {
            if (!field || v.IsNull()) return !field && v.IsNull();
        } else if (v.IsNull()) {
            return false;
        }
        if (!value) return false;
        if constexpr (std::equality_comparable<Value>) {
            if constexpr (VO::nullable)
                return *field == *value;
            else
                return field == *value;
        } else {
            // Records without an equality count as changed by every value.
            return false;
        }
    };
    return f;
}

template <class T>
struct NetSyncCollect {
    NetSyncTable::Type& type;
    template <class C, class M>
    void operator()(NetSyncFieldSpec<C, M> spec) {
        type.fields.push_back(MakeNetSyncField<T>(std::move(spec)));
    }
    template <class C>
    void operator()(NetSyncMethodSpec<C> spec) {
        static_assert(std::is_base_of_v<C, T>, "a method of another class");
        void (C::*method)() = spec.method;
        type.methods.emplace_back(std::move(spec.name),
                                  [method](Engine::Component& c) { (static_cast<T&>(c).*method)(); });
    }
};

}  // namespace detail

// Registers T's marked fields when constructed (by ZORVIK_NET_SYNC_FIELDS).
template <class T>
struct NetSyncRegistrar {
    template <class... Specs>
    NetSyncRegistrar(std::string keyTypeName, Specs... specs) {
        static_assert(std::is_base_of_v<Engine::Component, T>, "synchronised fields belong to components");
        NetSyncTable::Type type;
        type.type = typeid(T);
        type.keyTypeName = std::move(keyTypeName);
        detail::NetSyncCollect<T> collect{type};
        (collect(std::move(specs)), ...);
        NetSyncTable::Register(std::move(type));
    }
};

}  // namespace Zorvik

#define ZORVIK_NET_SYNC_CAT2(a, b) a##b
#define ZORVIK_NET_SYNC_CAT(a, b) ZORVIK_NET_SYNC_CAT2(a, b)
// At namespace scope in the component's .cpp (see the top of this file).
#define ZORVIK_NET_SYNC_FIELDS(Type, ...)                                                         \
    static const ::Zorvik::NetSyncRegistrar<Type> ZORVIK_NET_SYNC_CAT(s_zorvikNetSync_, __LINE__) { \
        __VA_ARGS__                                                                               \
    }
