/*
 * Keeps one status source per runtime and asks it, when a PrefetchingStatus is built, for that
 * record's two flags. Later changes of the source leave existing records as they are.
 */
#include "net/transport/ContentRecords.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

struct StatusSources {
    explicit StatusSources(Engine::Runtime&) {}
    PrefetchingStatus::StatusSource source;
};

}  // namespace

void PrefetchingStatus::SetStatusSource(StatusSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    if (!source.isInstalledOrCached && !source.isHost) {
        // Clearing uses FindService, so it does not create the service just to empty it.
        if (auto* held = runtime->FindService<StatusSources>()) held->source = {};
        return;
    }
    runtime->Service<StatusSources>().source = std::move(source);
}

PrefetchingStatus::PrefetchingStatus(std::string account, std::string experience)
    : accountID(std::move(account)), experienceID(std::move(experience)) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    const auto* held = runtime ? runtime->FindService<StatusSources>() : nullptr;
    if (!held) return;
    // Reads the member, because the parameter was moved from above.
    if (held->source.isInstalledOrCached) isLoaded = held->source.isInstalledOrCached(*experienceID);
    if (held->source.isHost) amHost = held->source.isHost();
}

}  // namespace Zorvik
