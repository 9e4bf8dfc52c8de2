// The content info screen from the shipped "MovieContentPreview" template
// sized by its preview image from a picture server on loopback, and the error
// popup "VideoError" showing and hiding itself on the frame clock.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MovieScreensFixture.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Error.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HostileNames.h"
#include "ui/bubbles/BubbleNode2.h"

using namespace Zorvik;

namespace {

class MovieContentInfoScreensTest : public MovieScreensTest::Fixture {
protected:
    MovieUI_ContentInfo* Open(const std::string& title) {
        feed->AddContentInfoScreen(nullptr);
        const MovieEntry* entry = feed->GetEntryFromTitle(title);
        feed->ShowContentInfoScreen(true, entry);
        return feed->contentInfo.get();
    }
    Engine::Vector2 PanelSize() const { return feed->contentInfo->rectTransform()->sizeDelta(); }
};

TEST_F(MovieContentInfoScreensTest, ThePanelIsSizedByItsPreviewImage) {
    struct Case {
        const char* title;
        std::string link;
        float width;  // of the panel; its height is always 370
    };
    Movies({{"Wide", pictures.Link("wide_m.png")},
            {"Tall", pictures.Link("tall_m.png")},
            {"Broken", pictures.Link("corrupt_m.png")},
            {"None", ""}},
           /*asImages=*/true);
    const std::vector<Case> cases = {
        {"Wide", "", 300.0f * 1920 / 1080 + 16},  // 549.3
        {"Tall", "", 316},                        // 300 wide at least
        {"Broken", "", 300.0f * 512 / 288 + 16},  // the default 512 x 288
        {"None", "", 300.0f * 512 / 288 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MovieUI_ContentInfo* info = Open(c.title);
        ASSERT_NE(info, nullptr);
        h.StepFrames(3);
        EXPECT_NEAR(PanelSize().x, c.width, 0.05f);
        EXPECT_FLOAT_EQ(PanelSize().y, 370);
        EXPECT_EQ(info->m_titleFullWidth->text, c.title);
        feed->DestroyContentInfoScreen();
        h.StepFrames(1);
    }
    // The size rules beyond what the pictures show: 8:3 and wider is capped.
    MovieUI_ContentInfo* info = Open("None");
    ASSERT_NE(info, nullptr);
    const std::vector<std::array<float, 3>> sizes = {
        {3000, 1000, 816}, {800, 300, 816}, {300, 300, 316}, {0, 100, 316}, {100, -1, 316}};
    for (const auto& [w, hgt, panel] : sizes) {
        info->SetPreviewSize(w, hgt);
        EXPECT_NEAR(info->clampedWidth, panel, 0.05f) << w << " x " << hgt;
        EXPECT_FLOAT_EQ(info->clampedHeight, 370);
    }
}

TEST_F(MovieContentInfoScreensTest, APreviewArrivingForAnEarlierMovieLeavesTheScreenAlone) {
    Movies({{"Wide", pictures.Link("wide_m.png")}, {"None", ""}}, true);
    Open("Wide");
    // Before its picture arrives another movie is shown.
    feed->ShowContentInfoScreen(true, feed->GetEntryFromTitle("None"));
    h.StepFrames(3);
    EXPECT_NEAR(PanelSize().x, 300.0f * 512 / 288 + 16, 0.05f);
    EXPECT_EQ(feed->contentInfo->m_titleFullWidth->text, "None");
}

TEST_F(MovieContentInfoScreensTest, DurationComfortAndTheHostsPlay) {
    struct Case {
        float duration;
        bool live;
        int comfort;
        const char* durationText;  // nullptr: hidden
        const char* rating;        // nullptr: hidden
    };
    const std::vector<Case> cases = {
        {59.9f, false, 5, "00 : 59", "Intense"},
        {3600, false, 1, "01 : 00 : 00", "Comfortable"},
        {125, true, 2, "live", "Moderate"},
        {0, false, 0, nullptr, nullptr},
    };
    Movies({{"Movie", ""}});
    for (const Case& c : cases) {
        MovieEntry* entry = feed->GetEntryFromUrl(feed->GetEntryFromTitle("Movie")->url);
        entry->duration = c.duration;
        entry->live = c.live;
        entry->comfort = c.comfort;
        MovieUI_ContentInfo* info = Open("Movie");
        ASSERT_NE(info, nullptr);
        if (c.durationText) {
            ASSERT_TRUE(info->m_Duration->activeSelf());
            const std::string expected =
                c.live ? LocalString::Get(LocalizedStrings::Content_Video_Live).value_or("") : c.durationText;
            EXPECT_EQ(info->m_DurationText->text, expected);
        } else {
            EXPECT_FALSE(info->m_Duration->activeSelf());
        }
        if (c.rating) {
            ASSERT_TRUE(info->m_comfortRatings->activeSelf());
            EXPECT_NE(info->m_ContentRatingText->text.find(std::string(c.rating) + "</color>"), std::string::npos)
                << info->m_ContentRatingText->text;
        } else {
            EXPECT_FALSE(info->m_comfortRatings->activeSelf());
        }
        // Alone in no session this client is the host: Play is offered.
        EXPECT_TRUE(info->OptionPlay->gameObject()->activeSelf());
        EXPECT_FALSE(info->OptionDownload->gameObject()->activeSelf());
        feed->DestroyContentInfoScreen();
        h.StepFrames(1);
    }
}

TEST_F(MovieContentInfoScreensTest, TheErrorPopupShowsAndHidesItself) {
    auto add = feed->StartCoroutine(feed->AddErrorScreen());
    h.RunUntil([&] { return !add.IsRunning(); }, 10);
    ASSERT_TRUE(feed->errorMessageWindowObject);
    EXPECT_EQ(feed->errorMessageWindowObject->name(), "Video_ErrorPopup");
    EXPECT_FALSE(feed->errorMessageWindowObject->activeSelf());

    // Auto-hidden after its seconds.
    feed->ShowErrrorMessage_bandwidth();
    h.ExpectLogged("MovieStream.ShowErrorMessage (" +
                   LocalString::Get(LocalizedStrings::Notifications_Error_Bandwidth).value_or(""));
    EXPECT_TRUE(feed->errorMessageWindowObject->activeSelf());
    EXPECT_EQ(feed->errorMessageWindowScript->text->text,
              LocalString::Get(LocalizedStrings::Notifications_Error_Bandwidth).value_or("?"));
    h.StepSeconds(6);
    // Shown again while visible: the countdown starts over.
    feed->ShowErrrorMessage_bandwidth();
    h.StepSeconds(9);
    EXPECT_TRUE(feed->errorMessageWindowObject->activeSelf());
    h.StepSeconds(1.1);
    EXPECT_FALSE(feed->errorMessageWindowObject->activeSelf());

    // Without auto-hide it stays until hidden.
    feed->ShowError_NoConnection(true);
    h.StepSeconds(30);
    EXPECT_TRUE(feed->errorMessageWindowObject->activeSelf());
    feed->ShowError_NoConnection(false);
    EXPECT_FALSE(feed->errorMessageWindowObject->activeSelf());
    EXPECT_EQ(feed->errorMessageWindowScript->text->text, "");

    feed->DestroyErrorScreen();
    h.StepFrames(1);
    EXPECT_FALSE(feed->errorMessageWindowObject);
    feed->ShowErrrorMessage_General();  // only logs now
    h.StepFrames(1);
}

}  // namespace

// A movie's title, description and category come from the backend's list:
// the info screen shows each as typed, in both title layouts.
TEST_F(MovieContentInfoScreensTest, TheTitleDescriptionAndCategoryShowAsTyped) {
    for (const std::string& name : ZorvikTest::HostileNames()) {
        SCOPED_TRACE(name);
        Movies({{name, ""}});
        MovieEntry* entry = feed->GetEntryFromUrl(feed->GetEntryFromTitle(name)->url);
        entry->description = name;
        entry->category = name;
        MovieUI_ContentInfo* info = Open(name);
        ASSERT_NE(info, nullptr);
        h.StepFrames(1);
        // Markup is what is looked at, not how much of a long text the box holds.
        for (Engine::Text* t : {info->m_titleFullWidth.get(), info->m_titleWithMemory.get(), info->m_description.get(),
                                info->m_categoryText.get()}) {
            ASSERT_TRUE(t);
            t->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
            t->verticalOverflow = Engine::VerticalWrapMode::Overflow;
        }
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(info->m_titleFullWidth.get(), name)) << "title";
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(info->m_description.get(), name)) << "description";
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(info->m_categoryText.get(), name)) << "category";
        // The layout beside the download size.
        info->notDownloaded = false;
        info->downloadSize = 12;
        info->SetDescription();
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(info->m_titleWithMemory.get(), name)) << "title beside the size";
        feed->DestroyContentInfoScreen();
        h.StepFrames(1);
    }
}
