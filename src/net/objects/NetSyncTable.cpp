/*
 * Holds one process-wide map from a component's C++ type to its list of synchronised fields and
 * callable methods, which Register fills and Find reads.
 */
#include "net/objects/NetSyncTable.h"

#include <unordered_map>

namespace Zorvik {

namespace {
std::unordered_map<std::type_index, NetSyncTable::Type>& Table() {
    // Built on the first call, so registrars that run during static initialisation can use it
    // whatever their order.
    static std::unordered_map<std::type_index, NetSyncTable::Type> table;
    return table;
}
}  // namespace

const NetSyncTable::Method* NetSyncTable::Type::FindMethod(std::string_view name) const {
    for (const auto& [methodName, method] : methods)
        if (methodName == name) return &method;
    return nullptr;
}

void NetSyncTable::Register(Type type) {
    const std::type_index key = type.type;
    if (Table().count(key)) {
        std::fprintf(stderr, "NetSyncTable: %s registered twice; the second is ignored\n", type.keyTypeName.c_str());
        return;
    }
    Table().emplace(key, std::move(type));
}

const NetSyncTable::Type* NetSyncTable::Find(std::type_index type) {
    const auto& table = Table();
    const auto it = table.find(type);
    // Map elements do not move on a rehash, so this pointer survives later registrations.
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace Zorvik
