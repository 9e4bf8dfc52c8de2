/*
 * Checks the SHA256 text functions against known digests, over byte ranges and from several
 * threads at once. Results are compared either with fixed strings or with the raw digest of
 * Engine::Sha256Context, turned into text by the local Hex.
 */
#include "storage/SHA256.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <thread>

#include "platform/crypto/Sha256Context.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Zorvik::SHA256;

std::string Hex(const Engine::Sha256Context::Digest& d) {
    static const char* k = "0123456789abcdef";
    std::string s;
    for (auto b : d) {
        s += k[b >> 4];
        s += k[b & 15];
    }
    return s;
}

TEST(SHA256, KnownDigestsAndForm) {
    EXPECT_EQ(SHA256::Hash(Bytes{}), "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SHA256::HashNoPrefix("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(SHA256::HashNoPrefix("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(SHA256::Hash("abc"), "sha256:" + SHA256::HashNoPrefix("abc"));
    // Non-ASCII input given as UTF-8 bytes; only the form of the result is checked, 64 lower-case
    // hex digits.
    const std::string d = SHA256::HashNoPrefix("\xC3\xA9t\xC3\xA9");
    ASSERT_EQ(d.size(), 64u);
    for (char c : d) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
}

TEST(SHA256, RangesAreHashedAndChecked) {
    const Bytes bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(SHA256::Hash(bytes, 3, 4), SHA256::Hash(Bytes{3, 4, 5, 6}));
    // A position equal to the size is allowed with length 0, while {11, 0} below is already
    // outside.
    EXPECT_EQ(SHA256::Hash(bytes, 10, 0), SHA256::Hash(Bytes{}));
    EXPECT_EQ(SHA256::Hash(bytes, 0, 10), SHA256::Hash(bytes));
    // The pairs with INT64_MAX would overflow a plain pos + len, so the range check cannot rest on
    // that sum.
    const std::pair<std::int64_t, std::int64_t> outside[] = {{-1, 2}, {0, -1}, {0, 11}, {11, 0}, {5, 6},
                                                             {INT64_MAX, 1}, {1, INT64_MAX}};
    for (const auto& [pos, len] : outside) EXPECT_THROW(SHA256::Hash(bytes, pos, len), std::out_of_range) << pos << "+" << len;
}

TEST(SHA256, ThreadsHashAtTheSameTime) {
    // The fixed seed gives the same inputs on every run.
    std::mt19937 rng(5);
    std::vector<Bytes> inputs(8);
    for (auto& in : inputs) {
        in.resize(64 * 1024 + rng() % 1000);
        for (auto& b : in) b = static_cast<std::uint8_t>(rng());
    }
    std::vector<std::string> got(inputs.size());
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of got, which has its full size before the first thread starts, so no lock is
    // needed.
    for (std::size_t t = 0; t < inputs.size(); ++t)
        threads.emplace_back([&, t] {
            std::string last;
            for (int i = 0; i < 50; ++i) last = SHA256::HashNoPrefix(inputs[t]);
            got[t] = last;
        });
    for (auto& th : threads) th.join();
    for (std::size_t t = 0; t < inputs.size(); ++t) EXPECT_EQ(got[t], Hex(Engine::Sha256Context::Hash(inputs[t])));
}

}  // namespace
