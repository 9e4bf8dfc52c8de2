#pragma once
// Ties the app account to the user's account on a headset platform's store:
// finds the app account that belongs to the platform user, prepares the
// sign-in to it, adds the platform fields to an e-mail sign-up, and links or
// unlinks after asking the user. This build has no provider, so none is made
// and every caller skips the platform steps (exists() is false).
//
// Every operation is a task that first gets a fresh proof from the provider;
// run them on the system menu (Analytics::TaskHost) or co_await them. The
// object must outlive its tasks.
//
// The proof never travels in a URL (where proxies and logs keep it): the
// status check sends it in the header "X-Platform-<proof name>", the other
// requests in their form bodies.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/HTTP_Request.h"
#include "backend/IAccountPlatform.h"
#include "platform/engine/Coroutine.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class AccountPlatform {
public:
    static constexpr const char* PROOF_HEADER_PREFIX = "X-Platform-";
    static constexpr double kResultShown_s = 2.0;

    enum class LinkAction { Link = 0, Unlink = 1 };

    // A dialog shown by the UI toolkit; the presenter below makes them.
    enum class Button { none = 0, yes, no, ok };
    class Dialog {
    public:
        virtual ~Dialog() = default;
        // The button pressed so far; none until one is.
        virtual Button buttonPressed() const = 0;
        virtual void Close() = 0;
    };
    class DialogPresenter {
    public:
        virtual ~DialogPresenter() = default;
        // A modal dialog with the buttons yes and no.
        virtual std::shared_ptr<Dialog> AskYesNo(const std::string& message) = 0;
        // A dialog without buttons.
        virtual std::shared_ptr<Dialog> Show(const std::string& message) = 0;
    };

    // Per-runtime state.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        AccountPlatform* instance = nullptr;
        std::string AskToLinkKey;
        // The UI toolkit's dialogs; without them linking cannot ask and ends.
        std::shared_ptr<DialogPresenter> dialogs;
        // The feature flag OculusScopedId; off when unset.
        std::function<bool()> scopedIdsFeature;
    };
    static ClassState& Class();

    explicit AccountPlatform(std::shared_ptr<IAccountPlatform> provider);
    ~AccountPlatform();
    AccountPlatform(const AccountPlatform&) = delete;
    AccountPlatform& operator=(const AccountPlatform&) = delete;

    static bool exists();
    static AccountPlatform* instance();
    static bool OrgScopedIdsEnabled();

    std::string GetLinkText() const;
    // The id sent to the backend: the id, or id + "-" + scoped id with the feature on.
    std::string PlatformID() const;
    // The form field that carries it: the id name or the platform word, + "ID".
    std::string IDFieldName() const;

    Engine::Coroutine GetNewProof();
    Engine::Coroutine CheckAccount();
    Engine::Coroutine GenSignInReq();
    // co_await it: the form must live until it ends.
    Engine::Coroutine AddEmailParams(HTTP_Request::Form& form);
    Engine::Coroutine SetLinkStatus(LinkAction action);

    std::shared_ptr<IAccountPlatform> m_platform;
    std::string m_username;
    std::string m_ID;
    std::string m_ScopedID;
    std::string m_underPlatform;
    std::string m_proofName;
    std::optional<std::string> m_IDName;
    std::shared_ptr<Engine::Sprite> LinkIcon;
    Engine::Color LinkIconColor;
    bool HasAssociatedZorvikAccount = false;
    bool CurrentUserIsLinked = false;
    nlohmann::json CheckResult;
    std::shared_ptr<HTTP_Request> SignInReq;
    std::string currentProof;

private:
    // "/user/<account id>/<platform word>"
    std::string UserPlatformPath() const;
    bool m_registered = false;
};

}  // namespace Zorvik
