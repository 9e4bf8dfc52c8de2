/*
 * Offers a feed of one movie, built from the header's constants on each request. Only ServeLast
 * answers; Serve passes on everything.
 */
#include "standin/StandInMovies.h"

#include <nlohmann/json.hpp>

#include "standin/BackendStandIn.h"

namespace ZorvikTest {

std::string StandInMovies::FeedDocument() {
    const nlohmann::json movie = {{"title", kTestMovieTitle},
                                  {"url", kTestMovieName},
                                  {"localfile", kTestMovieName},
                                  {"duration", kTestMovieLength_s},
                                  {"comfort", 1},
                                  {"category", "Test"},
                                  {"description", "Numbered frames and a tone."}};
    return nlohmann::json{{"timestamp", 1}, {"movies", nlohmann::json::array({movie})}}.dump();
}

std::optional<ScriptedAnswer> StandInMovies::ServeLast(const RecordedRequest& request) {
    if (request.method != "GET" || request.path != kFeedPath) return std::nullopt;
    if (!Caller(request)) return Message(401, "unauthorised");
    // The tag can stay fixed because FeedDocument depends on constants alone; a change to what it
    // returns needs a new tag with it.
    return Tagged(request, "movies-1", FeedDocument());
}

}  // namespace ZorvikTest
