#pragma once
// Typed-value records of the replicated-object layer: the object list entry,
// remote calls and auto-synchronised field updates.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"
#include "net/transport/VectorRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

namespace Wire::NetObjects {

// One networked object of the host's object list.
struct NetObjectInfo {
    static constexpr std::string_view kNetTypeName = "NetObjects.NetObjectInfo";
    bool exists = false;
    std::int32_t objectID = 0;
    std::int32_t ownerClientIndex = -1;
    SVector3 position;
    std::int32_t prefabIndex = 0;
    SQuaternion rotation;
    std::int32_t seatingIndex = 0;
    // Local only, never serialised: a read record has them empty.
    Engine::Ref<Engine::GameObject> sceneObject;
    NetString objectName;
    static constexpr auto NetFields() {
        using R = NetObjectInfo;
        return std::tuple{NetField{"exists", &R::exists},
                          NetField{"objectID", &R::objectID},
                          NetField{"ownerClientIndex", &R::ownerClientIndex},
                          NetField{"position", &R::position},
                          NetField{"prefabIndex", &R::prefabIndex},
                          NetField{"rotation", &R::rotation},
                          NetField{"seatingIndex", &R::seatingIndex}};
    }
};

// A remote call by method name.
struct RPCInfo {
    static constexpr std::string_view kNetTypeName = "NetObjects.RPCInfo";
    std::vector<NetValue> m_args;  // each a full typed value
    NetString m_methodName;
    std::int32_t m_objID = 0;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"m_args", &RPCInfo::m_args}, NetField{"m_methodName", &RPCInfo::m_methodName},
                          NetField{"m_objID", &RPCInfo::m_objID}};
    }
};

}  // namespace Wire::NetObjects

ZORVIK_NET_TYPE_NAME("System.Collections.Generic.List<NetObjects.NetObjectInfo>",
                     std::vector<Wire::NetObjects::NetObjectInfo>);

namespace Wire::NetAutoObject {

// Changed fields of an auto-synchronised object, keyed by field hash.
struct FieldUpdates {
    static constexpr std::string_view kNetTypeName = "NetAutoObject.FieldUpdates";
    NetIndexDictionary nonNullFields;  // values are full typed values
    std::vector<std::uint32_t> nullFields;
    // For log lines: "{key=value,...}, null:[key,...]"; numbers, flags,
    // texts and vectors as themselves, other values by their type's name.
    std::string ToString() const;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"nonNullFields", &FieldUpdates::nonNullFields},
                          NetField{"nullFields", &FieldUpdates::nullFields}};
    }
};

}  // namespace Wire::NetAutoObject

}  // namespace Zorvik
