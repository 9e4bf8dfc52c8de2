/*
 * Exercises an incremental parser of HTTP request heads, which starts in Reading and ends in Done
 * or Failed. Bytes go in through Feed, which returns how many it took, and Finish marks the end of
 * the stream; after that, request() holds the parsed head or error() the reason. The Read helper
 * wraps these steps for whole strings, while the tests that check what Feed returns call it
 * directly. The caps on line length, header count and head size are tested along with the syntax.
 */
#include "backend/HttpRequestReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Zorvik::HttpRequestReader;
using State = HttpRequestReader::State;

// Feeds text (in pieces of `chunk` bytes) and, when eof, ends the stream.
HttpRequestReader Read(const std::string& text, bool eof = false, std::size_t chunk = 7) {
    HttpRequestReader r("me.local");
    // Stops once the state leaves Reading, so text after the head may never be fed. The default of
    // 7 bytes splits words and line ends across calls: the 16 bytes of "GET / HTTP/1.1\r\n" go in
    // as 7, 7 and 2.
    for (std::size_t i = 0; i < text.size() && r.state() == State::Reading; i += chunk) {
        const std::size_t n = std::min(chunk, text.size() - i);
        r.Feed(reinterpret_cast<const std::uint8_t*>(text.data() + i), n);
    }
    if (eof) r.Finish();
    return r;
}

TEST(HttpRequestReaderTest, ParsesRequestLineHostAndHeaders) {
    auto r = Read("get /files/abc?range=1#x HTTP/1.1\r\nHost: 10.0.0.5:8150\r\n"
                  "X-Session :  s1 \r\nx-session: s2\r\nAccept: */*\r\n\r\nBODY");
    ASSERT_EQ(r.state(), State::Done);
    const auto& q = r.request();
    EXPECT_EQ(q.method, "get");
    EXPECT_EQ(q.uri, "http://10.0.0.5:8150/files/abc?range=1#x");
    EXPECT_EQ(q.path, "/files/abc");
    // Host goes into the uri and is not kept as a header.
    EXPECT_FALSE(q.headers.ContainsKey("Host"));
    EXPECT_EQ(q.headers.Get("X-Session"), "s2");  // last value wins
    EXPECT_EQ(q.headers.Get("accept"), "*/*");
    // Four header lines leave two entries: Host is taken out, and the two X-Session lines share
    // one because names ignore case.
    EXPECT_EQ(q.headers.Count(), 2u);
}

TEST(HttpRequestReaderTest, WithoutHostTheServersOwnHostIsUsedAndEndOfStreamEndsTheHead) {
    // The target is all that stands between the method and the version, inner space included. A
    // bare line feed ends a line, and Finish completes the unterminated "X: 1" and the head with
    // it.
    auto r = Read("GET /a b HTTP/1.1\nX: 1", true);
    ASSERT_EQ(r.state(), State::Done);
    EXPECT_EQ(r.request().uri, "http://me.local/a b");
    EXPECT_EQ(r.request().headers.Get("X"), "1");
}

TEST(HttpRequestReaderTest, CarriageReturnsAreDroppedAnywhere) {
    auto r = Read("GE\rT /p\r HTTP/1.\r1\r\n\r\n");
    ASSERT_EQ(r.state(), State::Done);
    EXPECT_EQ(r.request().method, "GET");
    EXPECT_EQ(r.request().path, "/p");
}

TEST(HttpRequestReaderTest, RoutesByTheTargetNotByThePeersHostText) {
    auto r = Read("GET /public HTTP/1.1\r\nHost: x/admin\r\n\r\n");
    ASSERT_EQ(r.state(), State::Done);
    EXPECT_EQ(r.request().uri, "http://x/admin/public");
    // Taking the path from the uri would give /admin/public, letting the peer's Host text choose
    // the route.
    EXPECT_EQ(r.request().path, "/public");
    EXPECT_EQ(HttpRequestReader::PathOf("http://h:1/q/r?s"), "/q/r");
    EXPECT_EQ(HttpRequestReader::PathOf("http://h"), "/");
}

TEST(HttpRequestReaderTest, BadHeadsFailWithTheirReason) {
    // One byte over the cap and without a line end, so the request line must fail as it grows, not
    // when it is complete.
    const std::string longLine(HttpRequestReader::kMaxLineBytes + 1, 'a');
    struct Case {
        std::string input;
        // The two cases that set this hold no complete bad line, so they fail only when Finish
        // treats what is there as the last line.
        bool eof;
        std::string error;
    } cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", false, "Unexpected HTTP version: 1.0"},
        {"GET /HTTP/1.1\r\n", false, "Expecting request"},
        {"GET  HTTP/\r\n", false, "Expecting request"},
        {"\r\n", false, "Expecting request"},
        {"", true, "Expecting request"},
        {"/ HTTP/1.1\r\n", false, "Expecting request"},
        {"GET / HTTP/1.1\r\nNoColonHere\r\n\r\n", false, "Badly formed request header: NoColonHere"},
        {"GET / HTTP/1.1\r\nHalf", true, "Badly formed request header: Half"},
        {longLine, false, "Request line too long"},
        {"GET / HTTP/1.1\r\nX: " + longLine + "\r\n", false, "Request header line too long"},
    };
    for (const auto& c : cases) {
        auto r = Read(c.input, c.eof);
        EXPECT_EQ(r.state(), State::Failed) << c.input.substr(0, 40);
        EXPECT_EQ(r.error(), c.error) << c.input.substr(0, 40);
    }
}

