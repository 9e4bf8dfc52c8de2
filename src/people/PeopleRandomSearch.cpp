// The people model's on-request sources: random matches (paged from the
// backend in cycles while the view shows them) and people search (by name,
// or a friend request to an e-mail address).

#include <algorithm>

#include "backend/Account.h"
#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/GUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/ClientGUID.h"
#include "people/MessageHandler.h"
#include "people/People.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

namespace {

// The LL suffix makes the whole product 64-bit; 365 days are already 31,536,000 seconds before the
// tick factor is applied.
constexpr std::int64_t kYear_ticks = 365LL * 24 * 3600 * DateTime::kTicksPerSecond;

// Start value of lastSeenTime for people first met through a random page or a search. The result
// is clamped to the smallest tick count, so a badly set clock cannot produce an invalid date, and
// it keeps the kind of now.
DateTime YearBeforeNow() {
    const DateTime now = DateTime::Now();
    return DateTime(std::max<std::int64_t>(DateTime::kMinTicks, now.Ticks() - kYear_ticks), now.Kind());
}

// Treats a missing key, a null and a non-string alike, as no value. find() returns end() on a
// value that is not an object, so this never throws for a wrong shape.
std::optional<std::string> OptText(const nlohmann::json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Reads 64 bits first and then clamps, so 3000000000 becomes 2147483647 instead of wrapping
// negative. A missing key or a fraction gives 0.
std::int32_t Int(const nlohmann::json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return 0;
    const auto v = it->get<std::int64_t>();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Without a message handler nobody counts as having unread mail.
bool Unread(const std::string& id) {
    return MessageHandler::exists() && MessageHandler::instance()->HasUserGotUnreadMessages(id);
}

// Only builds the request; the caller has to await Send() and check the result.
Server::RequestPtr Get(const std::string& path) {
    auto request = Server::GET(Server::URL() + path, true);
    request->timeout = 10;
    return request;
}

}  // namespace

// Only id and name are required; other fields fall back to empty, 0 or false when absent or
// mistyped. The exception is a clientID that is present but does not decode to 16 bytes, which
// throws std::invalid_argument, so callers must catch more than JSON errors.
RandomMatchInfo::RandomMatchInfo(const nlohmann::json& object)
    : id(object.at("id").get<std::string>()), name(object.at("name").get<std::string>()) {
    picture = OptText(object, "picture");
    handle = OptText(object, "handle");
    lastSeen = Int(object, "lastSeen");
    // contains() has to come first, because operator[] on a const object requires the key to
    // exist.
    online = object.contains("online") && object["online"].is_boolean() && object["online"].get<bool>();
    published = Int(object, "published");
    if (const auto client = OptText(object, "clientID")) {
        const auto bytes = ServerUtils::FromBase64URL(*client);
        if (bytes.size() != 16) throw std::invalid_argument("clientID of " + std::to_string(bytes.size()) + " bytes");
        clientID = GUID::ArrayToVals(bytes, 0);
    }
}

PersonSearchInfo::PersonSearchInfo(const nlohmann::json& object)
    : id(object.at("id").get<std::string>()), name(object.at("name").get<std::string>()) {
    picture = OptText(object, "picture");
    handle = OptText(object, "handle");
    lastSeen = Int(object, "lastSeen");
    published = Int(object, "published");
}

// Updates the record an account already has, or adds a new one, so a friend who also turns up at
// random stays one Person with one more flag. AddPerson may return null, and that entry is then
// skipped.
void People::AddRandomMatches(const std::vector<RandomMatchInfo>& entries) {
    for (const RandomMatchInfo& e : entries) {
        PersonPtr p = GetPerson(e.id);
        if (!p) {
            auto fresh = std::make_shared<Person>();
            fresh->accountID = e.id;
            fresh->lastSeenTime = YearBeforeNow();
            fresh->isOnline = false;
            fresh->isFriend(false);
            p = AddPerson(e.id, fresh);
            if (!p) continue;
        }
        p->hasSentMail(Unread(e.id));
        p->name = e.name;
        p->pictureID = e.picture.value_or("");
        // The random page is a backend record: it links the account.
        p->clientGUID = e.clientID;
        p->published = e.published;
        p->isRandomMatch(true);
        p->isBlocked(blockSet.count(e.id) > 0);
    }
}

// Works like AddRandomMatches, but a search entry carries no client, so the existing clientGUID
// link is left alone.
void People::AddSearchResults(const std::vector<PersonSearchInfo>& entries) {
    for (const PersonSearchInfo& e : entries) {
        PersonPtr p = GetPerson(e.id);
        if (!p) {
            auto fresh = std::make_shared<Person>();
            fresh->accountID = e.id;
            fresh->lastSeenTime = YearBeforeNow();
            fresh->isFriend(false);
            p = AddPerson(e.id, fresh);
            if (!p) continue;
        }
        p->isOnline = false;
        p->hasSentMail(Unread(e.id));
        p->name = e.name;
        p->pictureID = e.picture.value_or("");
        p->published = e.published;
        p->isSearchResult(true);
        p->isBlocked(blockSet.count(e.id) > 0);
    }
}

// Drops random matches that are known through no other channel. Unread mail or a block counts as a
// channel, so such people stay. A null set means no exceptions.
void People::RemoveRandomMatches(const std::set<std::string>* exceptAccountIDs) {
    std::vector<std::string> gone;
    for (const auto& [id, p] : allPeople)
        if (p->isRandomMatch() && !(exceptAccountIDs && exceptAccountIDs->count(id)) && !p->isKnownViaConnection())
            gone.push_back(id);
    // Ids are collected first so that the map is not changed while it is being iterated.
    for (const std::string& id : gone) Remove(id);
}

// Someone also known through another channel only loses the search flag; the rest are removed from
// the model.
void People::RemoveSearchResults() {
    std::vector<std::string> gone;
    for (const auto& [id, p] : allPeople) {
        if (!p->isSearchResult()) continue;
        if (p->isKnownViaConnection())
            p->isSearchResult(false);
        else
            gone.push_back(id);
    }
    for (const std::string& id : gone) Remove(id);
}

// Repeats a cycle of fetching pages, replacing the matches and pausing, until the view is gone or
// its filter no longer includes random matches.
Engine::Coroutine People::DoRandom(int maxRandoms) {
    const int pageSize = std::min(maxRandoms, kMaxRandomPageSize);
    // The task holds its own share of the flag, so it can still be read after the model is
    // destroyed. It is tested after every co_await, before any member is touched.
    const auto alive = m_alive;
    for (;;) {
        if (!view || !HasAny(view->currentFilter(), WhereSeen::RandomMatch)) {
            if (view) view->randomSearchTask(Engine::CoroutineHandle{});
            co_return;
        }
        int page = 0;
        int remaining = maxRandoms;
        std::vector<RandomMatchInfo> gathered;
        const std::string own = Account::exists() ? Account::instance()->id.value_or("") : "";
        const std::optional<GuidData> mine =
            MyClientID() ? std::optional<GuidData>(MyClientID()->GetValues()) : std::nullopt;
        // Counts down by whole pages: with maxRandoms 60 and pages of 25, remaining goes 60, 35,
        // 10, -15, so three pages are requested.
        while (remaining > 0 && pageSize > 0) {
            const std::string path = "/user/" + ServerUtils::EscapePathParam(own) + "/random/page/" +
                                     std::to_string(page) + "?pageSize=" + std::to_string(pageSize);
            auto request = Get(path);
            co_await request->Send();
            if (!*alive) co_return;
            if (!Server::OK(*request)) {
                Engine::Debug::LogWarning("Failed to download:\n" + Server::DescribeError(*request));
                co_await Engine::WaitForSecondsRealtime(kFailedPagePause_s);
                if (!*alive) co_return;
                break;
            }
            try {
                const auto answer = nlohmann::json::parse(request->response.Text().value_or(""));
                // The first page may report fewer matches than wanted. With num 30, remaining
                // drops from 60 to 30 and two pages are enough.
                if (page == 0 && answer.contains("num") && answer["num"].is_number() &&
                    answer["num"].get<double>() < remaining)
                    remaining = answer["num"].get<int>();
                for (const auto& element : answer.at("page")) {
                    RandomMatchInfo info(element);
                    // Leaves out people who are offline or blocked, and the user, recognised by
                    // client as well as by account id.
                    if (!info.online || blockSet.count(info.id) || (mine && info.clientID == mine) || info.id == own)
                        continue;
                    gathered.push_back(std::move(info));
                }
            } catch (const std::exception& e) {
                // A malformed entry ends its page here, but entries gathered before it are kept
                // and the next page is still requested.
                Engine::Debug::LogError(std::string("Random matches: ") + e.what());
            }
            remaining -= pageSize;
            ++page;
        }
        std::set<std::string> keep;
        for (const auto& e : gathered) keep.insert(e.id);
        // Removing with the new ids as exceptions lets people found again keep their existing
        // Person record.
        RemoveRandomMatches(&keep);
        AddRandomMatches(gathered);
        if (view) view->Refresh();
        co_await Engine::WaitForSecondsRealtime(kRandomCyclePause_s);
        if (!*alive) co_return;
    }
}

// The query is taken by value because the coroutine still needs it after the request has suspended
// it.
Engine::Coroutine People::DoSearch(std::string queryString, bool finished) {
    const auto alive = m_alive;
    const bool isEmail = queryString.find('@') != std::string::npos && queryString.find('.') != std::string::npos;
    // An e-mail query can send a friend request, so while the user is still typing it only clears
    // old results. Name queries go out whether finished or not.
    if (!queryString.empty() && isEmail && !finished) {
        RemoveSearchResults();
    } else if (!queryString.empty()) {
        const std::string path = isEmail ? "/user/search?email=" + ServerUtils::EscapePathParam(queryString)
                                         : "/user/search?search=" + ServerUtils::EscapePathParam(queryString);
        auto request = Get(path);
        co_await request->Send();
        if (!*alive) co_return;
        if (!Server::OK(*request)) {
            Engine::Debug::LogWarning("Failed to download:\n'" + queryString + "'\n" + Server::DescribeError(*request));
        } else {
            // Parsing without exceptions gives a discarded value for bad text, which the
            // is_object() tests below turn away.
            const auto answer = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
            if (isEmail) {
                const bool sent = answer.is_object() && answer.contains("sent") && answer["sent"].is_boolean() &&
                                  answer["sent"].get<bool>();
                Engine::Debug::Log(std::string("Email Result=") + (sent ? "True" : "False"));
                const std::string text = queryString + (sent ? "\nhas been sent a friend request\nif they have an account"
                                                             : "\nis already your friend!");
                if (NodeUI* ui = DialogBox::ui()) ui->Dialog(DialogBoxParams(text).WithModal(false).WithTime(kEmailDialogTime_s));
            } else {
                // Old results go only once a good answer has arrived, so they stay visible during
                // the request and after a failed one.
                RemoveSearchResults();
                const std::string own = Account::exists() ? Account::instance()->id.value_or("") : "";
                std::vector<PersonSearchInfo> found;
                if (answer.is_object() && answer.contains("found") && answer["found"].is_array())
                    for (const auto& element : answer["found"]) {
                        if (!element.is_object()) continue;
                        const auto id = OptText(element, "id");
                        if (!id || id->empty()) {
                            Engine::Debug::LogError("Saw bad user ID in addIDs");
                            continue;
                        }
                        // With id and name checked here, the PersonSearchInfo constructor finds
                        // both fields it requires.
                        if (*id == own || !element.contains("name") || !element["name"].is_string()) continue;
                        found.emplace_back(element);
                    }
                AddSearchResults(found);
            }
        }
    }
    // Also reached after an empty query or a failed request, so the view is told the search has
    // ended in those cases too.
    if (finished && view) view->SearchDone();
}

}  // namespace Zorvik
