#pragma once
// The people model behind the connections screen: one Person per account the
// screen can show (the user, friends, friend requests both ways, featured and
// suggested people, senders of unread mail, members of watched sessions,
// random matches and search results), kept up to date from the friends
// lists, the suggested-friends document, the presence records other clients
// publish and the session registry. Each view owns one model: Init when it
// opens, RefreshStatus on its timer, GetFiltered for what it draws, Deinit
// when it closes. Random matches and people search add to the same table.
//
// Whose presence is believed: a record is taken only from the client the
// model links to the account. That link comes from backend records (friends
// document, profiles, random pages) or from a session member whose client
// proved it holds the account; an announce never re-links a known account
// otherwise. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Users.h"
#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "people/ConnectionScreenInterface.h"
#include "people/Person.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ClientGUID;
class GUID;
struct DocumentState;
struct Friend;
namespace Wire::NetClient {
struct LiveClientUpdateV2;
}

// One entry of a random-match page.
struct RandomMatchInfo {
    std::string id;
    std::string name;
    std::optional<std::string> picture;
    std::optional<std::string> handle;
    std::int32_t lastSeen = 0;
    bool online = false;
    std::int32_t published = 0;
    std::optional<GuidData> clientID;
    // Throws nlohmann::json::exception when "id" or "name" is missing or mistyped.
    explicit RandomMatchInfo(const nlohmann::json& object);
};

// One entry of a people-search answer.
struct PersonSearchInfo {
    std::string id;
    std::string name;
    std::optional<std::string> picture;
    std::optional<std::string> handle;
    std::int32_t lastSeen = 0;
    std::int32_t published = 0;
    explicit PersonSearchInfo(const nlohmann::json& object);
};

class People {
public:
    using PersonPredicate = std::function<bool(const Person&)>;

    static constexpr double cooldownTimeSeconds = 10.0;
    // A session not heard for this long is ignored; a person not heard for
    // longer goes offline.
    static constexpr double OfflineTimeoutSecs = 10.0;
    static constexpr double kLanSightingWindow_s = 10.0;
    static constexpr std::int32_t kSuggestedSyncSecs = 10;
    static constexpr int kMaxRandomPageSize = 25;
    static constexpr double kRandomCyclePause_s = 5.0;
    static constexpr double kFailedPagePause_s = 10.0;
    static constexpr float kEmailDialogTime_s = 4.0f;

    People();
    ~People();
    People(const People&) = delete;
    People& operator=(const People&) = delete;

    // Attaches to the owning view and starts listening.
    void Init(ConnectionScreenInterface* owner);
    // Detaches and unwatches everything, one session a frame.
    Engine::Coroutine Deinit();
    void RefreshStatus();
    void GetFiltered(PersonSet& results, const PersonPredicate& includeIfTrue, int maxEntries,
                     bool includeSessionGroups);
    PersonPtr GetPerson(const std::string& accountID) const;
    bool IsBlocked(const std::optional<std::string>& accountID) const;
    const std::map<std::string, PersonPtr>& AllPeople() const { return allPeople; }

    // Random matches and people search, as tasks of the model.
    Engine::Coroutine DoRandom(int maxRandoms);
    Engine::Coroutine DoSearch(std::string queryString, bool finished);
    void RemoveRandomMatches(const std::set<std::string>* exceptAccountIDs);
    void RemoveSearchResults();
    // Starts a task owned by this model (stopped by Deinit and the destructor).
    Engine::CoroutineHandle Start(Engine::Coroutine task);

    // Sources (also used by the refreshes).
    void PopulateDefaultPeople();
    PersonPtr AddPerson(const std::string& accountID, PersonPtr record);
    void AddUser(const User& user, WhereSeen flag);
    void AddFriend(const Friend& entry, WhereSeen flag);
    void AddRandomMatches(const std::vector<RandomMatchInfo>& entries);
    void AddSearchResults(const std::vector<PersonSearchInfo>& entries);
    void OnSuggestedChanged(const nlohmann::json& document, bool fromCache);
    void OnNewClientInfo(ClientGUID* clientID, const Wire::NetClient::LiveClientUpdateV2* record);
    void RefreshHost(Person& person) const;
    void ReconcilePeopleWithKnownSessions();

    std::map<std::string, PersonPtr> allPeople;
    PersonPtr Self;
    std::set<std::string> blockSet;
    ConnectionScreenInterface* view = nullptr;
    std::set<GuidData, bool (*)(const GuidData&, const GuidData&)> allWatchedSessions;

private:
    void OnDocument(const void* sender, DocumentState& state);
    void OnGuidChanged();
    void OnUserChanged(const void* sender, Users::UserChanged& change);
    void Unlisten();
    void Watch(const Person& person);
    void Unwatch(const Person& person);
    void Remove(const std::string& accountID);
    // The account's client may take the account's place when the record has
    // no link yet, or the client proved it holds the account.
    bool MayLink(const Person& person, ClientGUID* client) const;
    static bool OutstandingMail(const std::string& accountID);

    std::optional<std::string> m_suggestedPath;
    bool m_listening = false;
    int m_userChangedToken = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Zorvik
