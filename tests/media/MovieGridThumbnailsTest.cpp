// The movie grid's thumbnails against a picture server on loopback: a good
// thumbnail shows, and a hostile one (not a picture, far too large, a link
// that is not http or https, one that never answers) leaves the bubble's
// plain look and a grid that still opens the movie's info.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MovieScreensFixture.h"
#include "media/MovieUI_ContentInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "support/HostileNames.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

using namespace Zorvik;

namespace {

class MovieGridThumbnailsTest : public MovieScreensTest::Fixture {
protected:
    BubbleNode2* Bubble(const std::string& title) const { return menu->GetNodeFromTitle(title); }
    bool ShowsPicture(const std::string& title) const {
        BubbleNode2* b = Bubble(title);
        return b && b->iconBG && b->iconBG->sprite && b->iconBG->color == Engine::Color(1, 1, 1, 1);
    }
    bool PlainLook(const std::string& title) const {
        BubbleNode2* b = Bubble(title);
        return b && b->iconBG && !b->iconBG->sprite && b->iconBG->color == Engine::Color(0.5f, 0.5f, 0.5f, 1);
    }
    std::string TitleText(const std::string& title) const {
        BubbleNode2* b = Bubble(title);
        return b && b->title() ? b->title()->text : std::string();
    }
};

TEST_F(MovieGridThumbnailsTest, HostileThumbnailsLeaveThePlainLookAndAUsableGrid) {
    struct Case {
        const char* name;
        std::string link;
        bool requested;  // the server is asked at all
        std::string logged;  // what the load says, when it says something
    };
    const std::vector<Case> cases = {
        {"not a picture", pictures.Link("corrupt_s.png"), true, "MovieUI_Menu - Thumbnail Texture not returned"},
        {"50 MB", pictures.Link("huge_s.png"), true, "Movie image " + pictures.Link("huge_m.png") + " failed: TooLarge"},
        {"a file link", "file:///etc/passwd_s.png", false, ""},
        {"an ftp link", "ftp://127.0.0.1/x_s.png", false, ""},
        {"a missing picture", pictures.Link("gone_s.png"), true, "Movie image " + pictures.Link("gone_m.png") + " answered 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movies({{"Good", pictures.Link("small_s.png")}, {"Hostile", c.link}});
        menu->ShowMovies(titles);
        ASSERT_TRUE(menu->grid);
        h.RunUntil([&] { return ShowsPicture("Good"); }, 120);
        h.StepFrames(2);

        EXPECT_TRUE(ShowsPicture("Good"));
        EXPECT_TRUE(PlainLook("Hostile"));
        EXPECT_EQ(TitleText("Hostile"), "Hostile") << "the title stays readable";
        const MovieEntry* hostile = feed->GetEntryFromTitle("Hostile");
        ASSERT_NE(hostile, nullptr);
        if (!c.logged.empty()) h.ExpectLogged(c.logged);
        if (!c.requested)
            h.ExpectLogged("Movie image link is not a web link, not loaded: " + MovieUI_Menu::MediumThumbnailLink(c.link));
        if (c.requested) {
            ASSERT_TRUE(hostile->cachedThumb) << "a failed thumbnail is kept, not asked for again";
            EXPECT_LT(hostile->cachedThumb->width(), 2);
        }
        const auto paths = pictures.Paths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/small_m.png") > 0, true) << "the medium picture is asked for";
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/small_s.png"), 0);

        // Still usable: picking the hostile movie opens its info.
        menu->OnPicked("Hostile", Bubble("Hostile"));
        h.StepFrames(1);
        EXPECT_TRUE(feed->IsContentInfoShowing());
        ASSERT_TRUE(feed->contentInfo && feed->contentInfo->m_MovieEntry);
        EXPECT_EQ(feed->contentInfo->m_MovieEntry->title, "Hostile");
        EXPECT_FALSE(menu->MovieGridVisible()) << "the info takes the grid's place";

        feed->DestroyContentInfoScreen();
        menu->DestroyMovieGrid();
        h.StepFrames(3);
        EXPECT_FALSE(menu->grid);
    }
}

TEST_F(MovieGridThumbnailsTest, AThumbnailThatNeverAnswersLeavesTheGridUsableAndIsGivenUpWithIt) {
    Movies({{"Hanging", pictures.Link("hang_s.png")}, {"Other", ""}});
    menu->ShowMovies(titles);
    ASSERT_TRUE(menu->grid);
    // The request hangs: step without waiting for it.
    h.StepFramesUnsettled(30);
    EXPECT_TRUE(PlainLook("Hanging"));
    EXPECT_EQ(TitleText("Hanging"), "Hanging");
    menu->OnPicked("Other", Bubble("Other"));
    h.StepFramesUnsettled(1);
    EXPECT_TRUE(feed->IsContentInfoShowing());

    feed->DestroyContentInfoScreen();
    menu->DestroyMovieGrid();
    // The hanging request was given up with the grid: real work settles.
    h.StepFrames(3);
    EXPECT_FALSE(menu->grid);
    EXPECT_FALSE(feed->GetEntryFromTitle("Hanging")->cachedThumb) << "a load stopped by the grid caches nothing";
}

}  // namespace

// The movie list's titles are the backend's text: a tile shows its title as
// typed, before its thumbnail arrives and after.
TEST_F(MovieGridThumbnailsTest, TileTitlesShowAsTyped) {
    for (const std::string& name : ZorvikTest::HostileNames()) {
        SCOPED_TRACE(name);
        Movies({{name, pictures.Link("small_s.png")}});
        menu->ShowMovies(titles);
        ASSERT_TRUE(menu->grid);
        h.StepFrames(1);
        ASSERT_TRUE(Bubble(name));
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(Bubble(name)->title(), name)) << "before the thumbnail";
        ASSERT_TRUE(h.RunUntil([&] { return ShowsPicture(name); }, 120));
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(Bubble(name)->title(), name)) << "with the thumbnail";
        menu->DestroyMovieGrid();
        h.StepFrames(3);
    }
}
