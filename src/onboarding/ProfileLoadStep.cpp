/*
 * Waits for the profile, asks the backend for this device's status and then either announces the
 * end of onboarding or stays with a refusal. On a refusal CheckAlreadySignedIn does not return
 * while the "Switch User" bubble exists. The bubble's action removes it and cancels the step, and
 * Execute reads that flag afterwards to tell the two outcomes apart.
 */
#include "onboarding/ProfileLoadStep.h"

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/Subdomain.h"
#include "facts/DevToolSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "onboarding/Onboarding.h"
#include "onboarding/StartupChecks.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

Engine::Coroutine ProfileLoadStep::Execute() {
    if (Profile::exists()) co_await Profile::instance()->PostLoad();
    co_await CheckAlreadySignedIn();
    // A user switch has cancelled the step by now, so neither the end of onboarding is announced
    // nor End called.
    if (cancelled) co_return;
    Onboarding::OnboardingStateChange ended(Onboarding::OnboardingState::EndOnboarding);
    EventHandlers::Send(this, ended);
    End();
}

Engine::Coroutine ProfileLoadStep::CheckAlreadySignedIn() {
    Engine::Debug::Log("######  CheckAlreadySignedIn ####");
    if (!ServerStatus::Online()) co_return;
    auto request = Server::GET(Server::URL() + StartupChecks::ClientStatusPath(), true);
    co_await request->Send();
    if (Server::OK(*request)) {
        try {
            // A missing body becomes an empty string, which makes parse throw. That, or a
            // subdomain that is not a string, is logged and the step still goes on; a debug flag
            // read before the throw stays applied.
            const auto body = nlohmann::json::parse(request->response.Text().value_or(""));
            if (body.is_object()) {
                auto debug = body.find(CLIENT_KEY_DEBUG);
                if (debug != body.end() && debug->is_boolean() && debug->get<bool>()) DevToolSources::StartDebugLog();
                auto sub = body.find(CLIENT_KEY_SUBDOMAIN);
                if (sub != body.end() && Subdomain::exists())
                    Subdomain::instance()->CurrentSubdomain(sub->get<std::string>());
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
        co_return;
    }
    SystemMenu::SetMenuBallHidden(true);
    std::string text;
    try {
        // A body that is not JSON or has no "message" string throws here, and the text falls back
        // to a description of the request's error.
        text = nlohmann::json::parse(request->response.Text().value_or("")).at("message").get<std::string>();
    } catch (const std::exception&) {
        text = "There was a problem:\n" + Server::DescribeError(*request);
    }
    // The message comes from the response, so markup characters in it are escaped to show as text
    // and not act as formatting.
    text = Engine::RichTextBase::EscapeRichText(text);
    Engine::Ref<DialogBox> dialog;
    if (NodeUI* dialogs = DialogBox::ui()) dialog = Engine::Ref<DialogBox>(dialogs->Dialog(DialogBoxParams(text)));
    NodeUI* menuUI = SystemMenu::exists() ? SystemMenu::instance()->nodeUI.get() : nullptr;
    if (!menuUI) co_return;
    m_switchUser = Engine::Ref<BubbleNode2>(menuUI->CreateIsolated(BubbleType::Select, "Switch User", Engine::Vector2(0, -175)));
    if (BubbleNode2* b = m_switchUser.get()) {
        b->SetLabelText(LocalString::Get(LocalizedStrings::Menu_SwitchUserBubble).value_or(""), true);
        b->SetLabelAlwaysVisible(true);
        b->SetIcon(NodeUI::GlobalSprite("IconSignOut"));
        if (auto colour = NodeUI::GlobalColour("BgColSignOut")) b->SetIconBG(*colour);
        // The action can run after the step or the dialog is gone, so it captures references that
        // are tested before use, not raw pointers.
        Engine::Ref<ProfileLoadStep> self(this);
        b->SetAction([self, dialog](BubbleNode2*) {
            if (DialogBox* d = dialog.get()) d->Close();
            ProfileLoadStep* step = self.get();
            if (!step) return;
            if (BubbleNode2* bubble = step->m_switchUser.get()) bubble->DestroyNow();
            step->m_switchUser.reset();
            SystemMenu::SetMenuBallHidden(false);
            SystemMenu::SwitchUser();
            // Set before Cancel, so the request to end onboarding is in place when the waiting
            // stage sees the step as cancelled.
            step->endOnboarding = true;
            step->Cancel();
        });
    }
    while (m_switchUser.get()) co_await Engine::NextFrame();
}

}  // namespace Zorvik
