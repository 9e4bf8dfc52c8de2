#include "onboarding/EmailSelectionListStep.h"

#include "avatar/live/AvatarRezFx.h"
#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/Analytics.h"
#include "backend/BackendID.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/TextureExt.h"
#include "foundation/TextureLoader.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/Grid.h"
#include "ui/panes/KeyboardTextWindow.h"

namespace Zorvik {

namespace {
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }
AvatarRezFx* LocalRezFx() {
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    return avatar ? avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true) : nullptr;
}
}  // namespace

std::vector<float> EmailSelectionListStep::RowPositions(std::size_t k) {
    if (k <= 1) return {0.0f};
    const float width = 120.0f * static_cast<float>(k - 1) + 280.0f;
    std::vector<float> xs;
    for (std::size_t i = 0; i < k; ++i) xs.push_back(-width / 2 + width / static_cast<float>(k - 1) * static_cast<float>(i));
    return xs;
}

std::vector<std::string> EmailSelectionListStep::GetPossibleEmails() {
    std::vector<std::string> found;
    if (Account::exists() && !Account::instance()->email.empty()) found.push_back(Account::instance()->email);
    // This build's devices describe no accounts of their own: the account's
    // address is the only candidate.
    return found;
}

void EmailSelectionListStep::Configure(const OnboardingDictionary& config) {
    AbstractOnboardingAccountStep::Configure(config);
    accountRequestKey = DictionaryValue<std::string>(config, "ONBOARDING_ACCOUNT_REQUEST").value_or("");
    if (auto frame = DictionaryValue<std::shared_ptr<Engine::Asset>>(config, CONFIG_EMAIL_FRAME))
        emailFrame = std::dynamic_pointer_cast<Engine::Sprite>(*frame);
    if (AvatarRezFx* fx = LocalRezFx()) fx->SetForceInvisibleOn();
}

Engine::Coroutine EmailSelectionListStep::Execute() {
    if (!accountRequestKey.empty()) {
        results["ONBOARDING_ACCOUNT_REQUEST"] = accountRequestKey;
        End();
        co_return;
    }
    co_await FreshOnboard();
}

Engine::Coroutine EmailSelectionListStep::FreshOnboard() {
    co_await NewOrExistingUser();
    co_await Engine::WaitForSeconds(1);
    if (userType == UserType::storedUser || userType == UserType::platformUser) {
        co_await CheckStoredCredentials();
        if (userType != UserType::notDefined) {
            results["ONBOARDING_USING_STORED_ACCOUNT"] = true;
            End();
        } else {
            rewind = true;
            Cancel();
        }
        co_return;
    }
    co_await ChooseEmail();
    if (cancelEmail) {
        rewind = true;
        Cancel();
        co_return;
    }
    results["ONBOARDING_SELECTED_EMAIL"] = selectedEmail.value_or("");
    End();
}

