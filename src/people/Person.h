#pragma once
// One account the connections screen can show, as the people model keeps
// it: who the person is, through which channels the user knows them, and
// what their presence and the session registry last said.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/GuidData.h"
#include "platform/engine/Ref.h"
#include "people/WhereSeen.h"

namespace Zorvik {

class BubbleNode2;
class PersonView;
struct Person;
using PersonPtr = std::shared_ptr<Person>;
// A set of records (a view's result set, the pending connections): by record, not by account.
using PersonSet = std::set<PersonPtr>;

struct Person {
    std::string accountID;
    std::string pictureID;
    std::string name;
    std::optional<std::string> handle;
    std::int32_t listPosition = 0;
    std::string sessionName;
    bool isRendered = false;
    std::int32_t published = 0;
    WhereSeen m_whereSeen = WhereSeen::Nowhere;
    bool isOnline = false;
    bool isBusy = false;
    bool isInOurSession = false;
    bool isSessionHost = false;
    bool isSessionMember = false;
    bool isSpectator = false;
    bool isRecording = false;
    bool isPlayingRecording = false;
    std::string lastKnownPlatform;
    std::int32_t personalSpectateMode = 0;
    std::int32_t spectateCount = 0;
    std::optional<GuidData> clientGUID;
    std::optional<GuidData> sessionGUID;
    std::string clientProductVersion;
    DateTime firstSeenTime;
    DateTime lastSeenTime;
    // The person view that shows this record, while one does (it may go
    // first: a cleared view leaves the link expired, never dangling).
    std::weak_ptr<PersonView> view;
    // The picture bubble of the list row that shows this record, or none.
    Engine::Ref<BubbleNode2> listSelfie;

    bool Has(WhereSeen flag) const noexcept { return HasAny(m_whereSeen, flag); }
    void Set(WhereSeen flag, bool on) noexcept {
        if (on)
            m_whereSeen |= flag;
        else
            m_whereSeen &= ~flag;
    }

    bool isSelf() const noexcept { return Has(WhereSeen::Self); }
    void isSelf(bool on) noexcept { Set(WhereSeen::Self, on); }
    bool isFriend() const noexcept { return Has(WhereSeen::Friend); }
    void isFriend(bool on) noexcept { Set(WhereSeen::Friend, on); }
    bool isSuggestion() const noexcept { return Has(WhereSeen::Suggested); }
    void isSuggestion(bool on) noexcept { Set(WhereSeen::Suggested, on); }
    bool isBlocked() const noexcept { return Has(WhereSeen::BlockedList); }
    void isBlocked(bool on) noexcept { Set(WhereSeen::BlockedList, on); }
    bool isSearchResult() const noexcept { return Has(WhereSeen::SearchResult); }
    void isSearchResult(bool on) noexcept { Set(WhereSeen::SearchResult, on); }
    bool isRandomMatch() const noexcept { return Has(WhereSeen::RandomMatch); }
    void isRandomMatch(bool on) noexcept { Set(WhereSeen::RandomMatch, on); }
    bool isPendingFriend() const noexcept { return Has(WhereSeen::PendingFriend); }
    void isPendingFriend(bool on) noexcept { Set(WhereSeen::PendingFriend, on); }
    bool hasSentMail() const noexcept { return Has(WhereSeen::OutstandingMail); }
    void hasSentMail(bool on) noexcept { Set(WhereSeen::OutstandingMail, on); }
    // Known through some channel other than a search or a random match.
    bool isKnownViaConnection() const noexcept {
        return HasAny(m_whereSeen, ~(WhereSeen::SearchResult | WhereSeen::RandomMatch));
    }
    WhereSeen whereSeen() const noexcept { return m_whereSeen; }
    void whereSeen(WhereSeen set) noexcept { m_whereSeen = set; }
    bool isSpectating() const noexcept { return isSpectator; }

    // Whether the user may spectate this person (pending: may be null).
    bool IsSpectable(const PersonSet* pending) const;
    bool IsConnectedToHost(const Person* other, const PersonSet* pending) const;
    // List orders: any record is greater than none (1); a tie is 0 for the
    // same account, else 1.
    int CompareNames(const Person* other) const;
    int CompareLastSeen(const Person* other) const;
    std::string ToString() const;
};

}  // namespace Zorvik
