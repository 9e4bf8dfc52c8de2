/*
 * Keeps one account identity, an id and a token, in memory and in the preferences, and announces
 * it by publishing objects. When the database opens, a stored pair is checked by Verify; without a
 * usable pair, or when the server refuses it, Reset makes a new id and CreateAccount registers it.
 * CreateAccount returns no result, so Reset judges it by pending(). Tokens are sealed on the way
 * to the preferences and unsealed on the way back, and saved logins form a separate list. The
 * network steps are coroutines, so id and token can change across a co_await.
 */
#include "backend/Account.h"

#include <exception>

#include "backend/Analytics.h"
#include "backend/BackendID.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/Hex.h"
#include "foundation/MurmurHash128.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/keystore/KeyStore.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Account, "Zorvik.Account");

namespace Zorvik {

namespace {

// Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A string member of the JSON object in text, or none.
std::optional<std::string> Member(const std::optional<std::string>& text, const char* key) {
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
    // as none.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto it = json.find(key);
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
}

std::string AccountPath(const std::string& id) { return "/user/" + ServerUtils::EscapePathParam(id) + "/account"; }

}  // namespace

void Account::Start() {
    ObjectSync::Subscribe(MakeHandler(this, &Account::OnDatabaseOpened));
    m_subscribed = true;
}

void Account::Teardown() {
    Singleton<Account>::Teardown();
    if (m_subscribed) {
        // The flag is cleared before the call, so a failing unsubscribe is not tried again; its
        // exception is logged and does not leave Teardown.
        m_subscribed = false;
        try {
            ObjectSync::UnSubscribe(MakeHandler(this, &Account::OnDatabaseOpened));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

void Account::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    // The restore runs once: a later opening of the database must not start a second Verify or
    // Reset beside the first.
    if (!opened || m_restored) return;
    m_restored = true;
    // The object is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while captures would stay in the lambda, a temporary that can be gone when the
    // coroutine resumes.
    StartCoroutine([](Account* self) -> Engine::Coroutine {
        const auto storedId = DBPrefs::GetString(KEY_ID);
        const auto storedToken = ReadToken();
        // A stored id not in the backend's form is refused (one line) and
        // treated as no account.
        if (storedToken && storedId && !storedId->empty() && *storedId != PENDING_ID &&
            BackendID::Check(*storedId, "the stored account")) {
            self->id = storedId;
            self->token = storedToken;
            co_await self->Verify();
        } else {
            // Also taken when only the id was stored, as after a run that ended between Reset
            // writing the id and the token arriving.
            co_await self->Reset();
        }
    }(this));
}

Engine::Coroutine Account::Verify() {
    Engine::Debug::Log("Verifying token");
    auto request = Server::GET(Server::URL() + "/user/me", true);
    co_await request->Send();
    Server::OK(*request);  // a transport failure marks the backend offline
    // Only this status gives up the account. Any other outcome, a failed transport included, goes
    // on with the stored identity, so the user keeps the account while offline.
    if (request->response.status() == Server::ERROR_UNAUTHORIZED) {
        Engine::Debug::Log("Authentication failed, resetting credentials");
        // A refusal may be the server's fault: keep the login so that it can be used again.
        StoreCredentials();
        Engine::Debug::Log("Kept account " + id.value_or("") + " as a saved login");
        // Cleared only after StoreCredentials, which copies the id and token into the saved login
        // and does nothing without an id.
        id.reset();
        token.reset();
        DBPrefs::DeleteKey(KEY_ID);
        DBPrefs::DeleteKey(KEY_TOKEN);
        co_await Reset();
        co_return;
    }
    Engine::Debug::Log("User ID " + id.value_or(""));
    SetAnalyticsUser();
    if (const auto stored = DBPrefs::GetString(KEY_EMAIL)) {
        email = *stored;
        emailVerified = DBPrefs::GetInt(KEY_EMAIL_VERIFIED, 0) == 1;
    } else {
        email.clear();
        emailVerified = false;
    }
    PublishIdentity();
}

std::string Account::GenerateID() {
    std::string out;
    for (int i = 0; i < ID_LENGTH; ++i) out += ALPHANUM[StrongRandom::GetInt(36)];
    return out;
}

// The purpose goes on both sides of the id, and the first 8 bytes of the hash become 16 hex
// digits. For purpose ga and id abc the hashed text is gaabcga. The same pair gives the same
// result each time, while another purpose changes the text that is hashed for the same account.
std::string Account::GetAnonymisedID(std::string_view purpose, std::string_view accountId) {
    const std::string text = std::string(purpose) + std::string(accountId) + std::string(purpose);
    const auto digest = MurmurHash128::HashString(text);
    return Hex::FromBytes(std::span(digest.data(), 8));
}

std::string Account::GetAnonymisedID(std::string_view purpose) const {
    return GetAnonymisedID(purpose, id.value_or(""));
}

// Works in three requests: fetch a key, register the current id with that key, then read the new
// account back. A failure at any of them goes through ForgetIdentity, which clears the id and
// token both in memory and in the preferences.
Engine::Coroutine Account::CreateAccount() {
    Engine::Debug::Log("Creating account");
    auto keyRequest = Server::POST(Server::URL() + "/user/account/key", HTTP_Request::Form{{"product", "qvl"}}, true);
    keyRequest->timeout = static_cast<float>(kAccountKeyTimeout_s);
    co_await keyRequest->Send();
    std::optional<std::string> key;
    if (Server::OK(*keyRequest)) key = Member(keyRequest->response.Text(), "key");
    if (!key) {
        Engine::Debug::LogWarning("Could not create account key: " +
                                  (Server::OK(*keyRequest) ? std::string("no key in the answer")
                                                           : Server::DescribeError(*keyRequest)));
        Engine::Debug::Log(Server::DescribeErrorDetailed(*keyRequest));
        ForgetIdentity();
        co_return;
    }

    const std::string newId = id.value_or("");
    auto create = Server::PUT(Server::URL() + AccountPath(newId), nlohmann::json{{"id", newId}, {"key", *key}});
    co_await create->Send();
    const bool created = Server::OK(*create);
    const auto replyId = created ? Member(create->response.Text(), "id") : std::nullopt;
    const auto replyToken = created ? Member(create->response.Text(), "token") : std::nullopt;
    // The answer is checked before anything is stored, since OnDatabaseOpened refuses a stored id
    // that is not in the backend's form.
    if (!replyId || !replyToken || !BackendID::IsValid(*replyId)) {
        Engine::Debug::LogWarning("Could not create account: " +
                                  (!created   ? Server::DescribeError(*create)
                                   : replyId && replyToken ? "the answer's id " + BackendID::Shown(*replyId) +
                                                                 " is not in the backend's form"
                                               : std::string("no id and token in the answer")));
        ForgetIdentity();
        co_return;
    }
    Engine::Debug::Log("Created account, ID is " + newId);
    // The id from the answer is adopted, not the one sent, and is published before the final
    // check; if that check fails, ForgetIdentity publishes none to take it back.
    SetIDToken(*replyId, *replyToken);

    auto verify = Server::GET(Server::URL() + AccountPath(*replyId), true);
    co_await verify->Send();
    if (Server::OK(*verify)) co_return;
    Engine::Debug::LogWarning("Could not verify account: " + Server::DescribeError(*verify));
    ForgetIdentity();
}

void Account::ForgetIdentity() {
    Engine::Debug::Log("Delete user ID & token");
    DBPrefs::DeleteKey(KEY_ID);
    DBPrefs::DeleteKey(KEY_TOKEN);
    id.reset();
    token.reset();
    PublishNone();
}

void Account::PublishIdentity() {
    if (id) ObjectSync::Publish(std::make_shared<ID>(*id));
    // An unverified address is held in memory but not announced.
    if (emailVerified && !email.empty()) ObjectSync::Publish(std::make_shared<VerifiedEmail>(email));
}

void Account::PublishNone() {
    ObjectSync::Publish(std::shared_ptr<VerifiedEmail>());
    ObjectSync::Publish(std::shared_ptr<ID>());
}

void Account::DeleteUnsharedPreferences() {
    const auto db = DBPrefs::GetDB();
    if (!db) return;
    // One statement, so a crash cannot leave the shared keys half restored.
    try {
        std::lock_guard lock(*db);
        // SQLite's LIKE ignores the case of ASCII letters by default, so a key starting with
        // Shared is kept as well.
        SQLiteQuery query(*db, "DELETE FROM Prefs WHERE `Key` NOT LIKE 'shared%'");
        query.Exec();
        query.Release();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Account: could not clear the preferences: ") + e.what());
    }
}

Engine::Coroutine Account::Reset() {
    Engine::Debug::Log("Account: Resetting");
    PublishNone();
    const bool hidBall = SetMenuBallHidden(true);

    int attemptsLeft = kResetAttempts;
    // Each round starts from a fresh id and cleared preferences. With 3 attempts the counter would
    // go 2, 1, 0 and the loop would end after the third; the first round runs whatever the count.
    for (;;) {
        id = GenerateID();
        token.reset();
        emailVerified = false;
        email.clear();
        Engine::Debug::Log("Generated new user ID: " + *id);
        DeleteUnsharedPreferences();
        DBPrefs::SetString(KEY_ID, *id);
        co_await CreateAccount();
        if (!pending()) break;
        co_await Engine::WaitForSecondsRealtime(1.0);
        // Checked again because the identity can change while the coroutine waits.
        if (!pending()) break;
        if (--attemptsLeft < 1) break;
    }

    if (id && !pending()) {
        SetAnalyticsUser();
        PublishIdentity();
        if (hidBall) SetMenuBallHidden(false);
    } else {
        ObjectSync::Publish(std::make_shared<Offline>());
    }
}

Engine::Coroutine Account::DeleteAccount(std::function<void()> beforeFailureNotice) {
    Engine::Debug::Log("Deleting account");
    // Copied before the request, since id may have changed by the time the answer comes.
    const std::optional<std::string> deletedId = id;
    nlohmann::json body = {{"accountID", deletedId ? nlohmann::json(*deletedId) : nlohmann::json(nullptr)},
                           {"why", "XR Menu deletion"}};
    auto request = Server::DELETE_JSON(Server::URL() + "/user/account/", JsonText(body));
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Could not delete account: " + Server::DescribeError(*request));
        if (beforeFailureNotice) beforeFailureNotice();
        ShowNotification("Could not delete account, please try again");
        co_return;
    }
    ShowNotification("Account Deleted");
    auto list = GetStoredCredentials();
    // Every saved login of this id goes, whatever its token, as the account behind them has been
    // deleted.
    std::erase_if(list, [&](const StoredCredential& c) { return c.id == deletedId; });
    WriteCredentials(list);
    co_await Reset();
    SendSwitchingUser();
    co_await Engine::NextFrame();
}

void Account::SetIDToken(const std::string& newId, const std::string& newToken) {
    Engine::Debug::Log("User ID " + newId);
    DBPrefs::SetString(KEY_ID, newId);
    // A token that could not be sealed is not written in clear; it still serves in memory for this
    // run.
    if (const auto sealed = Seal(newToken)) DBPrefs::SetString(KEY_TOKEN, *sealed);
    id = newId;
    token = newToken;
    SetAnalyticsUser();
    ObjectSync::Publish(std::make_shared<ID>(newId));
}

void Account::SetEmail(const std::optional<std::string>& address, bool verified) {
    if (address) {
        // An unchanged address and state return early, so subscribers are not told twice. The same
        // address passes when its verified state changes.
        if (*address == email && verified == emailVerified) return;
        DBPrefs::SetString(KEY_EMAIL, *address);
        email = *address;
        if (verified) {
            DBPrefs::SetInt(KEY_EMAIL_VERIFIED, 1);
            emailVerified = true;
            ObjectSync::Publish(std::make_shared<VerifiedEmail>(*address));
        } else {
            // Verify reads a missing key as 0, so deleting it is enough to mark the address
            // unverified.
            DBPrefs::DeleteKey(KEY_EMAIL_VERIFIED);
            emailVerified = false;
            ObjectSync::Publish(std::shared_ptr<VerifiedEmail>());
        }
        return;
    }
    if (email.empty() && !emailVerified) return;
    DBPrefs::DeleteKey(KEY_EMAIL_VERIFIED);
    emailVerified = false;
    ObjectSync::Publish(std::shared_ptr<VerifiedEmail>());
}

std::vector<StoredCredential> Account::GetStoredCredentials() const {
    std::vector<StoredCredential> out;
    const auto array = DBPrefs::GetArray(KEY_CREDENTIALS, [] { return nlohmann::json::array(); });
    for (const auto& element : array) {
        StoredCredential c(element);
        if (c.token) c.token = Unseal(*c.token);
        out.push_back(std::move(c));
    }
    return out;
}

// An entry with this id is updated in place and a new one is added only when there is none, so
// repeated calls do not pile up duplicates. Without a loaded or stored profile, the name and
// picture already saved stay.
void Account::StoreCredentials() {
    if (!id) return;
    auto list = GetStoredCredentials();
    auto it = std::find_if(list.begin(), list.end(), [&](const StoredCredential& c) { return c.id == id; });
    if (it == list.end()) {
        list.emplace_back(*id);
        it = std::prev(list.end());
    }
    it->token = token;
    it->email = email;
    // Only this account's profile names the login: the loaded one, else the
    // copy kept from an earlier run (a refusal comes before the profile loads).
    const std::string profilePath = Profile::PathOf(*id);
    if (Profile::exists() && Profile::instance()->loaded() && Profile::instance()->path == profilePath) {
        const Profile* profile = Profile::instance();
        it->name = profile->profileName();
        it->picture = profile->profilePicture();
    } else if (const auto stored = DocumentSync::StoredDocument(profilePath)) {
        // A member that is absent or not a string gives none, which replaces a name or picture
        // saved earlier.
        const auto text = [&](const char* key) -> std::optional<std::string> {
            const auto m = stored->find(key);
            return m != stored->end() && m->is_string() ? std::optional(m->get<std::string>()) : std::nullopt;
        };
        it->name = text("name");
        it->picture = text("picture");
    }
    WriteCredentials(list);
}

void Account::RemoveStoredCredentials(const StoredCredential& c) {
    auto list = GetStoredCredentials();
    // Both parts must match, so the same account saved with another token stays; two missing
    // tokens count as equal.
    std::erase_if(list, [&](const StoredCredential& s) { return s.id == c.id && s.token == c.token; });
    WriteCredentials(list);
}

void Account::WriteCredentials(const std::vector<StoredCredential>& list) {
    nlohmann::json array = nlohmann::json::array();
    for (const StoredCredential& c : list) {
        nlohmann::json j = c.ToJSON();
        if (c.token) {
            const auto sealed = Seal(*c.token);
            // Replaces whatever ToJSON wrote under token, so the stored text holds the sealed
            // form, or null when sealing failed.
            j["token"] = sealed ? nlohmann::json(*sealed) : nlohmann::json(nullptr);
        }
        array.push_back(std::move(j));
    }
    DBPrefs::SetString(KEY_CREDENTIALS, JsonText(array));
}

// A missing token, an empty one and one that cannot be unsealed all give none, and
// OnDatabaseOpened then goes on to Reset.
std::optional<std::string> Account::ReadToken() {
    const auto stored = DBPrefs::GetString(KEY_TOKEN);
    if (!stored || stored->empty()) return std::nullopt;
    auto token = Unseal(*stored);
    // Older data kept the token in clear: seal it now that it has been read.
    if (token && !Engine::KeyStore::IsSealed(*stored))
        if (const auto sealed = Seal(*token)) DBPrefs::SetString(KEY_TOKEN, *sealed);
    return token;
}

std::optional<std::string> Account::Seal(const std::string& secret) {
    try {
        return Engine::Runtime::Get().Service<Engine::KeyStore>().Seal(secret);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Account: could not seal a token: ") + e.what());
        return std::nullopt;
    }
}

std::optional<std::string> Account::Unseal(const std::string& stored) {
    // Text that is not sealed is returned unchanged, which lets ReadToken accept a token stored in
    // clear.
    if (!Engine::KeyStore::IsSealed(stored)) return stored;
    auto opened = Engine::Runtime::Get().Service<Engine::KeyStore>().Unseal(stored);
    if (!opened) Engine::Debug::LogWarning("Account: a stored token could not be unsealed");
    return opened;
}

void Account::SetMenuBallSource(std::function<bool(bool hidden)> source) {
    Engine::Runtime::Get().Service<Sources>().menuBall = std::move(source);
}

void Account::SetNotificationSource(std::function<bool(const std::string& text)> source) {
    Engine::Runtime::Get().Service<Sources>().notify = std::move(source);
}

void Account::SetSwitchingUserSource(std::function<void()> source) {
    Engine::Runtime::Get().Service<Sources>().switchingUser = std::move(source);
}

bool Account::SetMenuBallHidden(bool hidden) {
    const auto& source = Engine::Runtime::Get().Service<Sources>().menuBall;
    // With no source set this answers false, and Reset then does not try to show the ball again.
    return source && source(hidden);
}

void Account::ShowNotification(const std::string& text) {
    if (const auto& source = Engine::Runtime::Get().Service<Sources>().notify) source(text);
}

void Account::SendSwitchingUser() {
    if (const auto& source = Engine::Runtime::Get().Service<Sources>().switchingUser) source();
}

// Analytics receives the derived id, not the account id itself.
void Account::SetAnalyticsUser() const { Analytics::SetUser(GetAnonymisedID("ga")); }

}  // namespace Zorvik