Engine::Coroutine EmailSelectionListStep::NewOrExistingUser() {
    Analytics::LogScreen("Onboarding NewOrExisting");
    const std::vector<StoredCredential> logins =
        Account::exists() ? Account::instance()->GetStoredCredentials() : std::vector<StoredCredential>{};
    m_hasStoredLogins = !logins.empty();
    userType = UserType::notDefined;
    if (logins.empty()) {
        userType = UserType::newUser;
        co_return;
    }
    NodeUI* node = nodeUI.get();
    if (!node) {
        userType = UserType::newUser;
        co_return;
    }
    const bool existing = logins.size() < kMaxRowBeforeExisting;
    const std::vector<float> xs = RowPositions(logins.size() + (existing ? 1 : 0));
    std::vector<Engine::Ref<BubbleNode2>> row;
    Engine::Ref<EmailSelectionListStep> self(this);
    for (std::size_t i = 0; i < logins.size(); ++i) {
        BubbleNode2* b = node->CreateIsolated(BubbleType::Select, "Stored", Engine::Vector2(xs[i], 150));
        if (!b) continue;
        b->InitIsolated(BubbleType::Select, Engine::Vector2(xs[i], 150), Engine::Vector2(140, 140));
        // The login's name is the user's own text: shown as plain text.
        b->SetLabelText(Engine::RichTextBase::EscapeRichText(logins[i].name.value_or("")), true);
        const StoredCredential login = logins[i];
        LoadPicture(b, login);
        b->SetAction([self, login](BubbleNode2*) {
            if (auto* step = self.get()) {
                step->storedUser = login;
                step->userType = UserType::storedUser;
            }
        });
        row.emplace_back(b);
    }
    if (existing) {
        if (BubbleNode2* b = node->CreateIsolated(BubbleType::Select, "Existing", Engine::Vector2(xs.back(), 150))) {
            b->InitIsolated(BubbleType::Select, Engine::Vector2(xs.back(), 150), Engine::Vector2(140, 140));
            b->SetTitleText(Text(LocalizedStrings::Onboarding_ExistingAccount), bubbleTextColour);
            b->SetLabelText(Text(LocalizedStrings::Onboarding_SignIn), true);
            b->SetTitleFontScale(0.9f);
            b->SetIconBG(existingUserColour);
            b->AnalyticsNameOverride = "Button Select Existing Account";
            b->SetAction([self](BubbleNode2*) {
                if (auto* step = self.get()) step->userType = UserType::existingUser;
            });
            row.emplace_back(b);
        }
    }
    co_await Engine::WaitUntil([this] { return userType != UserType::notDefined; });
    for (auto& b : row)
        if (BubbleNode2* bubble = b.get()) bubble->OnBecomeDestroyed();
    HideMessage();
    if (userType == UserType::storedUser) Analytics::LogScreen("Onboarding StoredUser");
    if (userType == UserType::existingUser) Analytics::LogScreen("Onboarding ExistingUser");
}

void EmailSelectionListStep::LoadPicture(BubbleNode2* bubble, const StoredCredential& login) {
    if (!login.picture || login.picture->empty() || !TextureLoader::exists()) return;
    try {
        // The picture arrives later, if at all: the bubble may be gone by then.
        Engine::Ref<BubbleNode2> shown(bubble);
        TextureLoader::instance()->FromFileCache(
            bubble, *login.picture, [shown](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                if (!texture || !shown) return;
                if (auto sprite = TextureExt::ToSprite(texture)) shown->SetIconBG(sprite);
            });
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Stored credential icon failed to load: ") + e.what());
    }
}

Engine::Coroutine EmailSelectionListStep::CheckStoredCredentials() {
    co_await ShowMessage(-0.35f, Text(LocalizedStrings::Onboarding_CheckCredentials), DialogButtons::none, 0);
    co_await Engine::WaitForSeconds(0.75);
    if (!storedUser || !storedUser->id || !storedUser->token) {
        // Only saved logins are offered in this build: nothing else to check.
        userType = UserType::notDefined;
        HideMessage();
        co_return;
    }
    const StoredCredential login = *storedUser;
    if (!BackendID::Check(login.id.value_or(""), "a saved login")) {
        userType = UserType::notDefined;
        HideMessage();
        co_return;
    }
    // The saved login's own token, not the device's current one.
    auto request = Server::GET(Server::URL() + "/user/" + ServerUtils::EscapePathParam(*login.id) + "/account", false);
    Server::SetAuth(*request, *login.token);
    co_await request->Send();
    const bool ok = Server::OK(*request);
    if (ok) {
        co_await ShowMessage(-0.35f, Text(LocalizedStrings::Onboarding_SyncAccount), DialogButtons::none, 0);
    } else if (Server::UnAuthorized(*request)) {
        if (Account::exists()) Account::instance()->RemoveStoredCredentials(login);
        co_await ShowMessage(-0.35f, Text(LocalizedStrings::Onboarding_UnAuthorized), DialogButtons::none, 0);
    } else {
        co_await ShowMessage(-0.35f,
                             Text(LocalizedStrings::Onboarding_Problem) +
                                 Engine::RichTextBase::EscapeRichText(Server::DescribeError(*request)),
                             DialogButtons::none, 0);
    }
    if (ok) {
        if (Account::exists()) Account::instance()->SetIDToken(*login.id, *login.token);
        if (AccountSync::exists()) AccountSync::instance()->ForceAccountSync();
        co_await Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->IsReady(); });
        HideMessage();
        if (AvatarRezFx* fx = LocalRezFx()) fx->SetForceInvisibleOff();
        co_return;
    }
    co_await Engine::WaitForSeconds(4);
    userType = UserType::notDefined;
    HideMessage();
}