TEST(HttpRequestReaderTest, HoldsAtMostItsCapsOfAnEndlessPeer) {
    // A 1 MB request line: refused after one line's worth.
    const std::string huge(1 << 20, 'x');
    HttpRequestReader line("h");
    // The whole megabyte is offered in a single call, so Feed itself has to stop early. The + 1
    // below allows for the byte that breaks the cap.
    const std::size_t taken = line.Feed(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size());
    EXPECT_EQ(line.state(), State::Failed);
    EXPECT_LE(taken, HttpRequestReader::kMaxLineBytes + 1);

    // 10,000 headers: refused once past the count.
    std::string many = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 10000; ++i) many += "X" + std::to_string(i) + ": v\r\n";
    auto counted = Read(many, false, many.size());
    EXPECT_EQ(counted.state(), State::Failed);
    EXPECT_EQ(counted.error(), "Too many request headers");

    // Exactly at the count is fine.
    std::string full = "GET / HTTP/1.1\r\n";
    for (std::size_t i = 0; i < HttpRequestReader::kMaxHeaderCount; ++i) full += "X" + std::to_string(i) + ": v\r\n";
    EXPECT_EQ(Read(full + "\r\n").state(), State::Done);

    // Many short header lines that stay under the count still meet the head cap.
    std::string wide = "GET / HTTP/1.1\r\n";
    // Twenty lines of some 4,000 bytes come to about 80 KB. Each must stay below the line cap, or
    // the error would be the one for a long line.
    for (int i = 0; i < 20; ++i) wide += "X" + std::to_string(i) + ": " + std::string(4000, 'v') + "\r\n";
    auto head = Read(wide, false, wide.size());
    EXPECT_EQ(head.state(), State::Failed);
    EXPECT_EQ(head.error(), "Request head too long");
}

TEST(HttpRequestReaderTest, TheHeaderCountCapHoldsExactlyAtItsLimit) {
    // Host counts like any other header line, and so does the line that ends
    // the stream without an empty line.
    const std::size_t cap = HttpRequestReader::kMaxHeaderCount;
    struct Case {
        std::size_t headers;
        bool host, eof;
        State state;
    } cases[] = {
        {cap, false, false, State::Done},       {cap + 1, false, false, State::Failed},
        {cap, true, false, State::Done},        {cap + 1, true, false, State::Failed},
        {cap, false, true, State::Done},        {cap + 1, false, true, State::Failed},
    };
    for (const auto& c : cases) {
        std::string head = "GET / HTTP/1.1\r\n";
        // Host replaces the first header instead of being added, so c.headers stays the total
        // number of lines.
        for (std::size_t i = 0; i < c.headers; ++i)
            head += (c.host && i == 0 ? std::string("Host: h") : "X" + std::to_string(i) + ": v") + "\r\n";
        if (!c.eof) head += "\r\n";
        // Cuts the final "\r\n", which leaves the last header line open, so that it is counted
        // only in Finish.
        const auto r = Read(c.eof ? head.substr(0, head.size() - 2) : head, c.eof);
        EXPECT_EQ(r.state(), c.state) << c.headers << (c.host ? " with Host" : "") << (c.eof ? " to the end" : "");
        if (c.state == State::Failed) {
            EXPECT_EQ(r.error(), "Too many request headers");
        } else {
            // Host used up a place under the cap but is not stored, hence one less. The other
            // names all differ, so none merge.
            EXPECT_EQ(r.request().headers.Count(), c.headers - (c.host ? 1 : 0));
        }
    }
}

// Seeded random input: garbage and mutated requests never crash, never take
// more than they are given and always end in a definite state at end of stream.
TEST(HttpRequestReaderTest, RandomAndMutatedInputEndsCleanly) {
    // A fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 rng(20261227);
    const std::string seed = "GET /chunk/1?x=2 HTTP/1.1\r\nHost: a:1\r\nRange: bytes=0-9\r\n\r\n";
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> input;
        // Even rounds feed 0 to 599 random bytes; odd rounds make 1 to 6 edits to a valid request,
        // which reach deeper into the parser than noise does.
        if (round % 2 == 0) {
            input.resize(rng() % 600);
            for (auto& b : input) b = static_cast<std::uint8_t>(rng());
        } else {
            input.assign(seed.begin(), seed.end());
            const int edits = 1 + static_cast<int>(rng() % 6);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const std::size_t at = rng() % input.size();
                // Overwrites, removes or inserts one byte.
                switch (rng() % 3) {
                    case 0: input[at] = static_cast<std::uint8_t>(rng()); break;
                    case 1: input.erase(input.begin() + static_cast<std::ptrdiff_t>(at)); break;
                    default: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng()));
                }
            }
        }
        HttpRequestReader r("h");
        std::size_t offset = 0;
        while (offset < input.size() && r.state() == State::Reading) {
            const std::size_t n = std::min<std::size_t>(1 + rng() % 64, input.size() - offset);
            const std::size_t taken = r.Feed(input.data() + offset, n);
            ASSERT_LE(taken, n);
            offset += taken;
            // Feed may take less than it was given only when the head has ended or failed. Taking
            // nothing while still Reading would also keep this loop running for ever.
            if (taken < n) {
                ASSERT_NE(r.state(), State::Reading);
            }
        }
        // Called even when the reader is already Done or Failed, and it must not put it back to
        // Reading.
        r.Finish();
        ASSERT_NE(r.state(), State::Reading);
        if (r.state() == State::Done) {
            EXPECT_EQ(r.request().uri.rfind("http://", 0), 0u);
            EXPECT_FALSE(r.request().method.empty());
        } else {
            EXPECT_FALSE(r.error().empty());
        }
    }
}

}  // namespace
