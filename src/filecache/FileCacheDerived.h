#pragma once
// Derived and generated files: the look-up of a file derived from another
// (the backend redirects to it), with its own retries, and files a caller's
// generator makes and the cache keeps. Reached through the FileCache facade.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filecache/FileCacheTypes.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class FileCacheDerived : public FileCacheTypes {
public:
    static constexpr std::int32_t DERIVED_MAX_RETRIES = 4;

    struct DerivedItem {
        std::int32_t retries = 0;
        float timeTillRetry = 1;
        Consumer consumer;
        bool ownedByCache = true;
        std::string fileID;
        std::string derivation;
        std::function<void(const std::string&)> action;
        bool ConsumerAlive() const { return ownedByCache || static_cast<bool>(consumer); }
    };
    struct GenerateItem {
        Consumer consumer;
        std::string fileID;
        // Given a callback for the bytes; returns the task to wait on.
        std::function<Engine::Coroutine(std::function<void(std::vector<std::uint8_t>)>)> generator;
        std::function<void(const std::vector<std::uint8_t>&)> action;
    };
    using GenerateItemPtr = std::shared_ptr<GenerateItem>;

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        std::deque<std::shared_ptr<DerivedItem>> derivedQueue;
        std::vector<std::shared_ptr<DerivedItem>> retryDerived;
        std::deque<GenerateItemPtr> generatingQueue;
    };

    static void FetchDerived(const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                             std::function<void(const std::string&)> action, std::int32_t retries = 0);
    static void Generate(const Consumer& consumer, const std::string& fileID,
                         decltype(GenerateItem::generator) generator,
                         std::function<void(const std::vector<std::uint8_t>&)> action);
    // Matches the address a derived lookup is redirected to; the id is
    // everything after its last "/file/", and must be a well-formed id.
    static std::optional<std::string> DerivedIDFromLocation(const std::string& location);

    // One step of the retry pass (the fetch pipeline's): the first derived
    // look-up whose back-off is over goes again, or is given up.
    static void RetryDue(bool online);
    static bool HasWork();
    // One look-up from the queue (the metadata task runs it).
    static Engine::Coroutine FetchDerivedInfo();
    static Engine::Coroutine GenerateLoop();

    static State& Current();

private:
    static void RetryDerived(const std::shared_ptr<DerivedItem>& item);
};

}  // namespace Zorvik
