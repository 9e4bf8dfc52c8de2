/*
 * Holds the current account's profile as one JSON object and answers reads from it. An account ID
 * from the hub clears the old state and subscribes to that account's document, and OnDocument then
 * fills the object and tells the listeners. Setters queue a typed change in ProfilePending, and
 * many also write the value into the held JSON, so local readers see it before a document brings
 * it back. Completion flags changed here are kept in two sets as well and laid over each arriving
 * document until it agrees.
 */
#include "backend/Profile.h"

#include <exception>

#include "backend/DocumentSync.h"
#include "backend/ProfilePending.h"
#include "backend/ServerUtils.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "foundation/TextureLoader.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Profile, "Zorvik.Profile");

namespace Zorvik {

namespace {

// The replace handler swaps invalid UTF-8 for a replacement character; the default handler would
// throw out of a mere log call.
std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string Profile::PathOf(const std::string& accountId) {
    return "/user/" + ServerUtils::EscapePathParam(accountId) + "/profile";
}

ProfilePending* Profile::Pending() { return ProfilePending::instance(); }

// m_following makes repeated enables harmless: the account handler is subscribed once until
// OnDisable clears the flag.
void Profile::OnEnable() {
    if (m_following) return;
    m_following = true;
    ObjectSync::Subscribe(MakeHandler(this, &Profile::OnAccountID));
}

void Profile::OnDisable() {
    if (!m_following) return;
    m_following = false;
    // An exception here is only logged, so the document subscription below is still dropped.
    try {
        ObjectSync::UnSubscribe(MakeHandler(this, &Profile::OnAccountID));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (path && DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &Profile::OnDocument));
    path.reset();
}

// Runs the full reset even if the same account is announced again. A null id, or one without a
// value, stops after the reset and leaves no path and no document subscription.
void Profile::OnAccountID(const std::shared_ptr<Account::ID>& id) {
    if (path) {
        // Must come before path is overwritten, since the old path is needed to find the old
        // subscription.
        if (DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &Profile::OnDocument));
        path.reset();
    }
    Engine::Debug::Log("Profile reset");
    accountID.reset();
    profile = nlohmann::json::object();
    m_completedHere.clear();
    m_removedHere.clear();
    ObjectSync::Publish(std::shared_ptr<Name>());
    ObjectSync::Publish(std::shared_ptr<Loaded>());
    if (!id || !id->value()) return;
    // Unsent changes stay queued unless another account takes over.
    if (ProfilePending::exists()) {
        ProfilePending* pending = ProfilePending::instance();
        pending->SetOwner(*id->value());
        // Completion changes an earlier run queued and the backend has not
        // taken yet count as made here: the stored copy predates them.
        if (!pending->empty()) {
            // Rows are replayed in ascending order and each one takes the flag out of the opposite
            // set, so the last row wins: "cm" and then "cr" for one flag leaves it only in
            // m_removedHere.
            for (std::int32_t row = pending->rowsStart; row < pending->rowsEnd; ++row) {
                const auto update = pending->GetRow(row);
                if (!update) continue;
                const auto type = update->find("type");
                const auto flag = update->find("id");
                if (type == update->end() || flag == update->end() || !flag->is_string()) continue;
                const std::string name = flag->get<std::string>();
                if (*type == "cm") {
                    m_completedHere.insert(name);
                    m_removedHere.erase(name);
                } else if (*type == "cr") {
                    m_removedHere.insert(name);
                    m_completedHere.erase(name);
                }
            }
        }
    }
    // Set before Subscribe, because OnDocument ignores a document whose path differs from this
    // one, even one delivered during the Subscribe call.
    path = PathOf(*id->value());
    if (DocumentSync::exists())
        DocumentSync::instance()->Subscribe(*path, kSyncInterval_s, MakeHandler(this, &Profile::OnDocument));
}

// Replaces the whole held profile, then restores newer local completions before anyone is told, so
// listeners never read a flag in its outdated state. A document without a "profile" object changes
// nothing and the earlier profile stays.
void Profile::OnDocument(const void*, DocumentState& state) {
    if (!path || state.path != *path) return;  // a late copy of an earlier account's document
    auto member = state.document.find("profile");
    if (member == state.document.end() || !member->is_object()) return;
    if (!Account::exists() || !Account::instance()->id) return;
    accountID = Account::instance()->id;
    profile = *member;
    Engine::Debug::Log("Profile: " + JsonText(*profile));
    KeepLocalCompletions();
    DocumentArrived arrived;
    // Handlers report back through the fields of arrived, which the next check reads.
    EventHandlers::Send(this, arrived);
    if (arrived.localAvatar && !arrived.clothed) Engine::Debug::LogError("Can't find ChangeClothes! :(");
    ObjectSync::Publish(std::make_shared<Loaded>(*accountID));
    const auto name = profileName();
    // A profile without a text name publishes a null Name, which replaces the previous one.
    ObjectSync::Publish(name ? std::make_shared<Name>(*name) : std::shared_ptr<Name>());
    EventHandlers::Send(this, Updated(IsReady()));
    LoadPicture();
}

// Example: "intro" is completed here and an older document arrives without it. The flag is set to
// true again and stays in m_completedHere; when a later document holds it as true, it leaves the
// set and the documents alone decide.
void Profile::KeepLocalCompletions() {
    if (m_completedHere.empty() && m_removedHere.empty()) return;
    // A flag drops out of its set once a document agrees with it; until
    // then the document is older than the change.
    for (auto it = m_completedHere.begin(); it != m_completedHere.end();) {
        if (HasCompleted(*it)) {
            it = m_completedHere.erase(it);
            continue;
        }
        // Called for its side effect: it makes "completed" an object, which the string index below
        // needs. The returned copy is not used.
        GetCompleted();
        (*profile)["completed"][*it] = true;
        ++it;
    }
    for (auto it = m_removedHere.begin(); it != m_removedHere.end();) {
        // Past this check "completed" is known to be an object that holds the flag, so the erase
        // below has a valid target.
        if (!HasCompleted(*it)) {
            it = m_removedHere.erase(it);
            continue;
        }
        (*profile)["completed"].erase(*it);
        ++it;
    }
}

void Profile::LoadPicture() {
    const auto picture = profilePicture();
    // Also true when the new document has no picture at all, so the old texture goes then too. An
    // unchanged picture keeps its texture and is not loaded again.
    if (profilePictureTexture && profilePictureLoaded != picture) {
        profilePictureTexture.reset();
        profilePictureLoaded.reset();
    }
    if (profilePictureTexture) return;
    if (!picture) {
        Engine::Debug::Log("No profile picture");
        return;
    }
    Engine::Debug::Log("Loading profile picture");
    if (!TextureLoader::exists()) return;
    // The load may finish after this component is gone, so the callback holds a Ref and tests it
    // before touching any member.
    Engine::Ref<Profile> self(this);
    try {
        TextureLoader::instance()->FromFileCache(this, *picture,
                                                 [self](const FileData*, std::shared_ptr<Engine::Texture2D> t) {
                                                     if (!self || !t) return;
                                                     self->profilePictureTexture = std::move(t);
                                                     self->profilePictureLoaded = self->profilePicture();
                                                 });
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Comparing the ids rejects a profile held for a different account. The "completed" list must
// exist too; GetCompleted and HasCompleted add an empty one when a document lacks it.
bool Profile::IsReady() const {
    if (!Account::exists()) return false;
    const Account* account = Account::instance();
    return !account->pending() && account->id && account->id == accountID && profile && profile->contains("completed");
}

// A member of another type, JSON null included, counts as missing.
std::optional<std::string> Profile::StringMember(const char* key) const {
    if (!profile) return std::nullopt;
    auto it = profile->find(key);
    if (it == profile->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Gives 0 when the birthday is missing or not a number. A fractional value loses its fraction, so
// 12.9 gives 12.
std::int32_t Profile::birthday() const {
    if (!profile) return 0;
    auto it = profile->find("birthday");
    if (it == profile->end() || !it->is_number()) return 0;
    return it->is_number_integer() ? static_cast<std::int32_t>(it->get<std::int64_t>())
                                   : static_cast<std::int32_t>(it->get<double>());
}

std::optional<nlohmann::json> Profile::avatarData() const {
    if (!profile) return std::nullopt;
    auto it = profile->find("avatarData");
    if (it == profile->end()) return std::nullopt;
    return *it;
}

// Undoes the encoding of SetAvatar2Spec. Text that fails to decode is logged and gives an empty
// string, the same as no spec.
std::string Profile::avatar2Spec() const {
    const auto stored = StringMember("avatar2Spec");
    if (!stored || stored->empty()) return {};
    try {
        const auto bytes = Engine::Base64::Decode(*stored);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Profile: avatar2Spec is not Base64: ") + e.what());
        return {};
    }
}

std::optional<nlohmann::json> Profile::languages() const {
    if (!profile) return std::nullopt;
    auto it = profile->find("languages");
    if (it == profile->end() || !it->is_array()) return std::nullopt;
    return *it;
}

std::optional<nlohmann::json> Profile::interests() const {
    if (!profile) return std::nullopt;
    auto it = profile->find("interests");
    if (it == profile->end() || !it->is_array()) return std::nullopt;
    return *it;
}

// The position in the name table is the enum value, so both must keep the same order: "USERS" is
// found at index 1 and becomes USERS. Missing or unknown text gives FRIENDS.
LibraryFileVisibility Profile::publishedVisibility() const {
    if (const auto text = StringMember("publishedVisibility"))
        for (std::size_t i = 0; i < kLibraryFileVisibilityNames.size(); ++i)
            if (kLibraryFileVisibilityNames[i] == *text) return static_cast<LibraryFileVisibility>(i);
    return LibraryFileVisibility::FRIENDS;
}

// Returns a copy, so changes have to be made in profile itself. Indexing inserts a null when the
// member is missing, and the next line turns that, or any other non-object, into an empty object.
nlohmann::json Profile::GetCompleted() {
    if (!profile) return nlohmann::json::object();
    auto& completed = (*profile)["completed"];
    if (!completed.is_object()) completed = nlohmann::json::object();
    return completed;
}

bool Profile::HasCompleted(const std::string& flag) {
    // Read in place: several callers ask every frame. A document without
    // the list gets an empty one, as GetCompleted makes it (IsReady looks
    // for the list).
    if (!profile || !profile->is_object()) return false;
    auto completed = profile->find("completed");
    if (completed == profile->end() || !completed->is_object()) {
        GetCompleted();
        return false;
    }
    // Only the JSON boolean true counts; a 1 or the text "true" does not.
    const auto it = completed->find(flag);
    return it != completed->end() && it->is_boolean() && it->get<bool>();
}

// Returns true only if the flag was not yet completed. Without a profile the change is still
// queued and remembered, and KeepLocalCompletions puts it into the next document that arrives.
bool Profile::SetCompleted(const std::string& flag) {
    if (HasCompleted(flag)) return false;
    if (auto* pending = Pending()) pending->Append("cm", {{"id", flag}});
    m_completedHere.insert(flag);
    m_removedHere.erase(flag);
    if (profile) {
        GetCompleted();
        (*profile)["completed"][flag] = true;
    }
    Engine::Debug::Log("Completed: " + flag);
    return true;
}

bool Profile::RemoveCompleted(const std::string& flag) {
    // Passing this check proves that profile and its "completed" object exist, so the erase
    // further down needs no test of its own. Without a profile nothing is queued.
    if (!HasCompleted(flag)) return false;
    if (auto* pending = Pending()) pending->Append("cr", {{"id", flag}});
    m_removedHere.insert(flag);
    m_completedHere.erase(flag);
    (*profile)["completed"].erase(flag);
    Engine::Debug::Log("Complete Removed: " + flag);
    return true;
}

// Publishes nothing itself; the hub's Name is next published when a document arrives.
void Profile::SetName(const std::string& name) {
    if (auto* pending = Pending()) pending->Set("sn", {{"name", name}});
    if (profile) (*profile)["name"] = name;
}

void Profile::SetPicture(const std::string& fileId, std::shared_ptr<Engine::Texture2D> texture) {
    if (auto* pending = Pending()) pending->Set("sp", {{"fileID", fileId}});
    if (profile) (*profile)["picture"] = fileId;
    // A null texture clears the old one and its record, so LoadPicture fetches the picture at the
    // next document.
    profilePictureTexture = std::move(texture);
    // The texture is this picture's, so the next document need not load it again.
    profilePictureLoaded = profilePictureTexture ? std::optional<std::string>(fileId) : std::nullopt;
    Engine::Debug::Log("Picture: " + fileId);
}

void Profile::SetAvatarData(const std::string& data) {
    if (auto* pending = Pending()) pending->Set("ad", {{"avatarData", data}});
    if (profile) (*profile)["avatarData"] = data;
}

// The definition may hold arbitrary bytes, while JSON strings must be valid UTF-8, hence Base64
// both in the queue and in the held profile.
void Profile::SetAvatar2Spec(const std::string& definition) {
    const std::string encoded = Engine::Base64::Encode(
        std::span(reinterpret_cast<const std::uint8_t*>(definition.data()), definition.size()));
    if (auto* pending = Pending()) pending->Set("a2", {{"avatar2Spec", encoded}});
    if (profile) (*profile)["avatar2Spec"] = encoded;
}

void Profile::SetLanguages(const nlohmann::json& list) {
    if (auto* pending = Pending()) pending->Append("la", {{"languages", list}});
    if (profile) (*profile)["languages"] = list;
}

// The queued change carries the whole options object, not just the one key: with {"a":1} held,
// setting b to 2 queues {"a":1,"b":2}.
void Profile::SetOptionValue(const std::string& key, const nlohmann::json& value) {
    nlohmann::json options = nlohmann::json::object();
    if (profile) {
        auto& held = (*profile)["options"];
        if (!held.is_object()) held = nlohmann::json::object();
        held[key] = value;
        options = held;
    } else {
        options[key] = value;
    }
    if (auto* pending = Pending()) pending->Set("so", {{"options", options}});
}

std::optional<std::string> Profile::OptionText(const std::string& key) const {
    if (!profile) return std::nullopt;
    auto options = profile->find("options");
    if (options == profile->end() || !options->is_object()) return std::nullopt;
    auto it = options->find(key);
    if (it == options->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// An option stored with another type gives def, with no conversion.
bool Profile::GetOption(const std::string& key, bool def) const {
    if (!profile) return def;
    auto options = profile->find("options");
    if (options == profile->end() || !options->is_object()) return def;
    auto it = options->find(key);
    if (it == options->end() || !it->is_boolean()) return def;
    return it->get<bool>();
}

// Between these two overloads a string literal as def picks the bool one, because pointer to bool
// is a standard conversion and std::string needs a user-defined one. Pass a std::string.
std::string Profile::GetOption(const std::string& key, const std::string& def) const {
    return OptionText(key).value_or(def);
}

// Only queued; the held profile is not touched.
void Profile::BlockFile(const std::string& fileId, const std::string& shownBy, const std::string& checksum) {
    if (auto* pending = Pending())
        pending->Append("bf", {{"fileID", fileId}, {"shownBy", shownBy}, {"checksum", checksum}});
}

void Profile::AddGroupPicture(std::int32_t timeTaken, const std::string& fileId, const std::string& experienceId,
                              const std::vector<GroupFace>& faces) {
    nlohmann::json users = nlohmann::json::array();
    // Each inner list is a string followed by a value, so the JSON library builds one object per
    // face. No faces gives an empty array.
    for (const GroupFace& f : faces) users.push_back({{"id", f.id}, {"name", f.name}, {"x", f.x}, {"y", f.y}});
    if (auto* pending = Pending())
        pending->Append("gp", {{"fileID", fileId},
                               {"timeTaken", timeTaken},
                               {"experienceID", experienceId},
                               {"users", std::move(users)}});
}

void Profile::SetPublicKey(const nlohmann::json& key) {
    if (auto* pending = Pending()) pending->Set("pk", {{"key", key}});
}

// Sends the name rather than the number. The held profile is unchanged, so publishedVisibility
// gives the old answer until a document brings the new one.
void Profile::SetPublishedVisibility(LibraryFileVisibility visibility) {
    if (auto* pending = Pending()) pending->Append("pv", {{"visibility", std::string(ToString(visibility))}});
}

// Checks once per frame and has no time limit, so it keeps waiting while no account is signed in
// or no profile has arrived.
Engine::Coroutine Profile::PostLoad() {
    Engine::Debug::Log("== Profile.PostLoad ==");
    while (!IsReady()) co_await Engine::NextFrame();
}

// Gives "{}" before a profile is held.
std::string Profile::GetJSON() const { return JsonText(profile.value_or(nlohmann::json::object())); }

}  // namespace Zorvik
