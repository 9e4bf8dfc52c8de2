#pragma once
// The stand-in's movie feed, for any authorised caller, unless a test set
// its own document for the path:
//
//   GET /content/vimeo/featured   200 {"timestamp": 1, "movies": [the test movie]}
//
// The test movie is a local file: its URL is the file name that the demo
// and the tests write into each app's Downloads folder (the local player
// plays names from there), as kTestMovieName.

#include <optional>
#include <string>

#include "standin/StandInArea.h"

namespace ZorvikTest {

class StandInMovies : public StandInArea {
public:
    static constexpr const char* kFeedPath = "/content/vimeo/featured";
    static constexpr const char* kTestMovieName = "zorvik-test-movie.mkv";
    static constexpr const char* kTestMovieTitle = "Zorvik test movie";
    // Length of the test movie as the feed lists it, seconds.
    static constexpr int kTestMovieLength_s = 30;

    // The feed document the stand-in serves.
    static std::string FeedDocument();

    explicit StandInMovies(BackendStandIn& backend) : StandInArea(backend) {}
    std::optional<ScriptedAnswer> Serve(const RecordedRequest&) override { return std::nullopt; }
    std::optional<ScriptedAnswer> ServeLast(const RecordedRequest& request) override;
};

}  // namespace ZorvikTest
