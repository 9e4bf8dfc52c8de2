// zorvik-relay: the master relay, relays, or both in one process.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "net/relayserver/RelayServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;  // set by the signal handler only
void OnSignal(int) { g_stop = 1; }

void Usage(FILE* out) {
    std::fputs(
        "usage: zorvik-relay --bind ADDRESS [--master-port PORT] [--heartbeat-port PORT]\n"
        "                    [--relay-ports PORT,PORT,...] [--master HOST:PORT] [--master-heartbeat HOST:PORT]\n"
        "                    [--relays HOST:PORT,...] [--fleet-key-file FILE]\n"
        "                    [--advertise ADDRESS] [--config-id N] [--expiry-seconds S] [--seconds S]\n"
        "\n"
        "Runs the master relay on ADDRESS:PORT (--master-port), one relay per port of\n"
        "--relay-ports, or both. The master lists this process's relays first, in the\n"
        "order given, at --advertise (default: the bind address, or 127.0.0.1 when\n"
        "bound to 0.0.0.0), then the relays of other processes while their heartbeats\n"
        "arrive (a relay silent 5 s leaves the list): those of --relays in that order,\n"
        "then, with --fleet-key-file, any whose heartbeats carry the key's MAC.\n"
        "Relays without a master of their own heartbeat to --master every second and\n"
        "take its list. With --heartbeat-port the master also takes heartbeats on a\n"
        "port of their own, which a flood of requests at the master port cannot\n"
        "crowd out; relays given --master-heartbeat (that port) send them there\n"
        "(keep it reachable by the relays only). Every relay trusts as relays only\n"
        "the endpoints of the list and of --relays. --advertise must be the address\n"
        "the relays send from.\n"
        "A client's subscriptions at a relay expire --expiry-seconds (default 5)\n"
        "after its last client information. Port 0 takes a free port; the ports\n"
        "taken are printed on start. SIGINT or SIGTERM stops the servers, as does\n"
        "the end of --seconds when given.\n",
        out);
}

bool ParsePort(const std::string& text, std::uint16_t& port) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 65535) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

// HOST:PORT with a numeric host.
bool ParseEndpoint(const std::string& text, Engine::UdpEndpoint& out) {
    const auto colon = text.rfind(':');
    std::uint16_t port = 0;
    if (colon == std::string::npos || !ParsePort(text.substr(colon + 1), port)) return false;
    const auto e = Engine::UdpEndpoint::Parse(text.substr(0, colon), port);
    if (!e) return false;
    out = *e;
    return true;
}

std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Zorvik::RelayServerOptions options;
    options.bindAddress.clear();
    bool haveMaster = false;
    double runFor_s = 0;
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
        } else if (arg == "--heartbeat-port") {
            std::uint16_t port = 0;
            if (!ParsePort(value(), port)) {
                std::fprintf(stderr, "zorvik-relay: bad heartbeat port\n");
                return 2;
            }
            options.heartbeatPort = port;
        } else if (arg == "--master-heartbeat") {
            Engine::UdpEndpoint e;
            if (!ParseEndpoint(value(), e)) {
                std::fprintf(stderr, "zorvik-relay: bad master heartbeat (want ADDRESS:PORT)\n");
                return 2;
            }
            options.masterHeartbeat = e;
        } else if (arg == "--relay-ports") {
            for (const std::string& item : SplitCommas(value())) {
                std::uint16_t port = 0;
                if (!ParsePort(item, port)) {
                    std::fprintf(stderr, "zorvik-relay: bad relay port '%s'\n", item.c_str());
                    return 2;
                }
                options.relayPorts.push_back(port);
            }
        } else if (arg == "--relays") {
            for (const std::string& item : SplitCommas(value())) {
                Engine::UdpEndpoint e;
                if (!ParseEndpoint(item, e)) {
                    std::fprintf(stderr, "zorvik-relay: bad relay '%s' (want ADDRESS:PORT)\n", item.c_str());
                    return 2;
                }
                options.relays.push_back(e);
            }
        } else if (arg == "--master") {
            Engine::UdpEndpoint e;
            if (!ParseEndpoint(value(), e)) {
                std::fprintf(stderr, "zorvik-relay: bad master (want ADDRESS:PORT)\n");
                return 2;
            }
            options.masterRelay = e;
        } else if (arg == "--fleet-key-file") {
            // A file, not an argument: arguments are visible to every user.
            const std::string path = value();
            std::ifstream in(path, std::ios::binary);
            options.fleetKey.assign(std::istreambuf_iterator<char>(in), {});
            while (!options.fleetKey.empty() && (options.fleetKey.back() == '\n' || options.fleetKey.back() == '\r'))
                options.fleetKey.pop_back();
            if (!in.good() && !in.eof()) options.fleetKey.clear();
            if (options.fleetKey.size() < 16) {
                std::fprintf(stderr, "zorvik-relay: the fleet key file must hold at least 16 bytes\n");
                return 2;
            }
        } else if (arg == "--seconds") {
            runFor_s = std::atof(value().c_str());
            if (!(runFor_s > 0)) {
                std::fprintf(stderr, "zorvik-relay: bad seconds\n");
                return 2;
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
    options.master = haveMaster;
    if (options.bindAddress.empty() || (!haveMaster && options.relayPorts.empty()) ||
        (!haveMaster && !options.masterRelay) || (haveMaster && options.masterRelay) ||
        (options.heartbeatPort && !haveMaster) || (options.masterHeartbeat && !options.masterRelay)) {
        Usage(stderr);
        return 2;
    }
    try {
        Zorvik::RelayServer server(options);
        server.Start();
        std::printf("zorvik-relay:");
        if (haveMaster) std::printf(" master %s:%u", options.bindAddress.c_str(), server.MasterPort());
        if (options.heartbeatPort)
            std::printf(" heartbeats %s:%u", options.bindAddress.c_str(), server.HeartbeatPort());
        for (std::size_t i = 0; i < server.RelayCount(); ++i) std::printf("%s%u", i ? "," : " relays ", server.RelayPort(i));
        if (options.masterRelay)
            std::printf(" heartbeat to %s",
                        (options.masterHeartbeat ? *options.masterHeartbeat : *options.masterRelay).ToString().c_str());
        std::printf("\n");
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(runFor_s);
        while (!g_stop && (runFor_s <= 0 || std::chrono::steady_clock::now() < end))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvik-relay: %s\n", e.what());
        return 1;
    }
    return 0;
}
