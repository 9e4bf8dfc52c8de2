/*
 * Keeps a process-wide table of clip behaviour types and builds behaviours from it. Register fills
 * the table under an exclusive lock, while Find reads it under a shared one. Create looks its type
 * up through Find, then reads JSON values into the new object field by field, so one bad value
 * costs only that field.
 */
#include "platform/animation/PlayableBehaviourRegistry.h"

#include <cstdio>
#include <deque>
#include <map>
#include <shared_mutex>

#include "platform/engine/Debug.h"

namespace Engine {

namespace {

struct Table {
    std::shared_mutex mutex;
    std::deque<PlayableBehaviourType> types;  // stable addresses
    std::map<std::string, const PlayableBehaviourType*, std::less<>> byName;
};

Table& Types() {
    static Table table;
    return table;
}

}  // namespace

void PlayableBehaviourRegistry::Register(PlayableBehaviourType type) {
    auto& t = Types();
    std::unique_lock lock(t.mutex);
    if (t.byName.count(type.name)) {
        std::fprintf(stderr, "PlayableBehaviourRegistry: '%s' is registered twice; the first registration stays\n",
                     type.name.c_str());
        return;
    }
    // The name is copied from the stored entry because type has been moved from. Entries are not
    // removed, and a deque's emplace_back leaves references to its elements valid, so the pointers
    // Find returns outlast its lock.
    const PlayableBehaviourType& stored = t.types.emplace_back(std::move(type));
    t.byName.emplace(stored.name, &stored);
}

const PlayableBehaviourType* PlayableBehaviourRegistry::Find(std::string_view name) {
    auto& t = Types();
    std::shared_lock lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

std::unique_ptr<PlayableBehaviour> PlayableBehaviourRegistry::Create(std::string_view typeName,
                                                                     const nlohmann::json& fields,
                                                                     FieldReadContext& ctx) {
    const PlayableBehaviourType* type = Find(typeName);
    if (!type) {
        Debug::LogError("Timeline clip behaviour '" + std::string(typeName) + "' is not a registered type");
        return nullptr;
    }
    auto behaviour = type->create();
    if (!fields.is_object()) return behaviour;
    for (const auto& field : type->fields) {
        auto it = fields.find(field.name);
        if (it == fields.end()) continue;
        ctx.SetWhere(type->name + "." + field.name);
        // A read may queue references before it throws; rolling back to the mark drops those of
        // the failed field and keeps those of earlier fields and clips.
        const std::size_t mark = ctx.DeferredMark();
        try {
            field.read(*behaviour, *it, ctx);
        } catch (const std::exception& e) {
            ctx.RollBackTo(mark);
            Debug::LogError("Timeline clip behaviour " + type->name + ": field '" + field.name + "': " + e.what());
        }
    }
    ctx.SetWhere({});
    return behaviour;
}

}  // namespace Engine
