/*
 * Keeps subscribed JSON documents current by polling, and serves single reads from the same cache.
 * Start launches Loop, which picks due paths, lets FetchPath do the request and passes usable
 * answers to ApplyAnswer, which stores them before calling handlers. Fetch uses the same request
 * code through FetchOnce, while Prefetch works by subscribing for a while. The subscription list
 * and the stored keys are shared by all these routes, and since coroutines suspend during
 * requests, a subscription has to be looked up again afterwards.
 */
#include "backend/DocumentSync.h"

#include <algorithm>
#include <exception>

#include "backend/Account.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerTime.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete

ZORVIK_REGISTER_COMPONENT(Zorvik::DocumentSync, "Zorvik.DocumentSync");

namespace Zorvik {

namespace {

// Caps how much of a broken document a warning quotes.
constexpr std::size_t kMaxQuoted_bytes = 2048;

// A path "/user/A/profile" is stored as "doc:/user/A/profile", with its time and etag under the
// same key plus "#time" and "#etag".
std::string Key(const std::string& path) { return "doc:" + path; }

// Writes compact text. The replace handler substitutes invalid UTF-8, where the default handler
// would make dump throw.
std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parses without exceptions and accepts only a JSON object at the top, so a valid array or number
// counts as no document.
std::optional<nlohmann::json> ParseObject(std::string_view text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

void CallConsumer(const DocumentSync::Consumer& consumer, const std::optional<nlohmann::json>& document) {
    if (!consumer) return;
    try {
        consumer(document);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace

void DocumentSync::Start() { StartCoroutine(Loop()); }

bool DocumentSync::Paused() {
    return !ServerStatus::Online() || !Account::exists() || Account::instance()->pending();
}

std::shared_ptr<DocumentSync::Subscription> DocumentSync::Find(const std::string& path) const {
    for (const auto& [p, sub] : subscriptions)
        if (p == path) return sub;
    return nullptr;
}

std::vector<std::string> DocumentSync::SubscribedPaths() const {
    std::vector<std::string> out;
    for (const auto& [p, sub] : subscriptions) out.push_back(p);
    return out;
}

// Returns the defaults ("{}", time 0, no etag) unless the stored text parses. Dropping the etag
// together with broken text matters: a conditional request could otherwise be answered "not
// modified" with no usable copy to fall back on.
DocumentSync::Stored DocumentSync::LoadStored(const std::string& path) {
    Stored s;
    if (!DBPrefs::ready()) return s;
    const auto text = DBPrefs::GetString(Key(path));
    if (!text || !ParseObject(*text)) return s;
    s.text = *text;
    s.time = DBPrefs::GetInt(Key(path) + "#time", 0);
    s.etag = DBPrefs::GetString(Key(path) + "#etag");
    return s;
}

std::optional<nlohmann::json> DocumentSync::StoredDocument(const std::string& path) {
    if (!DBPrefs::ready()) return std::nullopt;
    const auto text = DBPrefs::GetString(Key(path));
    return text ? ParseObject(*text) : std::nullopt;
}

void DocumentSync::Store(const std::string& path, const nlohmann::json& document,
                         const std::optional<std::string>& etag, std::int32_t now) {
    DBPrefs::SetString(Key(path), JsonText(document));
    DBPrefs::SetString(Key(path) + "#etag", etag);
    DBPrefs::SetString(Key(path) + "#time", std::to_string(now));
}

void DocumentSync::Subscribe(const std::string& path, std::int32_t syncIntervalSecs, const StateHandler& handler) {
    auto sub = Find(path);
    if (sub) {
        sub->onState.push_back(handler);
    } else {
        const Stored stored = LoadStored(path);
        sub = std::make_shared<Subscription>();
        sub->onState.push_back(handler);
        sub->lastJson = stored.text;
        sub->lastSynced = stored.time;
        // With nothing stored both times are 0, so Loop treats the path as due on its next pass. A
        // recent stored copy instead delays the first request until its interval has run out.
        sub->lastAttempted = stored.time;
        sub->lastEtag = stored.etag;
        sub->syncIntervalSecs = syncIntervalSecs;
        subscriptions.emplace_back(path, sub);
    }
    // "{}" is two characters long, so an empty or missing document is not announced. The
    // subscription is already in the list here, which lets the handler unsubscribe from within
    // this call.
    if (sub->lastJson.size() > 2) {
        if (auto document = ParseObject(sub->lastJson)) {
            DocumentState state(path, std::move(*document), sub->lastSynced, true);
            try {
                handler(this, state);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
}

void DocumentSync::Unsubscribe(const std::string& path, const StateHandler& handler) {
    auto it = std::find_if(subscriptions.begin(), subscriptions.end(), [&](const auto& p) { return p.first == path; });
    if (it == subscriptions.end()) return;
    auto& list = it->second->onState;
    // Removes one matching handler. When the last one goes, the subscription goes too and Loop
    // stops polling the path.
    if (auto h = std::find(list.begin(), list.end(), handler); h != list.end()) list.erase(h);
    if (list.empty()) subscriptions.erase(it);
}

void DocumentSync::UnsubscribeFull(const std::string& path) {
    std::erase_if(subscriptions, [&](const auto& p) { return p.first == path; });
}

Engine::Coroutine DocumentSync::Loop() {
    for (;;) {
        if (!Paused() && !subscriptions.empty()) {
            // Works on a copy of the paths because handlers and other callers may change the list
            // while a request is out. Find then skips paths that have gone since.
            const std::vector<std::string> paths = SubscribedPaths();
            for (const std::string& path : paths) {
                if (Paused()) break;
                auto sub = Find(path);
                if (!sub) continue;
                const std::int32_t now = ServerTime::NowLocalUnixTime();
                // Both comparisons are strict: with an interval of 60 and a last sync at 1000, the
                // path is due at 1061, not 1060. The second test matters after an unreadable body,
                // which moves lastAttempted but not lastSynced.
                if (!(now - sub->lastSynced > sub->syncIntervalSecs && now - sub->lastAttempted > MIN_RETRY_INTERVAL_SECS))
                    continue;
                auto answer = std::make_shared<Answer>();
                const std::uint32_t refreshesBefore = sub->refreshes;
                co_await FetchPath(path, sub->lastJson, sub->lastEtag, answer);
                if (answer->errorStatus) {
                    if (*answer->errorStatus == Server::ERROR_UNAUTHORIZED) Unauthorised(path);
                    continue;
                }
                if (answer->dropped) continue;
                // Looked up afresh because the path may have been unsubscribed during the request;
                // its answer is then discarded.
                if (auto current = Find(path)) {
                    ApplyAnswer(path, *current, answer->text, answer->etag);
                    // Told of a change while the request was out: this answer
                    // may be older than the change, so the path stays stale.
                    if (current->refreshes != refreshesBefore) {
                        current->lastSynced = 0;
                        DBPrefs::SetString(Key(path) + "#time", "0");
                    }
                }
            }
        }
        // Also reached while paused or without subscriptions, so a change in either is noticed
        // about a second later.
        co_await Engine::WaitForSecondsRealtime(1.0);
    }
}

// Takes its strings by value, since references into a subscription could change or dangle while
// the request is suspended. The result travels through the shared Answer, which the awaiting
// coroutine reads afterwards.
Engine::Coroutine DocumentSync::FetchPath(std::string path, std::string lastJson, std::optional<std::string> lastEtag,
                                          std::shared_ptr<Answer> out) {
    const std::string url = Server::URL() + path;
    auto request = Server::GET(url, true);
    if (lastEtag) request->headers.Set("If-None-Match", *lastEtag);
    co_await request->Send();
    // Hands back the text and etag that were sent, so callers treat "not modified" like a body
    // equal to the one they hold.
    if (Server::NotModified(*request)) {
        out->text = std::move(lastJson);
        out->etag = std::move(lastEtag);
        co_return;
    }
    if (Server::OK(*request)) {
        // Account state is tested again because it can change during the request. A dropped answer
        // leaves the subscription and the cache untouched, and FetchOnce reports it to its
        // consumer as none.
        if (!Account::exists() || Account::instance()->pending()) {
            out->dropped = true;
            co_return;
        }
        out->text = request->response.Text();
        out->etag = request->response.headers().Get("ETag");
        co_return;
    }
    Engine::Debug::LogWarning("Can't sync " + Server::RedactURL(url) + ": " + Server::DescribeError(*request));
    out->errorStatus = request->response.status();
}

// Takes one answer into a subscription. Equal text only renews the times, unreadable text leaves
// the old copy in place, and a new document is stored and announced. The caller must hold a
// shared_ptr to sub, because a handler may remove it from the list.
void DocumentSync::ApplyAnswer(const std::string& path, Subscription& sub, const std::optional<std::string>& text,
                               const std::optional<std::string>& etag) {
    const std::int32_t now = ServerTime::NowLocalUnixTime();
    sub.lastAttempted = now;
    if (!text) return;
    if (*text == sub.lastJson) {
        sub.lastSynced = now;
        DBPrefs::SetString(Key(path) + "#time", std::to_string(now));
        return;
    }
    auto document = ParseObject(*text);
    if (!document) {
        const bool cut = text->size() > kMaxQuoted_bytes;
        Engine::Debug::LogWarning("Didn't get a valid JSON document from " + path + ": " +
                                  (cut ? text->substr(0, kMaxQuoted_bytes) + "..." : *text));
        return;
    }
    // Cache and subscription are updated before any handler runs, so a handler that calls Get or
    // StoredDocument sees the new version.
    Store(path, *document, etag, now);
    sub.lastJson = *text;
    sub.lastEtag = etag;
    sub.lastSynced = now;
    // A handler may unsubscribe (itself or others) while we call them.
    const std::vector<StateHandler> handlers = sub.onState;
    for (const StateHandler& handler : handlers) {
        // Handlers receive a mutable state, so each gets its own copy and cannot alter what the
        // next one sees.
        DocumentState state(path, *document, now, false);
        try {
            handler(&sub, state);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

// Removes every handler of the path without calling them. Polling resumes only after a new
// Subscribe.
void DocumentSync::Unauthorised(const std::string& path) {
    Engine::Debug::LogWarning("Unauthorised access attempt for " + path + " - unsubscribing and voiding handlers.");
    UnsubscribeFull(path);
}

void DocumentSync::Fetch(const std::string& path, Consumer consumer, std::int32_t maxAgeSeconds) {
    Stored stored = LoadStored(path);
    const std::int64_t now = ServerTime::NowLocalUnixTime();
    // LoadStored returns "{}" for a missing document too, so presence is checked separately;
    // otherwise a missing document could pass for an empty one.
    const bool everStored = DBPrefs::ready() && DBPrefs::GetString(Key(path)).has_value();
    // With maxAgeSeconds 3600 and a copy from time 1000, a read at 4599 is served from the cache
    // and one at 4600 goes to the backend.
    if (everStored && now - stored.time < maxAgeSeconds) {
        if (auto document = ParseObject(stored.text)) {
            CallConsumer(consumer, document);
            return;
        }
    }
    StartCoroutine(FetchOnce(path, std::move(stored), std::move(consumer)));
}

Engine::Coroutine DocumentSync::FetchOnce(std::string path, Stored stored, Consumer consumer) {
    auto answer = std::make_shared<Answer>();
    co_await FetchPath(path, stored.text, stored.etag, answer);
    const std::int32_t now = ServerTime::NowLocalUnixTime();
    if (auto sub = Find(path)) sub->lastAttempted = now;
    if (answer->errorStatus) {
        if (*answer->errorStatus == Server::ERROR_UNAUTHORIZED) Unauthorised(path);
        CallConsumer(consumer, std::nullopt);
        co_return;
    }
    std::optional<nlohmann::json> document;
    if (!answer->dropped && answer->text) document = ParseObject(*answer->text);
    if (!document) {
        CallConsumer(consumer, std::nullopt);
        co_return;
    }
    // An unchanged etag, as after "not modified", means the stored text can stay and only its time
    // is renewed. Otherwise a subscribed path goes through ApplyAnswer, so its handlers learn of
    // the new version as well, and an unsubscribed one is just stored.
    if (answer->etag && answer->etag == stored.etag) {
        DBPrefs::SetString(Key(path) + "#time", std::to_string(now));
    } else if (auto sub = Find(path)) {
        ApplyAnswer(path, *sub, answer->text, answer->etag);
    } else {
        Store(path, *document, answer->etag, now);
    }
    CallConsumer(consumer, document);
}

// Does not wait for the network. A subscribed path answers from memory; for others a prefetch is
// started if the copy is an hour old, and the stored copy is returned whatever its age.
nlohmann::json DocumentSync::Get(const std::string& path) {
    if (auto sub = Find(path)) return ParseObject(sub->lastJson).value_or(nlohmann::json::object());
    Prefetch(path, 3600);
    if (DBPrefs::ready())
        if (const auto text = DBPrefs::GetString(Key(path)))
            if (auto document = ParseObject(*text)) return *document;
    return nlohmann::json::object();
}

void DocumentSync::Prefetch(const std::string& path, std::int32_t syncIntervalSecs) {
    const std::int32_t time = DBPrefs::ready() ? DBPrefs::GetInt(Key(path) + "#time", 0) : 0;
    // The subtraction is done in 64 bits so that it cannot overflow.
    if (static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()) - time < syncIntervalSecs) return;
    auto prefetcher = std::make_shared<Prefetcher>();
    prefetcher->path = path;
    m_prefetchers.push_back(prefetcher);
    // The object's address serves as the handler's key, which lets the lambda remove its own
    // handler by building another with the same key and no function. The list keeps the object
    // alive, and so its address unique, until then.
    Prefetcher* raw = prefetcher.get();
    const StateHandler handler(HandlerKey(raw, 1), [this, raw](const void*, DocumentState& state) {
        // Subscribe delivers the stored copy at once, and that is the stale copy being replaced.
        // Letting go here would end the subscription before any request.
        if (state.cached) return;
        // The first fetched copy is in the cache now: let go.
        Unsubscribe(raw->path, StateHandler(HandlerKey(raw, 1), nullptr));
        // This destroys the object behind raw, so it must follow Unsubscribe, which reads
        // raw->path.
        m_prefetchers.remove_if([raw](const auto& p) { return p.get() == raw; });
    });
    Subscribe(path, syncIntervalSecs, handler);
}

// Sets sync times to 0 in memory for subscribed paths and in the preferences for all stored ones;
// Loop still waits out MIN_RETRY_INTERVAL_SECS since the last attempt. The prefix is plain text:
// "/user/A" also covers "/user/AB/profile", while "/user/A/" does not.
void DocumentSync::Refresh(const std::string& prefix) {
    for (auto& [path, sub] : subscriptions)
        if (path.starts_with(prefix)) {
            sub->lastSynced = 0;
            ++sub->refreshes;
        }
    // The LIKE pattern may match more than the prefix ("_" matches any
    // character), so every key is checked against the prefix itself.
    const std::string start = Key(prefix);
    for (const std::string& key : DBPrefs::GetKeys(start + "%"))
        if (key.starts_with(start) && key.ends_with("#time")) DBPrefs::SetString(key, "0");
}

// Clears only the preferences. Live subscriptions keep their text, times and etag in memory.
void DocumentSync::Reset() {
    for (const std::string& key : DBPrefs::GetKeys("doc:%")) {
        DBPrefs::DeleteKey(key);
        DBPrefs::DeleteKey(key + "#time");
        DBPrefs::DeleteKey(key + "#etag");
    }
    Engine::Debug::Log("Document cache cleared");
}

}  // namespace Zorvik
