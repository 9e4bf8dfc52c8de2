/*
 * Carries out the remote calls that spawn, destroy, move or reseat networked objects or report
 * lag. Handle checks the target, finds the method in kTable, turns the sender into a member index
 * and host flag, and calls the handler through a member pointer. Handlers unpack their arguments
 * with ExactArgs; spawning has its own ownership rule, the other five ask MayActOn. NetworkMoveRPC
 * acts on whichever member receives it, the rest only in Server mode. Nothing is kept here between
 * calls: the handlers work directly on the record list and id map of NetObjects.
 */
#include "net/objects/NetObjectsRemoteCalls.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "avatar/live/AvatarSpawner.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

namespace {

// The arguments of a call, when they are exactly these types in this order.
template <class... T>
std::optional<std::tuple<T...>> ExactArgs(const std::vector<NetValue>& args) {
    // The count must match before the indexing below, which would otherwise read past the end of a
    // shorter list.
    if (args.size() != sizeof...(T)) return std::nullopt;
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> std::optional<std::tuple<T...>> {
        // As gives null for a value of another type, so there is no conversion: an int32 followed
        // by a float fails ExactArgs<int32, int32>, and the whole call is refused.
        const std::tuple<const T*...> values{args[I].template As<T>()...};
        if (((std::get<I>(values) == nullptr) || ...)) return std::nullopt;
        return std::tuple<T...>{*std::get<I>(values)...};
    }(std::index_sequence_for<T...>{});
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Engine::Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Engine::Quaternion& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// Returns void so that a handler can log and leave in one statement, `return Dropped(...)`.
void Dropped(const std::string& method, const std::string& why) {
    Engine::Debug::LogWarning("Dropped remote call " + method + ": " + why);
}

}  // namespace

// Names are compared exactly as sent, so renaming an entry here without its callers turns their
// calls into "no such method".
const NetObjectsRemoteCalls::Entry NetObjectsRemoteCalls::kTable[] = {
    {"NetworkSpawnRPC", &NetObjectsRemoteCalls::NetworkSpawnRPC},
    {"NetworkDestroyRPC", &NetObjectsRemoteCalls::NetworkDestroyRPC},
    {"NetworkMoveSeatRPC", &NetObjectsRemoteCalls::NetworkMoveSeatRPC},
    {"NetworkMoveRPC", &NetObjectsRemoteCalls::NetworkMoveRPC},
    {"NetworkMoveSpawnRPC", &NetObjectsRemoteCalls::NetworkMoveSpawnRPC},
    {"NetworkClientLagRPC", &NetObjectsRemoteCalls::NetworkClientLagRPC},
};

void NetObjectsRemoteCalls::Handle(const NetObjects::RPCInfo& message, ClientGUID* from) {
    const std::string method = message.m_methodName.value_or(std::string());
    // The layer itself is entry 0 of this map, so even calls to it are ignored until that id is
    // registered.
    if (!m_objects.m_netObjectFromInt.count(message.m_objID)) {
        Engine::Debug::LogError("Ignored RPC to unknown object ID");
        return;
    }
    // Every call of this system targets the object layer itself.
    if (message.m_objID != 0) {
        Dropped(method, "object " + std::to_string(message.m_objID) + " takes no calls");
        return;
    }
    const Entry* entry = nullptr;
    for (const Entry& e : kTable)
        if (method == e.name) entry = &e;
    if (!entry) {
        Dropped(method, "no such method");
        return;
    }
    // Without an attached session the sender stays at index -1 and is not the host, which MayActOn
    // refuses.
    Sender sender;
    if (NetSession* session = m_objects.m_currentSession.get()) {
        // A null `from` stands for this client.
        sender.index = session->FindClientIndex(from ? from : MyClientID());
        // The index test matters when both values are -1: without it a non-member would pass as
        // host of a session that has none.
        sender.isHost = sender.index >= 0 && sender.index == session->info.m_hostClientIndex;
    }
    (this->*(entry->handler))(message.m_args, sender);
}

bool NetObjectsRemoteCalls::MayActOn(const char* method, std::int32_t id, const Sender& sender) {
    // The host passes before the list is read, so true does not prove that the object exists;
    // handlers still look the id up themselves.
    if (sender.isHost) return true;
    for (const auto& r : m_objects.m_allNetObjects)
        if (r.exists && r.objectID == id) {
            if (sender.index >= 0 && r.ownerClientIndex == sender.index) return true;
            break;
        }
    Dropped(method, "member " + std::to_string(sender.index) + " neither owns object " + std::to_string(id) +
                        " nor hosts");
    return false;
}

void NetObjectsRemoteCalls::NetworkSpawnRPC(const std::vector<NetValue>& args, const Sender& sender) {
    // The pose comes as SVector3 and SQuaternion here, while the move calls expect the Engine
    // types; a sender that mixes them up gets "wrong arguments".
    const auto a = ExactArgs<std::int32_t, std::int32_t, SVector3, SQuaternion, std::int32_t>(args);
    if (!a) return Dropped("NetworkSpawnRPC", "wrong arguments");
    if (m_objects.m_mode != NetObjects::Mode::Server) return;
    const auto& [owner, prefab, position, rotation, seat] = *a;
    // Avatars are never spawned on request; unknown templates neither.
    if (prefab == m_objects.m_avatarPrefabIndex || prefab < 0 || static_cast<std::size_t>(prefab) >= m_objects.m_networkPrefabs.size())
        return;
    if (!Finite(Engine::Vector3(position)) || !Finite(Engine::Quaternion(rotation)))
        return Dropped("NetworkSpawnRPC", "non-finite pose");
    // Member 2 may spawn only with owner 2; the host may name another owner.
    if (!sender.isHost && owner != sender.index)
        return Dropped("NetworkSpawnRPC", "member " + std::to_string(sender.index) + " spawns for member " +
                                              std::to_string(owner));
    if (seat < 0) return Dropped("NetworkSpawnRPC", "negative seat");
    m_objects.ServerSpawn(owner, prefab, position, rotation, seat);
}

void NetObjectsRemoteCalls::NetworkDestroyRPC(const std::vector<NetValue>& args, const Sender& sender) {
    const auto a = ExactArgs<std::int32_t>(args);
    if (!a) return Dropped("NetworkDestroyRPC", "wrong arguments");
    if (m_objects.m_mode != NetObjects::Mode::Server) return;
    const std::int32_t id = std::get<0>(*a);
    if (!MayActOn("NetworkDestroyRPC", id, sender)) return;
    Engine::Debug::Log("NetworkDestroyRPC for id " + std::to_string(id));
    // Needed for the host, whose right to act was granted without looking at the id.
    if (!m_objects.m_netObjectFromInt.count(id)) return;
    for (auto& r : m_objects.m_allNetObjects)
        if (r.objectID == id) {
            m_objects.DestroyLocal(r);
            // Publishing right after the removal lets the other members drop their copies without
            // waiting for the next periodic list.
            m_objects.PublishList();
            Engine::Debug::Log("Host destroyed obj " + std::to_string(id));
            return;
        }
    // Reached when an id is registered but has no record, such as 0, the layer itself.
    Engine::Debug::Log("Host can't find m_objects.m_allNetObjects entry for ID " + std::to_string(id));
}

void NetObjectsRemoteCalls::NetworkMoveSeatRPC(const std::vector<NetValue>& args, const Sender& sender) {
    const auto a = ExactArgs<std::int32_t, std::int32_t>(args);
    if (!a) return Dropped("NetworkMoveSeatRPC", "wrong arguments");
    if (m_objects.m_mode != NetObjects::Mode::Server) return;
    const auto [id, seat] = *a;
    if (!MayActOn("NetworkMoveSeatRPC", id, sender)) return;
    if (seat < 0) return Dropped("NetworkMoveSeatRPC", "negative seat");
    // Null both for an unknown id and for an object that is not a GameObject.
    auto* obj = dynamic_cast<Engine::GameObject*>(m_objects.ObjectOfID(id));
    if (!obj) {
        Engine::Debug::LogError("RPC call to move avatar but avatar object not found for ID");
        return;
    }
    if (AvatarSpawner* spawner = AvatarSpawner::instance()) spawner->ChangeSeat(seat, obj);
}

// Has no Server check: each receiving member judges the sender against its own list, then updates
// its own record and copy, so no publish is needed here.
void NetObjectsRemoteCalls::NetworkMoveRPC(const std::vector<NetValue>& args, const Sender& sender) {
    const auto a = ExactArgs<std::int32_t, Engine::Vector3, Engine::Quaternion, std::int32_t>(args);
    if (!a) return Dropped("NetworkMoveRPC", "wrong arguments");
    const auto& [id, position, rotation, seat] = *a;
    if (!MayActOn("NetworkMoveRPC", id, sender)) return;
    if (!Finite(position) || !Finite(rotation)) return Dropped("NetworkMoveRPC", "non-finite pose");
    for (auto& r : m_objects.m_allNetObjects) {
        if (!r.exists || r.objectID != id) continue;
        // The record changes even when there is no scene object; on the host, a stale pose would
        // otherwise go out with the next list.
        r.position = position;
        r.rotation = rotation;
        if (Engine::GameObject* copy = r.sceneObject.get()) {
            // Only avatars use the seat; other objects are placed at the pose directly.
            if (auto* avatar = copy->GetComponent<NetBehaviourAvatar>())
                avatar->MoveWithRezOutRezIn(position, rotation, seat);
            else
                copy->transform()->SetPositionAndRotation(position, rotation);
        }
    }
}

// Changes only the host's record. The scene object is not moved here, and the new pose leaves with
// the next published list.
void NetObjectsRemoteCalls::NetworkMoveSpawnRPC(const std::vector<NetValue>& args, const Sender& sender) {
    const auto a = ExactArgs<std::int32_t, Engine::Vector3, Engine::Quaternion>(args);
    if (!a) return Dropped("NetworkMoveSpawnRPC", "wrong arguments");
    if (m_objects.m_mode != NetObjects::Mode::Server) return;
    const auto& [id, position, rotation] = *a;
    if (!MayActOn("NetworkMoveSpawnRPC", id, sender)) return;
    if (!Finite(position) || !Finite(rotation)) return Dropped("NetworkMoveSpawnRPC", "non-finite pose");
    for (auto& r : m_objects.m_allNetObjects)
        if (r.exists && r.objectID == id) {
            r.position = position;
            r.rotation = rotation;
        }
}

void NetObjectsRemoteCalls::NetworkClientLagRPC(const std::vector<NetValue>& args, const Sender& sender) {
    const auto a = ExactArgs<std::int32_t, float>(args);
    if (!a) return Dropped("NetworkClientLagRPC", "wrong arguments");
    if (m_objects.m_mode != NetObjects::Mode::Server) return;
    const auto [id, amount] = *a;
    if (!MayActOn("NetworkClientLagRPC", id, sender)) return;
    if (!Finite(amount)) return Dropped("NetworkClientLagRPC", "non-finite amount");
    auto* obj = dynamic_cast<Engine::GameObject*>(m_objects.ObjectOfID(id));
    // The lag handler is optional, and calling an empty std::function would throw.
    if (obj && m_objects.clientLagfn) m_objects.clientLagfn(obj, amount);
}

}  // namespace Zorvik
