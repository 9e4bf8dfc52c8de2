/*
 * Chooses the picture for a person's bubble and hands the loading to a ProfilePictureFetcher
 * placed on the bubble's own object. The static methods reach the scene's component, and through
 * it the default sprite, by way of a record kept per runtime, which Awake fills and OnDestroy
 * empties. A known picture id is fetched directly; otherwise the person's account is looked up.
 */
#include "people/ConnectionScreenSelfie.h"

#include <exception>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "backend/ProfilePictureFetcher.h"
#include "backend/Users.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenSelfie, "Zorvik.ConnectionScreenSelfie");

namespace Zorvik {

namespace {
struct Registered {
    Engine::Ref<ConnectionScreenSelfie> m_selfie;
};
Registered& Current() { return Engine::Runtime::Get().Service<Registered>(); }
}  // namespace

void ConnectionScreenSelfie::RegisterFields(Engine::ComponentFields<ConnectionScreenSelfie>& f) {
    f.Add("defaultSelfie", &ConnectionScreenSelfie::defaultSelfie);
}

void ConnectionScreenSelfie::Awake() { Current().m_selfie = Engine::Ref<ConnectionScreenSelfie>(this); }

void ConnectionScreenSelfie::OnDestroy() {
    // The check matters when a second component has awoken since: its registration must outlive
    // this one.
    if (Current().m_selfie.get() == this) Current().m_selfie.reset();
}

void ConnectionScreenSelfie::ShowDefaultSelfie(BubbleNode2* bubble) {
    ConnectionScreenSelfie* selfie = Current().m_selfie.get();
    if (!selfie || !bubble) return;
    bubble->SetIcon(selfie->defaultSelfie);
}

void ConnectionScreenSelfie::ShowSelfie(const Person& person, BubbleNode2* bubble, bool setTemporary) {
    if (!bubble) return;
    try {
        Engine::GameObject* obj = bubble->gameObject();
        // Earlier fetchers go at once, before the new one is added, so a bubble reused for another
        // person keeps no fetch from the last.
        for (auto* old : obj->GetComponents<ProfilePictureFetcher>()) Engine::Object::DestroyImmediate(old);
        auto* fetcher = obj->AddComponent<ProfilePictureFetcher>();
        if (person.isSelf()) {
            const auto picture = Profile::exists() ? Profile::instance()->profilePicture() : std::nullopt;
            if (ProfilePictureFetcher::IsValidPictureID(picture)) {
                fetcher->FetchPicture(*picture, kPictureSize, false);
                return;
            }
            // setTemporary has an effect just where no picture id is known. Without an account id,
            // nothing is fetched and this icon stays.
            if (setTemporary) ShowDefaultSelfie(bubble);
            if (Account::exists() && Account::instance()->id) fetcher->FetchAccount(*Account::instance()->id);
            return;
        }
        if (ProfilePictureFetcher::IsValidPictureID(person.pictureID)) {
            fetcher->FetchPicture(person.pictureID, kPictureSize, false);
            return;
        }
        // The person's own record comes first, then the picture in Users, then the account lookup
        // below.
        const auto user = Users::exists() ? Users::instance()->Get(person.accountID) : std::nullopt;
        if (user && ProfilePictureFetcher::IsValidPictureID(user->picture)) {
            fetcher->FetchPicture(*user->picture, kPictureSize, false);
            return;
        }
        if (setTemporary) ShowDefaultSelfie(bubble);
        fetcher->FetchAccount(person.accountID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
