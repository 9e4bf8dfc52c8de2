// zorvik-relay: the master relay and its relays in one process.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/relayserver/RelayServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;  // set by the signal handler only
void OnSignal(int) { g_stop = 1; }

void Usage(FILE* out) {
    std::fputs(
        "usage: zorvik-relay --bind ADDRESS --master-port PORT --relay-ports PORT,PORT,...\n"
        "                    [--advertise ADDRESS] [--config-id N] [--expiry-seconds S]\n"
        "\n"
        "Runs the master relay on ADDRESS:PORT and one relay per port of --relay-ports.\n"
        "The master's reply lists the relays in the order given, at --advertise\n"
        "(default: the bind address, or 127.0.0.1 when bound to 0.0.0.0).\n"
        "A client's subscriptions at a relay expire --expiry-seconds (default 5)\n"
        "after its last client information. Port 0 takes a free port; the ports\n"
        "taken are printed on start. SIGINT or SIGTERM stops the servers.\n",
        out);
}

bool ParsePort(const std::string& text, std::uint16_t& port) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 65535) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Zorvik::RelayServerOptions options;
    options.bindAddress.clear();
    bool haveMaster = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zorvik-relay: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--bind") {
            options.bindAddress = value();
        } else if (arg == "--advertise") {
            options.advertiseAddress = value();
        } else if (arg == "--master-port") {
            if (!ParsePort(value(), options.masterPort)) {
                std::fprintf(stderr, "zorvik-relay: bad master port\n");
                return 2;
            }
            haveMaster = true;
        } else if (arg == "--relay-ports") {
            std::string list = value();
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t comma = list.find(',', start);
                const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                std::uint16_t port = 0;
                if (!ParsePort(item, port)) {
                    std::fprintf(stderr, "zorvik-relay: bad relay port '%s'\n", item.c_str());
                    return 2;
                }
                options.relayPorts.push_back(port);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (arg == "--config-id") {
            options.configId = std::atoi(value().c_str());
        } else if (arg == "--expiry-seconds") {
            options.subscriptionExpiry_s = std::atof(value().c_str());
            if (!(options.subscriptionExpiry_s > 0)) {
                std::fprintf(stderr, "zorvik-relay: bad expiry\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "zorvik-relay: unknown argument '%s'\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (options.bindAddress.empty() || !haveMaster || options.relayPorts.empty()) {
        Usage(stderr);
        return 2;
    }
    try {
        Zorvik::RelayServer server(options);
        server.Start();
        std::printf("zorvik-relay: master %s:%u", options.bindAddress.c_str(), server.MasterPort());
        for (std::size_t i = 0; i < server.RelayCount(); ++i) std::printf("%s%u", i ? "," : " relays ", server.RelayPort(i));
        std::printf("\n");
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvik-relay: %s\n", e.what());
        return 1;
    }
    return 0;
}
