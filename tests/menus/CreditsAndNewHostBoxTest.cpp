// The framed box's prepared contents in a signed-in app: the credits text
// built from message ids, and the "new host" content that the session layer
// opens when this client becomes host of a watched session whose spectate
// settings differ from the user's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "menus/CreditsHandler.h"
#include "menus/NewHostBox.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/VRBox.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

class BoxContentsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions o;
        o.build = [] { WheelTest::InstallShippedGlobals(); };
        a = &AddApp("Ada", std::move(o));
    }
    // The box the options screen opens, showing one of its contents.
    VRBox* OpenBox(int contents) {
        return a->Do([&] {
            return SystemMenu::instance()->nodeUI->CreateBox("Box", Engine::Vector2(0, 0), Engine::Vector2(500, 325),
                                                            DialogButtons::OK, contents, true);
        });
    }
    SessionApp* a = nullptr;
};

TEST_F(BoxContentsTest, CreditsListTheirMessagesAfterNineBreaksAndSkipAnUnknownNameWithALogLine) {
    VRBox* box = OpenBox(0);
    ASSERT_NE(box, nullptr);
    a->Do([&] {
        CreditsHandler* credits = box->activeContents->GetComponent<CreditsHandler>();
        ASSERT_NE(credits, nullptr) << "the credits content carries its handler";
        // The shipped list: every name is a message id, each line in order.
        std::string shipped = "\n\n\n\n\n\n\n\n\n";
        for (const std::string& name : credits->enumsToFind)
            shipped += LocalString::Get(name).value_or("?") + "\n\n\n";
        EXPECT_EQ(credits->textComponent->text, shipped);
        EXPECT_GE(credits->enumsToFind.size(), 2u);
        a->h.ExpectNotLogged("can't be found!");

        // Two known ids with an unknown name between them, shown again.
        credits->enumsToFind = {"Menu_CreditsTop", "Menu_NoSuchCredit", "Menu_CreditsThanks"};
        credits->gameObject()->SetActive(false);
        credits->gameObject()->SetActive(true);
        EXPECT_EQ(credits->textComponent->text, "\n\n\n\n\n\n\n\n\n" + Text(LocalizedStrings::Menu_CreditsTop) +
                                                     "\n\n\n" + Text(LocalizedStrings::Menu_CreditsThanks) + "\n\n\n");
        a->h.ExpectLogged("The enum \"Menu_NoSuchCredit\" for " + credits->QualifiedName() + " can't be found!");
        ASSERT_EQ(credits->foundEnums.size(), 3u);
        EXPECT_EQ(credits->foundEnums[0], LocalizedStrings::Menu_CreditsTop);
        EXPECT_FALSE(credits->foundEnums[1].has_value());
        EXPECT_EQ(credits->foundEnums[2], LocalizedStrings::Menu_CreditsThanks);
    });
}

TEST_F(BoxContentsTest, TheNewHostBoxShowsTheSessionsSpectatorCountAndBothSettingsAsTicksWithOnOrOff) {
    struct Case {
        std::int32_t offered;
        bool friendsTick, permissionTick;
    };
    const std::string on = Text(LocalizedStrings::Menu_On), off = Text(LocalizedStrings::Menu_Off);
    for (const Case c : {Case{20, true, true}, Case{2, false, false}, Case{4 | 1, true, false}, Case{16, false, true}}) {
        SCOPED_TRACE(c.offered);
        // The session layer's question as it asks it when the host role comes.
        a->Do([&] {
            NetSessions::ShowSpectatePrefChangeDialog(7, 1, c.offered);
        });
        NewHostBox* box = nullptr;
        ASSERT_TRUE(a->h.RunUntil([&] {
            for (NewHostBox* b : Engine::Object::FindObjectsOfType<NewHostBox>(false))
                if (b->friendsOnly) box = b;
            return box != nullptr;
        }, 60));
        a->Do([&] {
            EXPECT_EQ(box->spectateCount->text, "7");
            ASSERT_TRUE(box->friendsOnly && box->requirePermission);
            ASSERT_EQ(box->m_optionList.size(), 2u);
            EXPECT_EQ(box->m_optionList[0].get(), box->friendsOnly.get());
            EXPECT_EQ(box->m_optionList[1].get(), box->requirePermission.get());
            const auto ticked = [](OptionTickbox* row) {
                EXPECT_EQ(row->m_optionEntries.size(), 1u);
                const auto& item = row->m_optionEntries.front();
                EXPECT_TRUE(item.node && item.node->icon);
                // Not changeable here: the row's bubble has no action.
                EXPECT_FALSE(item.node->GetAction());
                return item.ticked && item.node->icon->gameObject()->activeSelf();
            };
            EXPECT_EQ(ticked(box->friendsOnly.get()), c.friendsTick);
            EXPECT_EQ(ticked(box->requirePermission.get()), c.permissionTick);
            EXPECT_EQ(box->friendOption->text, c.friendsTick ? on : off);
            EXPECT_EQ(box->permOption->text, c.permissionTick ? on : off);
            EXPECT_EQ(box->friendsOnly->OptionTitle->text, Text(LocalizedStrings::Connections_FriendsOnly));
            EXPECT_EQ(box->requirePermission->OptionTitle->text, Text(LocalizedStrings::Connections_PrivateSpectate));
            EXPECT_EQ(box->friendsOnly->transform()->localPosition().y, 0.0f);
            EXPECT_EQ(box->requirePermission->transform()->localPosition().y, -38.0f);
            // Done with this one: the box goes as a whole.
            Engine::Object::Destroy(box->transform()->parent()->gameObject());
        });
        a->h.StepFrames(3);
    }
}

}  // namespace
