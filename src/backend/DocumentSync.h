#pragma once
// Keeps the backend's JSON documents ("/user/<id>/profile", ...) up to date
// for their subscribers. One loop fetches stale documents one at a time with
// conditional requests (ETags), keeps the last copy of each in the
// preferences ("doc:" + path, "#time", "#etag") so the app starts with what
// it knew, and hands every new version to the path's subscribers. Also a
// one-shot read with a maximum age, the copy at hand, and marking stale.
// Main thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/DocumentState.h"
#include "foundation/Handler.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class DocumentSync : public Singleton<DocumentSync> {
public:
    static constexpr std::int32_t MIN_RETRY_INTERVAL_SECS = 10;

    // (sender, state): the sender is this component for the stored copy and
    // the subscription for fetched copies.
    using StateHandler = Handler<void(const void*, DocumentState&)>;
    using Consumer = std::function<void(const std::optional<nlohmann::json>&)>;

    struct Subscription {
        std::vector<StateHandler> onState;
        std::string lastJson = "{}";
        std::int32_t lastSynced = 0;
        std::int32_t lastAttempted = 0;
        std::optional<std::string> lastEtag;
        std::int32_t syncIntervalSecs = 0;
        // Counts Refresh calls: an answer to a request sent before the last
        // one may predate the change it announced, so it leaves the path stale.
        std::uint32_t refreshes = 0;
    };

    // Adds a subscriber; it receives the stored copy at once when there is
    // one. A second subscription to a path keeps the first one's interval.
    void Subscribe(const std::string& path, std::int32_t syncIntervalSecs, const StateHandler& handler);
    void Unsubscribe(const std::string& path, const StateHandler& handler);
    void UnsubscribeFull(const std::string& path);
    bool IsSubscribed(const std::string& path) const { return Find(path) != nullptr; }
    // The subscription of a path, or null.
    std::shared_ptr<Subscription> Find(const std::string& path) const;
    // Subscribed paths, in the order they were first subscribed.
    std::vector<std::string> SubscribedPaths() const;
    // The copy of a path kept in the preferences, or none.
    static std::optional<nlohmann::json> StoredDocument(const std::string& path);

    // One-shot read: the stored copy when younger than maxAgeSeconds, else
    // the backend's. The consumer is always called once: with the document,
    // or with none when no document could be had.
    void Fetch(const std::string& path, Consumer consumer, std::int32_t maxAgeSeconds);
    // The best copy at hand (an empty object when nothing is known).
    nlohmann::json Get(const std::string& path);
    // Makes sure a fresh copy reaches the cache soon.
    void Prefetch(const std::string& path, std::int32_t syncIntervalSecs);
    // Marks every document under the prefix stale.
    void Refresh(const std::string& prefix);
    // Clears the document cache in the preferences.
    void Reset();

protected:
    void Start() override;

private:
    struct Stored {
        std::string text = "{}";
        std::int32_t time = 0;
        std::optional<std::string> etag;
    };
    struct Answer {
        std::optional<std::string> text;
        std::optional<std::string> etag;
        std::optional<int> errorStatus;  // set on an error status (0: no response)
        bool dropped = false;            // a success that arrived while the account was pending
    };

    static Stored LoadStored(const std::string& path);
    static void Store(const std::string& path, const nlohmann::json& document, const std::optional<std::string>& etag,
                      std::int32_t now);
    static bool Paused();
    Engine::Coroutine Loop();
    static Engine::Coroutine FetchPath(std::string path, std::string lastJson, std::optional<std::string> lastEtag,
                                       std::shared_ptr<Answer> out);
    Engine::Coroutine FetchOnce(std::string path, Stored stored, Consumer consumer);
    void ApplyAnswer(const std::string& path, Subscription& sub, const std::optional<std::string>& text,
                     const std::optional<std::string>& etag);
    void Unauthorised(const std::string& path);

    std::vector<std::pair<std::string, std::shared_ptr<Subscription>>> subscriptions;
    struct Prefetcher {
        std::string path;
    };
    std::list<std::shared_ptr<Prefetcher>> m_prefetchers;
};

}  // namespace Zorvik
