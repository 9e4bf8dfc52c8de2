#pragma once
// The account choice of a first start: a row of bubbles for this device's
// saved logins ("Stored") and an existing account ("Existing"). A saved login
// is checked with its own token and, accepted, becomes the device's account;
// one the backend refuses (401) is removed from the saved logins. Otherwise
// the user picks one of the device's addresses or types one; the address is
// handed to the confirm step, which sends the sign-in mail.
//
// A pending request id handed in passes straight through.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/StoredCredential.h"
#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Engine {
class Sprite;
}

namespace Zorvik {

class BubbleNode2;
class Grid;

class EmailSelectionListStep : public AbstractOnboardingAccountStep {
public:
    enum class UserType : int { notDefined = 0, newUser = 1, existingUser = 2, storedUser = 3, platformUser = 4 };

    static constexpr const char* CONFIG_EMAIL_FRAME = "EMAIL_FRAME";
    // Entries of the address list, the manual entry included.
    static constexpr std::size_t kMaxEmailEntries = 4;
    // Longer entries are shown cropped with "...".
    static constexpr std::size_t kShownEmailLength = 33;
    // Bubbles before the existing-account bubble, at most.
    static constexpr std::size_t kMaxRowBeforeExisting = 6;
    // The e-mail keyboard's character count shows this maximum.
    static constexpr int kMaxEmailCount = 80;

    // The device's candidate addresses, without duplicates, in the order found.
    static std::vector<std::string> GetPossibleEmails();
    // The x of each of k bubbles in the account row (k >= 1).
    static std::vector<float> RowPositions(std::size_t k);

    Engine::Ref<Grid> grid;
    UserType userType = UserType::notDefined;
    std::optional<StoredCredential> storedUser;
    std::optional<std::string> selectedEmail;
    bool cancelEmail = false;
    bool retry = false;
    std::shared_ptr<Engine::Sprite> emailFrame;
    std::string accountRequestKey;
    Engine::Color existingUserColour = NormalisedColor(93, 79, 132, 96);

protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;

private:
    Engine::Coroutine FreshOnboard();
    Engine::Coroutine NewOrExistingUser();
    Engine::Coroutine CheckStoredCredentials();
    Engine::Coroutine ChooseEmail();
    Engine::Coroutine ShowKeyboard();
    // Shows the login's picture on its bubble once the file cache has it.
    static void LoadPicture(BubbleNode2* bubble, const StoredCredential& login);
    bool m_hasStoredLogins = false;
};

}  // namespace Zorvik
