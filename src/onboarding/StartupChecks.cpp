/*
 * Holds the flow back until the start-up conditions are met, then makes one backend request whose
 * answer decides whether the flow goes on. Offline, the request is left out and the step ends at
 * once. Every path that ends the step first tries to set clientChecked; a refused client reaches
 * neither the flag nor End.
 */
#include "onboarding/StartupChecks.h"

#include <nlohmann/json.hpp>

#include "avatar/live/AvatarRezFx.h"
#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextBase.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

std::string StartupChecks::ClientStatusPath() {
    return "/status/client?device=" + ServerUtils::EscapeURLParam(DetectedDevice::uid());
}

// Needs a JSON object with a string "error"; an empty body, other JSON or a missing field throws,
// is logged and counts as not incompatible. The code is searched for as a substring, so text
// around it does not matter.
bool StartupChecks::IsIncompatible(const HTTP_Request& request, std::string& shown) {
    std::string error;
    nlohmann::json body;
    try {
        body = nlohmann::json::parse(request.response.Text().value_or(""));
        error = body.at("error").get<std::string>();
    } catch (const std::exception&) {
        Engine::Debug::Log("Problem checking client:\n" + Server::DescribeError(request));
        error.clear();
    }
    if (error.find("INCOMPATIBLE_CLIENT") == std::string::npos) return false;
    shown = error;
    if (body.is_object()) {
        auto it = body.find("message");
        if (it != body.end() && it->is_string()) shown = it->get<std::string>();
    }
    // Escaping comes last so that it covers whichever text was chosen, "message" or "error".
    shown = Engine::RichTextBase::EscapeRichText(shown);
    return true;
}

Engine::Coroutine StartupChecks::Execute() {
    if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance()) {
        Profile* profile = Profile::exists() ? Profile::instance() : nullptr;
        // A missing profile counts as unfinished, so the avatar is hidden in that case too.
        const bool unfinished = !Onboarding::IsCompleted() || !profile || !profile->HasCompleted("onboard_avatar") ||
                                !profile->HasCompleted("avatar_2");
        if (unfinished)
            if (AvatarRezFx* fx = avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true)) fx->SetForceInvisibleOn();
    }
    co_await Engine::WaitUntil(
        [] { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->currentExperience.get() != nullptr; });
    co_await Engine::WaitUntil([] {
        return OrbiqAutoLoader::exists() && ServerStatus::exists() && ServerStatus::instance()->startupCheckCompleted;
    });
    if (!OrbiqAutoLoader::shouldPlay()) co_await ZorvikDynamicReality::waitFotInitialSetup();

    if (!ServerStatus::Online()) {
        // No check was made, but the flag is still set, so that whatever waits for it is not held
        // up offline.
        ServerStatus::instance()->clientChecked = true;
        End();
        co_return;
    }
    const bool authorize = Profile::exists() && Profile::instance()->HasCompleted(Onboarding::COMPLETED_KEY);
    auto request = Server::GET(Server::URL() + ClientStatusPath(), authorize);
    co_await request->Send();
    if (!Server::OK(*request)) {
        Analytics::LogScreen("Bad Client");
        std::string shown;
        if (IsIncompatible(*request, shown)) {
            if (NodeUI* dialogs = DialogBox::ui()) dialogs->Dialog(DialogBoxParams(shown));
            // Never reaches End, so the flow stays here even when there was no dialog UI to show
            // the text.
            for (;;) co_await Engine::NextFrame();
        }
    }
    if (ServerStatus::exists()) ServerStatus::instance()->clientChecked = true;
    End();
}

}  // namespace Zorvik
