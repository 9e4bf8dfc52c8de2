#include "backend/AccountPlatform.h"

#include <cctype>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// Each word's first letter upper case, the rest lower case.
std::string TitleCase(std::string text) {
    bool start = true;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
            start = false;
        } else {
            start = std::isspace(u) != 0;
        }
    }
    return text;
}

std::string AccountId() { return Account::exists() ? Account::instance()->id.value_or("") : std::string(); }

}  // namespace

AccountPlatform::ClassState& AccountPlatform::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

AccountPlatform::AccountPlatform(std::shared_ptr<IAccountPlatform> provider) {
    auto& state = Class();
    if (state.instance) {
        Engine::Debug::LogWarning("Multiple instances of AccountPlatform class.");
        return;
    }
    m_platform = std::move(provider);
    if (!m_platform) return;
    m_username = m_platform->Username();
    m_ID = m_platform->ID();
    m_ScopedID = m_platform->ScopedID();
    m_underPlatform = m_platform->UnderlyingPlatform();
    m_proofName = m_platform->ProofName();
    m_IDName = m_platform->IDName();
    LinkIconColor = m_platform->LinkIconColor();
    state.AskToLinkKey = m_platform->AskToLinkKey();
    LinkIcon = Engine::Resources::Load<Engine::Sprite>(m_platform->LinkIconPath());
    state.instance = this;
    m_registered = true;
}

AccountPlatform::~AccountPlatform() {
    if (!m_registered) return;
    auto& state = Class();
    if (state.instance == this) state.instance = nullptr;
}

bool AccountPlatform::exists() { return Class().instance != nullptr; }

AccountPlatform* AccountPlatform::instance() { return Class().instance; }

bool AccountPlatform::OrgScopedIdsEnabled() {
    const auto& feature = Class().scopedIdsFeature;
    return feature && feature();
}

std::string AccountPlatform::GetLinkText() const {
    return m_platform ? (HasAssociatedZorvikAccount ? m_platform->UnlinkMessage() : m_platform->LinkMessage())
                      : std::string();
}

std::string AccountPlatform::PlatformID() const {
    return OrgScopedIdsEnabled() ? m_ID + "-" + m_ScopedID : m_ID;
}

std::string AccountPlatform::IDFieldName() const { return (m_IDName ? *m_IDName : m_underPlatform) + "ID"; }

std::string AccountPlatform::UserPlatformPath() const {
    return "/user/" + ServerUtils::EscapePathParam(AccountId()) + "/" + ServerUtils::EscapePathParam(m_underPlatform);
}

Engine::Coroutine AccountPlatform::GetNewProof() {
    if (!m_platform) co_return;
    m_platform->GenerateProof();
    for (;;) {
        if (auto proof = m_platform->GetProof()) {
            currentProof = std::move(*proof);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine AccountPlatform::CheckAccount() {
    co_await GetNewProof();
    std::string path = UserPlatformPath() + "/";
    if (m_IDName) path += ServerUtils::EscapePathParam(*m_IDName) + "/";
    path += ServerUtils::EscapePathParam(PlatformID()) + "/status";
    auto request = Server::GET(Server::URL() + path, true);
    request->headers.Set(PROOF_HEADER_PREFIX + m_proofName, currentProof);
    co_await request->Send();
    if (!Server::OK(*request)) {
        HasAssociatedZorvikAccount = false;
        CurrentUserIsLinked = false;
        Engine::Debug::Log("Account check failed: " + Server::DescribeError(*request));
        co_return;
    }
    auto reply = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
    CheckResult = reply.is_object() ? std::move(reply) : nlohmann::json::object();
    // Both flags follow this reply alone, so an earlier answer cannot linger.
    const auto id = CheckResult.find("id");
    HasAssociatedZorvikAccount = id != CheckResult.end() && id->is_string();
    CurrentUserIsLinked = HasAssociatedZorvikAccount && id->get<std::string>() == AccountId();
    Engine::Debug::Log(std::string("Account check success. Account exists: ") +
                       (HasAssociatedZorvikAccount ? "True" : "False"));
}

Engine::Coroutine AccountPlatform::GenSignInReq() {
    co_await GetNewProof();
    SignInReq = Server::POST(Server::URL() + UserPlatformPath() + "/signin",
                             HTTP_Request::Form{{IDFieldName(), PlatformID()}, {m_proofName, currentProof}}, true);
}

Engine::Coroutine AccountPlatform::AddEmailParams(HTTP_Request::Form& form) {
    co_await GetNewProof();
    form.emplace_back("platform", m_platform ? m_platform->PlatformName() : std::string());
    form.emplace_back("platformID", PlatformID());
    form.emplace_back("platformProof", currentProof);
    form.emplace_back("platformName", m_username);
}

Engine::Coroutine AccountPlatform::SetLinkStatus(LinkAction action) {
    co_await GetNewProof();
    if (Profile::exists()) Profile::instance()->SetCompleted(Class().AskToLinkKey);

    const bool link = action == LinkAction::Link;
    const std::string word = link ? "link" : "unlink";
    const std::string actionText = Text(link ? LocalizedStrings::Menu_Link : LocalizedStrings::Menu_Unlink);
    const std::shared_ptr<DialogPresenter> dialogs = Class().dialogs;
    if (!dialogs) {
        Engine::Debug::LogWarning("AccountPlatform: no dialogs to ask the user with");
        co_return;
    }
    const std::string question = Text(LocalizedStrings::Menu_AskToLinkOne) + actionText +
                                 Text(LocalizedStrings::Menu_AskToLinkTwo) + TitleCase(m_underPlatform) +
                                 Text(LocalizedStrings::Menu_Account);
    const std::shared_ptr<Dialog> ask = dialogs->AskYesNo(question);
    if (!ask) co_return;
    while (ask->buttonPressed() == Button::none) co_await Engine::NextFrame();
    if (ask->buttonPressed() != Button::yes) co_return;

    HTTP_Request::Form form{{IDFieldName(), PlatformID()}};
    if (link) form.emplace_back(m_proofName, currentProof);
    auto request = Server::POST(Server::URL() + UserPlatformPath() + "/" + word, form, true);
    co_await request->Send();
    std::string message = Text(LocalizedStrings::Menu_AccountBubble) + actionText;
    if (Server::OK(*request)) {
        HasAssociatedZorvikAccount = link;
        CurrentUserIsLinked = link;
        message += Text(LocalizedStrings::Menu_LinkSuccess);
    } else {
        message += Text(LocalizedStrings::Menu_LinkFailed) + Server::DescribeError(*request);
    }
    Engine::Debug::Log(message);
    if (const std::shared_ptr<Dialog> shown = dialogs->Show(message)) {
        co_await Engine::WaitForSeconds(kResultShown_s);
        shown->Close();
    }
}

}  // namespace Zorvik
