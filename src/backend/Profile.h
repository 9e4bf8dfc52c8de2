#pragma once
// The signed-in user's own profile, held as the "profile" object of the
// server document "/user/<id>/profile" (refreshed every 30 s by the document
// sync). Local changes apply at once to the held object and are queued as
// rows for the backend (ProfilePending); the account sync loop sends them
// and asks for the document again, whose copy then replaces the local one.
//
// Hub values: Profile::Loaded (the account id a document was received for)
// and Profile::Name; event: Profile::Updated after every received document.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/DocumentState.h"
#include "backend/LibraryFileVisibility.h"
#include "backend/SystemOptions.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "foundation/WrappedString.h"
#include "platform/engine/Coroutine.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

class ProfilePending;

class Profile : public Singleton<Profile> {
public:
    static constexpr std::int32_t kSyncInterval_s = 30;

    struct Loaded : WrappedString {
        using WrappedString::WrappedString;
    };
    struct Name : WrappedString {
        using WrappedString::WrappedString;
    };
    struct Updated : EventArgs {
        explicit Updated(bool r) : ready(r) {}
        bool ready;
    };
    // Sent as a document arrives, before it is published: the local avatar
    // (above this layer) says it is there, and its clothing that it now takes
    // the customisation as valid.
    struct DocumentArrived : EventArgs {
        bool localAvatar = false;
        bool clothed = false;
    };
    // One face tagged in a group picture: head position in viewport units.
    struct GroupFace {
        std::string id;
        std::string name;
        float x = 0;
        float y = 0;
    };

    std::optional<std::string> accountID;
    std::optional<nlohmann::json> profile;
    std::optional<std::string> path;
    std::optional<std::string> profilePictureLoaded;
    std::shared_ptr<Engine::Texture2D> profilePictureTexture;

    // The document path of an account's profile.
    static std::string PathOf(const std::string& accountId);

    bool loaded() const { return profile.has_value(); }
    bool IsReady() const;

    std::optional<std::string> profileName() const { return StringMember("name"); }
    std::optional<std::string> profilePicture() const { return StringMember("picture"); }
    std::int32_t birthday() const;
    std::optional<nlohmann::json> avatarData() const;
    // The decoded definition; empty when absent, empty or not Base64.
    std::string avatar2Spec() const;
    std::optional<nlohmann::json> languages() const;
    std::optional<nlohmann::json> interests() const;
    std::optional<std::string> home() const { return StringMember("home"); }
    LibraryFileVisibility publishedVisibility() const;

    bool HasCompleted(const std::string& flag);
    bool SetCompleted(const std::string& flag);
    bool RemoveCompleted(const std::string& flag);
    // The "completed" object (made empty when missing); empty when no
    // profile is held.
    nlohmann::json GetCompleted();

    // The display name, not the object's name: it hides Object::SetName on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void SetName(const std::string& name);
#pragma GCC diagnostic pop
    void SetPicture(const std::string& fileId, std::shared_ptr<Engine::Texture2D> texture);
    void SetAvatarData(const std::string& data);
    void SetAvatar2Spec(const std::string& definition);
    void SetLanguages(const nlohmann::json& languages);
    void BlockFile(const std::string& fileId, const std::string& shownBy, const std::string& checksum);
    void AddGroupPicture(std::int32_t timeTaken, const std::string& fileId, const std::string& experienceId,
                         const std::vector<GroupFace>& faces);
    void SetPublicKey(const nlohmann::json& key);
    void SetPublishedVisibility(LibraryFileVisibility visibility);

    void SetOption(const std::string& key, bool value) { SetOptionValue(key, value); }
    void SetOption(const std::string& key, const std::string& value) { SetOptionValue(key, value); }
    void SetOption(const std::string& key, const char* value) { SetOptionValue(key, std::string(value)); }
    template <class E>
        requires std::is_enum_v<E>
    void SetOption(const std::string& key, E value) {
        SetOptionValue(key, std::string(EnumName(value)));
    }
    template <class K, class V>
        requires std::is_enum_v<K>
    void SetOption(K key, V value) {
        SetOption(std::string(EnumName(key)), value);
    }

    bool GetOption(const std::string& key, bool def) const;
    std::string GetOption(const std::string& key, const std::string& def) const;
    std::string GetOption(const std::string& key, const char* def) const { return GetOption(key, std::string(def)); }
    // The member of E whose name is stored; def when absent or no member matches.
    template <class E>
        requires std::is_enum_v<E>
    E GetOption(const std::string& key, E def) const {
        const auto stored = OptionText(key);
        if (!stored) return def;
        const auto& names = EnumNames<E>::names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == *stored) return static_cast<E>(i);
        return def;
    }
    template <class K, class V>
        requires std::is_enum_v<K>
    auto GetOption(K key, V def) const {
        return GetOption(std::string(EnumName(key)), def);
    }

    // Logs "== Profile.PostLoad ==", then ends once IsReady holds.
    Engine::Coroutine PostLoad();
    std::optional<std::string> GetAccountID() const { return accountID; }
    std::string GetJSON() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAccountID(const std::shared_ptr<Account::ID>& id);
    void OnDocument(const void* sender, DocumentState& state);
    void LoadPicture();
    void SetOptionValue(const std::string& key, const nlohmann::json& value);
    std::optional<std::string> OptionText(const std::string& key) const;
    std::optional<std::string> StringMember(const char* key) const;
    // The queue, or null (after an error line) when there is none.
    static ProfilePending* Pending();
    // Lays the flags set or removed here over a document that does not
    // show them yet (one fetched before the change reached the backend).
    void KeepLocalCompletions();

    bool m_following = false;
    // Completion flags set or removed on this device whose change no
    // document has shown yet.
    std::set<std::string> m_completedHere;
    std::set<std::string> m_removedHere;
};

}  // namespace Zorvik