Engine::Coroutine EmailSelectionListStep::ChooseEmail() {
    if (NodeUI* dialogs = DialogBox::ui()) {
        auto params = DialogBoxParams(m_hasStoredLogins ? LocalizedStrings::Onboarding_SelectEmail
                                                        : LocalizedStrings::Onboarding_GetStarted)
                          .WithButtons(DialogButtons::next)
                          .WithAnalyticsOverride({{DialogButtons::next, "Button Enter an Email Address"}});
        co_await dialogs->DialogTask(params);
    }
    const std::string manual = Text(LocalizedStrings::Onboarding_EnterEmail);
    const std::vector<std::string> candidates = GetPossibleEmails();
    if (candidates.empty()) {
        co_await ShowKeyboard();
        co_return;
    }
    std::vector<std::string> entries{manual};
    for (const auto& c : candidates)
        if (entries.size() < kMaxEmailEntries) entries.push_back(c);

    selectedEmail.reset();
    cancelEmail = false;
    NodeUI* node = nodeUI.get();
    if (node) grid = Engine::Ref<Grid>(node->CreateGrid("OnboardingEmailSelect"));
    Engine::Ref<EmailSelectionListStep> self(this);
    if (Grid* g = grid.get()) {
        g->Build<std::string>(
            entries, 1, 5, 500, 75, 20,
            [self](const std::string& entry, BubbleNode2*) {
                auto* step = self.get();
                if (!step) return;
                Engine::Debug::Log("Selected " + entry);
                step->selectedEmail = entry;
                if (Grid* gr = step->grid.get()) gr->DestroyItems();
            },
            Engine::Vector2(0, 10),
            [this](const std::string& entry, BubbleNode2* b) {
                if (!b) return;
                if (Bubble2* shape = b->bubble.get(); shape && emailFrame) {
                    shape->solidParent = emailFrame;
                    shape->solidChild = emailFrame;
                }
                const std::string shown = StringHashExtensions::CropWithElipsis(entry, kShownEmailLength, ".");
                b->SetTitleText(Engine::RichTextBase::EscapeRichText(shown), bubbleTextColour);
                b->RemoveLabelText();
                b->SetTitleFontScale(1.25f);
                b->SetCutout(false);
            });
        if (Engine::Image* bg = g->itemsBG.get()) bg->raycastTarget = false;
    }
    const bool withBack = userType != UserType::newUser && BackAndClose::exists();
    if (withBack) {
        BackAndClose* controls = BackAndClose::instance();
        controls->Show([self](BubbleNode2*) {
            auto* step = self.get();
            if (!step) return;
            if (Grid* gr = step->grid.get()) gr->DestroyItems();
            step->cancelEmail = true;
            if (BackAndClose::exists()) BackAndClose::instance()->RemoveControls();
        });
        controls->ShowControls(false, true);
    }
    co_await Engine::WaitUntil([this] { return selectedEmail.has_value() || cancelEmail; });
    if (withBack && BackAndClose::exists()) BackAndClose::instance()->ShowControls(false, false);
    if (selectedEmail && *selectedEmail == manual) co_await ShowKeyboard();
}

Engine::Coroutine EmailSelectionListStep::ShowKeyboard() {
    Analytics::LogScreen("Onboarding TypeEmail");
    selectedEmail.reset();
    retry = false;
    Engine::Ref<EmailSelectionListStep> self(this);
    FlatKeyboard* keyboard = FlatKeyboard::ShowKeyboard(
        Text(LocalizedStrings::Onboarding_KeyboardEmail), "",
        [self](const std::string& typed) {
            if (auto* step = self.get()) step->selectedEmail = typed;
        },
        [self] {
            if (auto* step = self.get()) step->retry = true;
        },
        Engine::TouchScreenKeyboardType::EmailAddress, 0, std::nullopt);
    if (KeyboardTextWindow* window = keyboard ? keyboard->m_defaultTextWindow.get() : nullptr) {
        window->m_showCount = true;
        window->m_maxCount = kMaxEmailCount;
    }
    for (;;) {
        if (selectedEmail || retry) {
            if (!selectedEmail || selectedEmail->empty()) retry = true;
            co_return;
        }
        co_await Engine::WaitForSeconds(1);
    }
}

}  // namespace Zorvik
