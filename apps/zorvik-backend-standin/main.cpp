// zorvik-backend-standin: the tests' loopback backend stand-in as a program.
// Serves on 127.0.0.1 until SIGINT or SIGTERM and prints one line per request
// (method, path and status-relevant headers; authorisation values are never
// printed).
//
//   zorvik-backend-standin [--port N] [--returning-users]
//
// With --returning-users every account made on it is a returning user's:
// onboarding, permissions and the avatar steps done, so the app's own
// avatar rezzes in at the first session.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"

int main(int argc, char** argv) {
    unsigned long port = 8180;
    bool returningUsers = false;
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
        } else {
            std::fprintf(stderr, "usage: zorvik-backend-standin [--port N] [--returning-users]\n");
            return word == "--help" || word == "-h" ? 0 : 2;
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
