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

#include "../common/FlagTable.h"
#include "net/relayserver/RelayServer.h"

namespace {

// Turns the command line into one RelayServerOptions, checks that the flags fit together and runs
// a RelayServer until a signal or the --seconds deadline. Flag callbacks write into options or
// into the locals haveMaster and runFor_s, so the checks that compare flags stand after
// flags.Parse, when the order they were given in no longer matters. The main thread then only
// polls g_stop and the clock before it stops the server. An exception from the server ends in exit
// code 1.
volatile std::sig_atomic_t g_stop = 0;  // set by the signal handler only
// Only stores to a volatile sig_atomic_t, which the language allows inside a handler; printing or
// stopping the server here would not be. The loop in main does the stopping.
void OnSignal(int) { g_stop = 1; }

// Writes port only on success. "80x" fails because strtol stops at the x, "70000" fails the range,
// and a number too big for long comes back as long's limit and fails there too.
bool ParsePort(const std::string& text, std::uint16_t& port) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The test for empty text is needed: strtol then returns 0 with end at the terminating zero,
    // which would pass the other tests as port 0.
    if (text.empty() || *end != '\0' || v < 0 || v > 65535) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

// HOST:PORT with a numeric host.
bool ParseEndpoint(const std::string& text, Engine::UdpEndpoint& out) {
    // The last colon splits, so an address with colons of its own stays whole: "::1:9000" gives
    // "::1" and port 9000.
    const auto colon = text.rfind(':');
    std::uint16_t port = 0;
    if (colon == std::string::npos || !ParsePort(text.substr(colon + 1), port)) return false;
    const auto e = Engine::UdpEndpoint::Parse(text.substr(0, colon), port);
    if (!e) return false;
    out = *e;
    return true;
}

// Keeps empty items, so there is one item more than there are commas: "7000,,7001" gives three,
// the middle one empty, and an empty list gives one empty item. A stray comma thus reaches the
// caller's check of each item instead of vanishing.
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
    // Kept apart from masterPort, since 0 is a valid --master-port and so cannot mean that the
    // flag was absent.
    bool haveMaster = false;
    // 0 means no time limit; the range of --seconds starts at 0.001, so the flag cannot ask for 0.
    double runFor_s = 0;
    ZorvikApps::FlagTable flags(
        "zorvik-relay", "--bind ADDRESS (--master-port PORT | --relay-ports PORT,... --master HOST:PORT) [FLAG ...]",
        "Runs the master relay on ADDRESS:PORT (--master-port), one relay per port of --relay-ports, or both.\n"
        "The master lists this process's relays first, in the order given, at --advertise, then the relays\n"
        "of other processes while their heartbeats arrive (a relay silent --liveness-seconds leaves the\n"
        "list): those of --relays in that order, then, with --fleet-key-file, any whose heartbeats carry\n"
        "the key's MAC. Relays without a master of their own heartbeat to --master every\n"
        "--heartbeat-seconds and take its list; every\n"
        "relay trusts as relays only the endpoints of that list and of --relays. The ports taken are\n"
        "printed on start; SIGINT or SIGTERM stops the servers, as does the end of --seconds.");
    auto port = [&](const std::string& flag, const std::string& text) {
        return static_cast<std::uint16_t>(flags.Whole(flag, text, 0, 65535));
    };
    auto endpoint = [&](const std::string& flag, const std::string& text) {
        Engine::UdpEndpoint e;
        if (!ParseEndpoint(text, e)) flags.Fail(flag + " needs ADDRESS:PORT with a numeric address, not '" + text + "'");
        return e;
    };
    flags.Add({"--bind", "ADDRESS", "", "The numeric address every server of this process binds (required).", 0,
               [&](const std::string& v) {
                   if (!Engine::UdpEndpoint::Parse(v, 0)) flags.Fail("--bind needs a numeric address, not '" + v + "'");
                   options.bindAddress = v;
               }});
    flags.Add({"--master-port", "PORT", "", "Runs the master relay on this UDP port (0: a free one).", 0,
               [&](const std::string& v) {
                   options.masterPort = port("--master-port", v);
                   haveMaster = true;
               }});
    flags.Add({"--heartbeat-port", "PORT", "",
               "The master also takes relays' heartbeats on this UDP port, which a flood of the master port cannot "
               "crowd out (0: a free one; keep it reachable by the relays only).", 0,
               [&](const std::string& v) { options.heartbeatPort = port("--heartbeat-port", v); }});
    flags.Add({"--relay-ports", "PORT,...", "", "Runs one relay on each of these UDP ports (0: a free one).", 0,
               [&](const std::string& v) {
                   for (const std::string& item : SplitCommas(v)) options.relayPorts.push_back(port("--relay-ports", item));
               }});
    flags.Add({"--master", "HOST:PORT", "", "The master relay this process's relays heartbeat to, when it runs none.",
               0, [&](const std::string& v) { options.masterRelay = endpoint("--master", v); }});
    flags.Add({"--master-heartbeat", "HOST:PORT", "--master",
               "The master's heartbeat port (its --heartbeat-port) this process's relays heartbeat to.", 0,
               [&](const std::string& v) { options.masterHeartbeat = endpoint("--master-heartbeat", v); }});
    flags.Add({"--relays", "HOST:PORT,...", "", "Relays of other processes the master lists while they heartbeat.", 0,
               [&](const std::string& v) {
                   for (const std::string& item : SplitCommas(v)) options.relays.push_back(endpoint("--relays", item));
               }});
    flags.Add({"--fleet-key-file", "FILE", "",
               "A file of at least 16 bytes whose key admits any relay whose heartbeats carry its MAC.", 0,
               [&](const std::string& path) {
                   // A file, not an argument: arguments are visible to every user.
                   std::ifstream in(path, std::ios::binary);
                   options.fleetKey.assign(std::istreambuf_iterator<char>(in), {});
                   // A line end left by an editor is not part of the key and goes before the
                   // length is checked: 16 characters and a newline pass as 16 bytes, 15 and a
                   // newline are refused.
                   while (!options.fleetKey.empty() &&
                          (options.fleetKey.back() == '\n' || options.fleetKey.back() == '\r'))
                       options.fleetKey.pop_back();
                   // A file that could not be opened has failbit set without eofbit; the key is
                   // then empty and fails the length check below, so one message covers both
                   // cases.
                   if (!in.good() && !in.eof()) options.fleetKey.clear();
                   if (options.fleetKey.size() < 16)
                       flags.Fail("--fleet-key-file needs a readable file of at least 16 bytes, not '" + path + "'");
               }});
    flags.Add({"--advertise", "ADDRESS", "the bind address, or 127.0.0.1 when bound to 0.0.0.0",
               "The address the master lists this process's relays at, the one they send from.", 0,
               [&](const std::string& v) { options.advertiseAddress = v; }});
    flags.Add({"--config-id", "N", std::to_string(options.configId),
               "The first configuration id of the master's list; each change of the list takes the next.", 0,
               [&](const std::string& v) { options.configId = static_cast<int>(flags.Whole("--config-id", v, 0, 1000000000)); }});
    flags.Add({"--expiry-seconds", "S", ZorvikApps::FlagTable::Plain(options.subscriptionExpiry_s),
               "Seconds a client's subscriptions at a relay last after its last client information.", 0,
               [&](const std::string& v) { options.subscriptionExpiry_s = flags.Number("--expiry-seconds", v, 0.001, 86400); }});
    flags.Add({"--liveness-seconds", "S", ZorvikApps::FlagTable::Plain(options.relayLiveness_s),
               "Seconds of silence after which the master drops a relay from its list (and a relay stops trusting "
               "a list it has not heard again).",
               0,
               [&](const std::string& v) { options.relayLiveness_s = flags.Number("--liveness-seconds", v, 0.1, 3600); }});
    flags.Add({"--heartbeat-seconds", "S", ZorvikApps::FlagTable::Plain(options.heartbeat_s),
               "Seconds between a relay's heartbeats to its master.", 0,
               [&](const std::string& v) { options.heartbeat_s = flags.Number("--heartbeat-seconds", v, 0.01, 600); }});
    flags.Add({"--seconds", "S", "until a signal", "Stops the servers after S seconds of real time.", 0,
               [&](const std::string& v) { runFor_s = flags.Number("--seconds", v, 0.001, 1e9); }});
    flags.Parse(argc, argv);
    options.master = haveMaster;
    if (options.bindAddress.empty()) flags.Fail("--bind is required");
    // Together these rules admit three setups: a master alone, a master with relays of its own, or
    // relays that name another master by --master.
    if (!haveMaster && options.relayPorts.empty()) flags.Fail("give --master-port, --relay-ports or both");
    if (!haveMaster && !options.masterRelay) flags.Fail("--relay-ports without --master-port needs --master");
    if (haveMaster && options.masterRelay) flags.Fail("--master is for relays without a master of their own");
    if (options.heartbeatPort && !haveMaster) flags.Fail("--heartbeat-port is for the master (--master-port)");
    if (options.masterHeartbeat && !options.masterRelay) flags.Fail("--master-heartbeat goes with --master");
    try {
        Zorvik::RelayServer server(options);
        // Comes before the printing: the ports are read back from the server, not from options,
        // because a port given as 0 gets its number only when it is bound.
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
        // Output to a pipe is held in a buffer, so without this a program that started the relay
        // and waits for the ports might not see them while it runs.
        std::fflush(stdout);
        // From here on a signal ends the loop below, so that Stop runs, instead of killing the
        // process at once.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Without --seconds this is simply now and has no effect, as the loop tests runFor_s
        // first. The steady clock keeps the deadline from moving when the system time is set.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(runFor_s);
        // A stop is noticed at the next pass, up to about 100 ms late: --seconds 0.25 passes the
        // tests at 0, 100 and 200 ms and leaves at about 300 ms.
        while (!g_stop && (runFor_s <= 0 || std::chrono::steady_clock::now() < end))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvik-relay: %s\n", e.what());
        return 1;
    }
    return 0;
}
