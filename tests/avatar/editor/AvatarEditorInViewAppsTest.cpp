// The avatar editor's own bubbles where their user presses them: on the
// phone's view each drawn wholly on the screen at a fingertip's size, on a
// headset wholly in the eye's view at a pointer's aim. A first-time editor in
// a signed-in app on a relay on loopback with the backend stand-in, the
// shipped editor opened by the system menu's routine, read back as the
// screen (the eye) shows it.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "menus/SystemMenu.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiReadBack.h"
#include "support/DialogAnswers.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/input/Reticule.h"
#include "ui/panes/Grid.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

std::string Base64Of(const std::string& text) {
    return Engine::Base64::Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

AvatarCustomizationScreenArchetypes* Archetypes() {
    if (!AvatarCustomizationMenu2::exists()) return nullptr;
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::instance();
    if (menu->ChangingScreens) return nullptr;
    return dynamic_cast<AvatarCustomizationScreenArchetypes*>(menu->m_current_screen.get());
}

// The grid's first bubble that shows an item.
BubbleNode2* FirstTile(Grid* grid) {
    if (!grid) return nullptr;
    for (BubbleNode2* b : grid->GetNodes())
        if (grid->IndexOf(b) == 0 && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

// The bubble where its user presses it now: on a headset what the eye sees
// at a pointer's aim, on the phone what the screen shows at a fingertip's.
bool Pressable(const BubbleNode2* bubble, bool headset) {
    if (!headset) return ZorvikTest::PressableInView(bubble);
    if (!bubble || !bubble->GetAction()) return false;
    Engine::Transform* t = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    const Engine::Camera* eye = t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    return eye && LabelledBubbles::Pointable(Engine::UiReadBack::OfCamera(eye), bubble, *eye);
}

class AvatarEditorInViewAppsTest : public ZorvikTest::SessionAppsTest {};

// A first visit's archetype screen, its help answered: the first archetype's
// tile and Continue come to stand where they are pressed. On the phone the
// editor's layer stood in the world at its origin at one unit a pixel, where
// the phone's camera saw it far off and giant, or not at all.
TEST_F(AvatarEditorInViewAppsTest, TheArchetypeTileAndContinueStandWhereTheyArePressed) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        o.profile = {{"avatar2Spec", Base64Of(ZorvikTest::StockLook(1, "Zorvik", "RD!RD!RD"))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}}}};
        o.build = [] {
            auto* reticule = Engine::GameObject::Create("Reticule");
            Engine::Object::DontDestroyOnLoad(reticule);
            reticule->AddComponent<Reticule>();
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        };
        SessionApp& a = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        a.Do([&] {
            view.Seat();
            SystemMenu::OpenAvatarEditor();
            return 0;
        });
        const std::string help = Text(LocalizedStrings::AvatarCust_2_0_TT_Archetype);
        ASSERT_TRUE(Run([&] { return a.Do([&] { return Archetypes() && ZorvikTest::DialogWithText(help); }); }, 1200))
            << "no archetype screen with its help";
        a.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(help), DialogButtons::OK); });
        const auto tile = [] {
            AvatarCustomizationScreenArchetypes* s = Archetypes();
            return s ? FirstTile(s->m_grid.get()) : nullptr;
        };
        const auto next = [] {
            AvatarCustomizationScreenArchetypes* s = Archetypes();
            return s ? s->m_continue_bubble.get() : nullptr;
        };
        EXPECT_TRUE(Run([&] { return a.Do([&] { return Pressable(tile(), view.headset); }); }, 60 * 5))
            << "the first archetype's tile is not where it is pressed, drawn "
            << a.Do([&] { return ZorvikTest::WhereDrawn(tile()); });
        EXPECT_TRUE(Run([&] { return a.Do([&] { return Pressable(next(), view.headset); }); }, 60 * 5))
            << "Continue is not where it is pressed, drawn " << a.Do([&] { return ZorvikTest::WhereDrawn(next()); });
    }
}

}  // namespace
