// The movie feed: the reader of lists, the local copy (old and current
// form), the merge of feed versions and the counts, and the start of the
// feed once the feature is on and the databases are open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Features.h"
#include "media/MovieStreams.h"
#include "platform/engine/GameObject.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::MovieEntry;
using Zorvik::MovieStreams;
using json = nlohmann::json;

// A copy as the app wrote it before: CR LF lines, a comma before every
// closing brace, "type" and "live" as text.
const char* kOldCopy =
    "{ \"timestamp\" :1571234567,\r\n"
    "\"movies\":[\r\n"
    "{\r\n"
    "  \"isnew\":false,\r\n"
    "  \"unwatched\":true,\r\n"
    "  \"theatre\":\"VideoBowl\",\r\n"
    "  \"title\":\"Say \\\"cheese\\\"\",\r\n"
    "  \"url\":\"https://vimeo.com/1\",\r\n"
    "  \"thumb\":\"https://i.vimeo.com/1_s.jpg\",\r\n"
    "  \"image\":\"https://i.vimeo.com/1_m.jpg\",\r\n"
    "  \"comfort\":2,\r\n"
    "  \"duration\":61.5,\r\n"
    "  \"description\":\"A film\",\r\n"
    "  \"category\":\"Nature\",\r\n"
    "  \"localfile\":\"\",\r\n"
    "  \"type\":\"3D360\",\r\n"
    "  \"live\":\"True\",\r\n"
    "},\r\n"
    "{\r\n"
    "  \"isnew\":true,\r\n"
    "  \"unwatched\":false,\r\n"
    "  \"theatre\":\"Cinema\",\r\n"
    "  \"title\":\"Two\",\r\n"
    "  \"url\":\"https://vimeo.com/2\",\r\n"
    "  \"thumb\":\"\",\r\n"
    "  \"image\":\"\",\r\n"
    "  \"comfort\":0,\r\n"
    "  \"duration\":0,\r\n"
    "  \"description\":\"\",\r\n"
    "  \"category\":\"\",\r\n"
    "  \"localfile\":\"two.mp4\",\r\n"
    "  \"type\":\"2D\",\r\n"
    "  \"live\":\"False\",\r\n"
    "}\r\n"
    "]}\r\n";

