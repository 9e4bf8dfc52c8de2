#include "onboarding/EmailSelectorStartupStep.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "backend/SystemOptions.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/SelectIcon.h"
#include "xr/input/OrientationController.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace Zorvik {

namespace {
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }
void PlayExpand() {
    if (SystemMenu::exists() && UISFX::exists()) SystemMenu::Play(UISFX::instance()->bubbleExpand);
}
}  // namespace

void EmailSelectorStartupStep::Configure(const OnboardingDictionary& config) {
    AbstractOnboardingAccountStep::Configure(config);
    skipBubbleTutorial = DictionaryValue<bool>(config, "FIRST_LOAD").value_or(false);
    if (auto icon = DictionaryValue<std::shared_ptr<Engine::Asset>>(config, "SELECT_ICON"))
        SelectIcon = std::dynamic_pointer_cast<Engine::Template>(*icon);
}

Engine::Coroutine EmailSelectorStartupStep::Execute() {
    if (DBPrefs::HasKey("onboarding.request")) {
        results["ONBOARDING_ACCOUNT_REQUEST"] = DBPrefs::GetString("onboarding.request").value_or("");
        End();
        co_return;
    }
    if (!skipBubbleTutorial && !ZorvikDynamicReality::isMagicWindow()) {
        co_await ShowThemHowToSelect();
        co_await Engine::WaitForSeconds(1);
    }
    End();
}

Engine::Coroutine EmailSelectorStartupStep::ShowThemHowToSelect() {
    Analytics::LogScreen("Onboarding SelectTutorial");
    testSelected = false;
    if (Profile::exists()) Profile::instance()->SetOption(SystemOptions::SelectSpeed, SelectSpeed::SLOWEST);
    PlayExpand();
    NodeUI* node = nodeUI.get();
    if (!node) co_return;
    Engine::Ref<BubbleNode2> target(node->CreateIsolated(BubbleType::Select, "Select", Engine::Vector2(0, 0)));
    if (BubbleNode2* b = target.get()) {
        b->SetTitleText(Text(LocalizedStrings::Onboarding_MenuBubble), bubbleTextColour);
        b->SetTitleFontScale(0.8f);
        b->SetIconBG(lookAtMeColour);
    }
    co_await Engine::WaitForSeconds(5);

    PlayExpand();
    const bool pointing = OrientationController::IsActive() || DetectedDevice::isDaydream;
    const std::string title = Text(pointing ? LocalizedStrings::Onboarding_PointAt : LocalizedStrings::Onboarding_LookAt);
    const std::string label =
        Text(pointing ? LocalizedStrings::Onboarding_PointAndClick : LocalizedStrings::Onboarding_LookorTap);
    const std::string hint =
        Text(pointing ? LocalizedStrings::Onboarding_ClickBubble : LocalizedStrings::Onboarding_SelectBubble);
    if (BubbleNode2* b = target.get()) {
        b->SetTitleText(title, bubbleTextColour);
        b->OnBecomeIsolated(Engine::Vector2(0, 210));
        b->SetTitleFontScale(0.9f);
        b->SetIconBG(lookAtMeColour);
        b->SetLabelText(label, false);
        Engine::Ref<EmailSelectorStartupStep> self(this);
        b->SetAction([self](BubbleNode2*) {
            if (auto* step = self.get()) step->testSelected = true;
        });
    }
    co_await Engine::WaitForSeconds(0.5);
    co_await ShowMessage(-0.35f, hint, DialogButtons::none, 0);
    co_await Engine::WaitForSeconds(0.5);
    Engine::Ref<Engine::GameObject> icon;
    if (PositionalTrackingSupport::exists() && SelectIcon && ui.get()) {
        icon = Engine::Ref<Engine::GameObject>(Engine::Instantiate(SelectIcon));
        Engine::Canvas* canvas = ui.get()->GetComponentInChildren<Engine::Canvas>(true);
        if (icon.get() && canvas)
            if (auto* si = icon.get()->GetComponent<Zorvik::SelectIcon>()) si->Initialize(canvas->transform(), target.get());
    }
    co_await Engine::WaitForSeconds(0.5);
    co_await Engine::WaitUntil([this] { return testSelected; });
    if (Profile::exists()) Profile::instance()->SetOption(SystemOptions::SelectSpeed, SelectSpeed::NORMAL);
    if (Engine::GameObject* i = icon.get()) Engine::Object::Destroy(i);
    if (BubbleNode2* b = target.get()) b->OnBecomeDestroyed();
    HideMessage();
}

}  // namespace Zorvik
