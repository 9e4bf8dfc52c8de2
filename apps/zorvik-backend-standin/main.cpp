// zorvik-backend-standin: the tests' loopback backend stand-in as a program.
// Serves on 127.0.0.1 until SIGINT or SIGTERM and prints one line per request
// (method, path and status-relevant headers; authorisation values are never
// printed).
//
//   zorvik-backend-standin [--port N] [--returning-users] [--features NAME,...]
//
// With --returning-users every account made on it is a returning user's:
// onboarding, permissions and the avatar steps done, so the app's own
// avatar rezzes in at the first session.
//
// --features names the features every account made on it has (comma
// separated; an empty list for none). Without it they are kProgramFeatures:
// the theatre feature, under which every listed experience opens (the
// theatre experience is left out of the registry without it), and the
// recorder's, so that the main menu offers recording.

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"

namespace {

const std::vector<std::string> kProgramFeatures = {"VideoTheatres20190814", "Orbiq2"};

// Caps what one argument makes the program hold.
constexpr std::size_t kMaxFeatures = 64;
constexpr std::size_t kMaxFeatureName_bytes = 64;

// "A,B,C" as feature names, each of letters, digits and '_'; none for a bad list.
std::optional<std::vector<std::string>> FeatureList(const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string name = text.substr(at, comma - at);
        if (name.empty() || name.size() > kMaxFeatureName_bytes) return std::nullopt;
        for (const char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return std::nullopt;
        names.push_back(name);
        if (names.size() > kMaxFeatures) return std::nullopt;
        at = comma + 1;
        if (comma + 1 == text.size()) return std::nullopt;  // a trailing comma
    }
    return names;
}

constexpr const char* kUsage = "usage: zorvik-backend-standin [--port N] [--returning-users] [--features NAME,...]\n";

}  // namespace

int main(int argc, char** argv) {
    unsigned long port = 8180;
    bool returningUsers = false;
    std::vector<std::string> features = kProgramFeatures;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtoul(argv[++i], &end, 10);
            if (!end || *end || port > 65535) {
                std::fprintf(stderr, "zorvik-backend-standin: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (word == "--returning-users") {
            returningUsers = true;
        } else if (word == "--features" && i + 1 < argc) {
            const auto names = FeatureList(argv[++i]);
            if (!names) {
                std::fprintf(stderr, "zorvik-backend-standin: bad feature list '%s'\n", argv[i]);
                return 2;
            }
            features = *names;
        } else if (word == "--help" || word == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }

    // Signals are taken synchronously by this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ZorvikTest::BackendStandIn backend;
    backend.Area<ZorvikTest::StandInProfiles>().SetReturningUsers(returningUsers);
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(nlohmann::json{{"features", features}}.dump());
    backend.SetObserver([](const ZorvikTest::RecordedRequest& r) {
        const bool authorised = r.Header("Authorization").has_value();
        std::printf("%s %s%s\n", r.method.c_str(), r.path.c_str(), authorised ? " (authorised)" : "");
        std::fflush(stdout);
    });
    try {
        backend.Start(static_cast<std::uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvik-backend-standin: %s\n", e.what());
        return 1;
    }
    std::printf("Backend stand-in on %s\n", backend.URL().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    backend.Stop();
    return 0;
}