// Parses small objects one at a time, so an omitted key shows its default and a present key shows
// its rule without help from the others.
TEST(MovieStreamsReader, EachKeyTakesItsDefaultOrItsRule) {
    // Pairs the JSON text with the check for the entry it yields; the text doubles as the trace
    // label when a check fails.
    struct Case {
        const char* object;
        std::function<void(const MovieEntry&)> check;
    };
    // Rules worth knowing before editing the table: a missing image is derived from thumb by
    // turning every "_s." into "_m.", but a given image wins. The stereo and spherical flags
    // outrank "type". Comfort is cut towards zero, so 2.9 gives 2 and -1.7 gives -1, where
    // rounding down would give -2. Only a JSON true makes a movie live; the text "True" does not.
    // In titles, curly quotes become straight, line breaks vanish and an escaped quote loses its
    // backslash.
    const std::vector<Case> cases = {
        {R"({})",
         [](const MovieEntry& e) {
             // A movie that says nothing about itself counts as new and unwatched, so a feed need
             // not send these flags.
             EXPECT_TRUE(e.isnew);
             EXPECT_TRUE(e.unwatched);
             EXPECT_EQ(e.theatre, "VideoBowl");
             EXPECT_EQ(e.layoutType, "2D");
             EXPECT_EQ(e.duration, 0);
             EXPECT_FALSE(e.live);
         }},
        {R"({"theatre": ""})", [](const MovieEntry& e) { EXPECT_EQ(e.theatre, "VideoBowl"); }},
        {R"({"url": "HTTPS://Vimeo.com/ABC"})", [](const MovieEntry& e) { EXPECT_EQ(e.url, "https://vimeo.com/abc"); }},
        {R"({"thumb": "a_s.b_s.jpg"})", [](const MovieEntry& e) { EXPECT_EQ(e.image, "a_m.b_m.jpg"); }},
        {R"({"thumb": "a_s.jpg", "image": "big.jpg"})", [](const MovieEntry& e) { EXPECT_EQ(e.image, "big.jpg"); }},
        {R"({"spherical": true})", [](const MovieEntry& e) { EXPECT_EQ(e.layoutType, "2D360"); }},
        {R"({"stereo": true})", [](const MovieEntry& e) { EXPECT_EQ(e.layoutType, "3D"); }},
        {R"({"stereo": true, "spherical": true, "type": "2D"})",
         [](const MovieEntry& e) { EXPECT_EQ(e.layoutType, "3D360"); }},
        {R"({"comfort": 2.9})", [](const MovieEntry& e) { EXPECT_EQ(e.comfort, 2); }},
        {R"({"comfort": -1.7})", [](const MovieEntry& e) { EXPECT_EQ(e.comfort, -1); }},
        {R"({"live": "True"})", [](const MovieEntry& e) { EXPECT_FALSE(e.live); }},
        {R"({"live": true})", [](const MovieEntry& e) { EXPECT_TRUE(e.live); }},
        {R"({"title": "\u201CHi\u201D it\u2019s\r\n \\\"me\\\""})",
         [](const MovieEntry& e) { EXPECT_EQ(e.title, "\"Hi\" it's \"me\""); }},
        {R"({"isnew": false, "unwatched": false})",
         [](const MovieEntry& e) {
             // The reader honours explicit false values. It is the later merge with the current
             // list that sets a feed's own flags aside.
             EXPECT_FALSE(e.isnew);
             EXPECT_FALSE(e.unwatched);
         }},
        {R"({"localfile": "movie.mp4"})", [](const MovieEntry& e) { EXPECT_EQ(e.localfile, "movie.mp4"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        // Takes one movie as parsed JSON, so json::parse does the syntax work here; ParseJsonText
        // is the entry point for a whole list as text.
        c.check(MovieStreams::ParseJsonMovieObject(json::parse(c.object)));
    }
}

TEST(MovieStreamsReader, ALocalFileFromTheFeedIsOnlyABareNameInTheDownloadFolder) {
    // The harness has to be alive during parsing because it collects the warnings counted at the
    // end.
    ZorvikTest::RuntimeHarness h;
    // Covers an absolute path, a step to the parent, a subfolder, the backslash form, a file URI
    // and the bare parent name. A refusal empties localfile but still returns the entry.
    for (const char* bad : {"/etc/passwd", "../x", "a/b.mp4", "..\\x.mp4", "file:///sdcard/Download/m.mp4", ".."}) {
        SCOPED_TRACE(bad);
        const auto e = MovieStreams::ParseJsonMovieObject(json{{"url", "u"}, {"localfile", bad}});
        EXPECT_EQ(e.localfile, "");
    }
    // Six refused names give six warnings, one for each.
    EXPECT_EQ(h.Messages(Engine::LogType::Warning).size(), 6u);
}

// Strict JSON does not allow the comma this form leaves before a closing brace, so the text parser
// has to tolerate it. Users' stored copies depend on that.
TEST(MovieStreamsReader, AnOldFormCopyLoads) {
    const auto movies = MovieStreams::ParseJsonText(kOldCopy);
    ASSERT_TRUE(movies);
    EXPECT_EQ(movies->timestamp, 1571234567);
    ASSERT_EQ(movies->movies.size(), 2u);
    const auto& a = movies->movies[0];
    EXPECT_FALSE(a.isnew);
    EXPECT_TRUE(a.unwatched);
    // The escaped quotes inside the title must survive whatever the parser does to accept the
    // stray commas.
    EXPECT_EQ(a.title, "Say \"cheese\"");
    EXPECT_EQ(a.comfort, 2);
    EXPECT_FLOAT_EQ(a.duration, 61.5f);
    // The old form's "type" is not read back and its "live" is text.
    EXPECT_EQ(a.layoutType, "2D");
    EXPECT_FALSE(a.live);
    // The old form has no featured movie, which reads as an empty optional and not as a default
    // entry.
    EXPECT_FALSE(movies->featured);
    EXPECT_EQ(movies->movies[1].theatre, "Cinema");
    EXPECT_EQ(movies->movies[1].localfile, "two.mp4");
    EXPECT_FALSE(movies->movies[1].unwatched);
    // Failure is reported as an empty result, not as a partial list: this text breaks off after
    // one complete movie and still yields nothing.
    EXPECT_FALSE(MovieStreams::ParseJsonText("{ \"movies\": [ {\"title\": \"x\"}, "));
    // Valid JSON is refused too when its top level is an array instead of an object.
    EXPECT_FALSE(MovieStreams::ParseJsonText("[1, 2]"));
}

class MovieStreamsFeed : public ::testing::Test {
protected:
    // Builds the database, the features and the feed together, then waits until the stored
    // preferences can be used. The feature stays off, so each test can prepare the stored copy or
    // the current list before anything loads.
    void SetUp() override {
        h.Build([&] {
            Engine::GameObject::Create("Database")->AddComponent<Zorvik::Database>();
            features = Engine::GameObject::Create("Features")->AddComponent<Zorvik::Features>();
            streams = Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>();
        });
        ASSERT_TRUE(h.RunUntil([] { return Zorvik::DBPrefs::ready(); }));
    }
    // Hands the feature list directly to the handler, then steps two frames so that the feed can
    // notice the change and start.
    void EnableTheatres() {
        features->OnChanged(json::parse(R"({"features": ["VideoTheatres20190814"]})"), false);
        h.StepFrames(2);
    }
    // Wraps movie objects in the shape of a feed document. The default timestamp is just a filler
    // for tests that do not look at it.
    static json Feed(std::vector<json> movies, std::int64_t timestamp = 7) {
        return json{{"timestamp", timestamp}, {"movies", movies}};
    }
    // Calls the feed's document handler directly, with no subscription or network involved. The
    // tests read the merged list straight afterwards without stepping a frame, so they rely on the
    // merge finishing within this call.
    void Deliver(json doc) {
        Zorvik::DocumentState state("/content/vimeo/featured", std::move(doc), 0, false);
        streams->OnNewMovieFiles(nullptr, state);
    }

    ZorvikTest::RuntimeHarness h;
    Zorvik::Features* features = nullptr;
    MovieStreams* streams = nullptr;
};

TEST_F(MovieStreamsFeed, NothingStartsUntilTheFeatureIsOnThenTheDefaultListBecomesTheLocalCopy) {
    // The preferences are already open here, so these idle frames show that an open database alone
    // does not start the feed.
    h.StepFrames(3);
    EXPECT_FALSE(streams->HasStarted);
    EXPECT_FALSE(streams->currentMovies);
    EnableTheatres();
    EXPECT_TRUE(streams->HasStarted);
    ASSERT_TRUE(streams->currentMovies);
    // The order matters: the local copy is looked for before the server list is subscribed to, so
    // there is a list to merge the first document into.
    h.ExpectLoggedInOrder({"MovieStreams.HandleFeatures - Feature is enabled",
                           "MovieStreams.LoadLocal - User Prefs not found",
                           "MovieStreams.WatchServerMovieList - subscribing to /content/vimeo/featured"});
    // The default list was also written to the preferences, and it has to parse back to the same
    // number of movies.
    const auto shipped = MovieStreams::ParseJsonText(*Zorvik::DBPrefs::GetString("VimeoMovies"));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->movies.size(), streams->currentMovies->movies.size());
    EXPECT_FALSE(streams->currentMovies->movies.empty());
}

TEST_F(MovieStreamsFeed, AnUnparsableCopyIsClearedAndTheDefaultListTakesItsPlace) {
    // The broken text must be stored before the feature comes on, because loading happens at that
    // moment.
    Zorvik::DBPrefs::SetString("VimeoMovies", "{ this is not json");
    EnableTheatres();
    ASSERT_TRUE(streams->currentMovies);
    h.ExpectLogged("MovieStreams.LoadLocal -  Loading Movielist from user prefs");
    // Both messages are expected: the stored text is tried first, and once it fails the load
    // carries on as if nothing had been stored.
    h.ExpectLogged("MovieStreams.LoadLocal - User Prefs not found");
    const auto stored = Zorvik::DBPrefs::GetString("VimeoMovies");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(MovieStreams::ParseJsonText(*stored));
    // The count is brought up to date during loading, and every movie in the default list starts
    // out unwatched.
    EXPECT_EQ(streams->unwatchedMoviesCount, std::int32_t(streams->currentMovies->movies.size()));
}

TEST_F(MovieStreamsFeed, ACopyWrittenNowReadsBackEqualFlagsFeaturedAndHardTitlesIncluded) {
    MovieStreams::Movies list;
    // This value does not fit in 32 bits, so the timestamp has to stay 64 bits wide through both
    // writing and reading.
    list.timestamp = 1234567890123;
    MovieEntry a;
    a.isnew = false;
    a.unwatched = true;
    a.theatre = "VideoBowl";
    // The title ends in a brace and a comma on purpose. Tolerance for the old form's stray commas
    // must not alter such characters inside a string.
    a.title = "Back\\slash and \"quotes\" and {braces},";
    a.url = "https://vimeo.com/42";
    a.thumb = "t_s.jpg";
    // Differs from "t_m.jpg", the name that would be derived from the thumb, so the check proves
    // that the stored image is the one read.
    a.image = "i.jpg";
    a.comfort = 3;
    // Exactly representable in binary, which lets the comparison below demand equality instead of
    // closeness.
    a.duration = 12.25f;
    a.description = "line one\r\nline two";
    a.category = "C";
    a.layoutType = "3D360";
    a.localfile = "a.mp4";
    a.live = true;
    // Starts as a copy, then flips the three flags and changes the layout, so a writer that fixed
    // or swapped those values would fail on one of the two entries.
    MovieEntry b = a;
    b.url = "https://vimeo.com/43";
    b.layoutType = "2D360";
    b.live = false;
    b.isnew = true;
    b.unwatched = false;
    list.movies = {a, b};
    list.featured = b;
    streams->currentMovies = list;
    streams->WriteToPrefs();

    const auto back = MovieStreams::ParseJsonText(*Zorvik::DBPrefs::GetString("VimeoMovies"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timestamp, list.timestamp);
    ASSERT_EQ(back->movies.size(), 2u);
    // The featured movie is stored as a full entry of its own beside the list, so its fields must
    // come back too.
    ASSERT_TRUE(back->featured);
    EXPECT_EQ(back->featured->url, b.url);
    EXPECT_EQ(back->featured->layoutType, "2D360");
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& want = list.movies[i];
        const auto& got = back->movies[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.isnew, want.isnew);
        EXPECT_EQ(got.unwatched, want.unwatched);
        EXPECT_EQ(got.theatre, want.theatre);
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.url, want.url);
        EXPECT_EQ(got.thumb, want.thumb);
        EXPECT_EQ(got.image, want.image);
        EXPECT_EQ(got.comfort, want.comfort);
        EXPECT_EQ(got.duration, want.duration);
        // The reader drops line breaks.
        EXPECT_EQ(got.description, "line oneline two");
        EXPECT_EQ(got.category, want.category);
        // Here the layout survives, unlike in the old form, so the current form stores it in a way
        // the reader does honour.
        EXPECT_EQ(got.layoutType, want.layoutType);
        EXPECT_EQ(got.localfile, want.localfile);
        // The first entry is live, and the reader accepts only a JSON boolean for that, so the
        // writer must not go back to text.
        EXPECT_EQ(got.live, want.live);
    }
    // An empty list reads back empty.
    streams->currentMovies = MovieStreams::Movies{};
    streams->WriteToPrefs();
    const auto empty = MovieStreams::ParseJsonText(*Zorvik::DBPrefs::GetString("VimeoMovies"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->movies.empty());
}

TEST_F(MovieStreamsFeed, ANewFeedMarksNewMoviesKeepsUnwatchedFlagsCountsAndDropsRepeatedUrls) {
    // The starting list holds movie 1, not new but unwatched, and movie 2, new but already
    // watched. One unwatched movie gives the first count heard.
    streams->currentMovies = MovieStreams::ParseJsonText(kOldCopy);
    std::vector<std::int32_t> heard;
    // The address of the test object serves as the key for removal. The callback refers to the
    // local vector, so it must not outlive this test body.
    streams->AddListener_UnwatchedMovieCount(this, [&](std::int32_t n) {
        heard.push_back(n);
        EXPECT_NE(streams->unwatchedMoviesCount, n) << "listeners see the old count";
    });
    streams->UpdateNewMovieCount();
    EXPECT_EQ(heard, (std::vector<std::int32_t>{1}));

    // Four entries arrive and three remain. Movie 2 matches despite its capitals because urls are
    // lowercased when read. Movie 3 comes twice and its first entry stays. The result follows the
    // feed's order: 2, 3, 1. Known movies take their text from the feed but their flags from the
    // current list; an unknown one becomes new and unwatched whatever the feed says.
    Deliver(Feed({
        json{{"url", "https://VIMEO.com/2"}, {"title", "Two again"}, {"isnew", true}, {"unwatched", true},
             {"theatre", "Cinema"}},
        json{{"url", "https://vimeo.com/3"}, {"title", "Three"}, {"isnew", false}, {"unwatched", false}},
        json{{"url", "https://vimeo.com/3"}, {"title", "Three copy"}},
        json{{"url", "https://vimeo.com/1"}, {"title", "One"}},
    }, 99));
    ASSERT_TRUE(streams->currentMovies);
    const auto& m = streams->currentMovies->movies;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].title, "Two again");
    EXPECT_TRUE(m[0].isnew) << "kept from the list, not from the feed";
    // The feed sent true, but the user's watched state in the current list wins.
    EXPECT_FALSE(m[0].unwatched);
    EXPECT_EQ(m[1].title, "Three");
    // The feed sent false for both flags of this movie; being absent from the old list is what
    // makes it new and unwatched.
    EXPECT_TRUE(m[1].isnew);
    EXPECT_TRUE(m[1].unwatched);
    // This is movie 1, whose flags come over unchanged from the old copy.
    EXPECT_FALSE(m[2].isnew);
    EXPECT_TRUE(m[2].unwatched);
    EXPECT_EQ(streams->currentMovies->timestamp, 99);
    // No document is left waiting once the merge has been done.
    EXPECT_FALSE(streams->pendingDocument);
    h.ExpectLogged("FreshMovie:Three");
    EXPECT_FALSE(h.Messages(Engine::LogType::Warning).empty());
    // A reverse search that may start only at position 0 tests for a prefix, so the rest of the
    // message is free to change.
    EXPECT_EQ(h.Messages(Engine::LogType::Warning).back().rfind(
                  "MovieStreams.ProcessNewMovieFiles - Distinct removed something from newMovies Pre", 0),
              0u);
    // Movies 2 and 3 are new, while movies 3 and 1 are unwatched: two of each, from different
    // pairs.
    EXPECT_EQ(streams->newMovieCount, 2);
    EXPECT_EQ(streams->unwatchedMoviesCount, 2);
    EXPECT_EQ(heard, (std::vector<std::int32_t>{1, 2}));
    MovieStreams::TheatreInfo info;
    ASSERT_TRUE(streams->GetTheatreInfo("Cinema", info));
    EXPECT_EQ(info.NumMovies, 1);
    EXPECT_EQ(info.NumFresh, 1);
    EXPECT_EQ(info.NumUnwatched, 0);
    // Movie 3 named no theatre and so fell to the default one, where it joins movie 1.
    ASSERT_TRUE(streams->GetTheatreInfo("VideoBowl", info));
    EXPECT_EQ(info.NumMovies, 2);
    EXPECT_FALSE(streams->GetTheatreInfo("Nowhere", info));

    // The copy follows the merge; the grid's showing clears only the new flags.
    const auto stored = MovieStreams::ParseJsonText(*Zorvik::DBPrefs::GetString("VimeoMovies"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->movies.size(), 3u);
    // Clearing resets the flags on the movies themselves, so the recount finds no new ones. The
    // unwatched total stays at 2, and listeners are called only when that total changes.
    streams->ClearNewMovieCount();
    streams->UpdateNewMovieCount();
    EXPECT_EQ(streams->newMovieCount, 0);
    EXPECT_EQ(heard.size(), 2u) << "the unwatched total did not change";

    // A movie that leaves and comes back is new and unwatched again.
    Deliver(Feed({json{{"url", "https://vimeo.com/3"}}}));
    // The delivery before this one left only movie 3 in the list. The merge compares with the
    // current list alone, so movie 2's earlier watched state is gone when it returns.
    Deliver(Feed({json{{"url", "https://vimeo.com/2"}}}));
    ASSERT_EQ(streams->currentMovies->movies.size(), 1u);
    EXPECT_TRUE(streams->currentMovies->movies[0].isnew);
    EXPECT_TRUE(streams->currentMovies->movies[0].unwatched);
    // Removed before the vector that the callback writes to goes out of scope.
    streams->RemoveListener_UnwatchedMovieCount(this);
}

// The settings form a ring that begins at "Auto". One step down wraps to the last, "x540p", and
// one step up wraps back to the first.
TEST(MovieStreamsQuality, StepsRunOverSevenSettings) {
    ZorvikTest::RuntimeHarness h;
    MovieStreams* s = nullptr;
    h.Build([&] { s = Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>(); });
    EXPECT_EQ(s->SettingsResDec(), "x540p");
    EXPECT_EQ(s->SettingsResInc(), "Auto");
    // With seven settings, six steps from the first reach the last without wrapping; the next step
    // wraps.
    for (int i = 0; i < 6; ++i) s->SettingsResInc();
    EXPECT_EQ(s->GetRequestedQualityName(), "x540p");
    EXPECT_EQ(s->SettingsResInc(), "Auto");
}

}  // namespace
