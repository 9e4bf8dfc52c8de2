#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include "platform/crypto/CryptoError.h"

namespace {

TEST(Base64, RoundTripsTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, text] : cases) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Engine::Base64::Encode(bytes), text);
        EXPECT_EQ(Engine::Base64::Decode(text), bytes) << text;
    }
    EXPECT_EQ(Engine::Base64::Decode("Zm9v\r\nYmFy"), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b', 'a', 'r'}));
}

TEST(Base64, RejectsMalformedText) {
    for (const char* bad : {"Zg=", "Zg===", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg=", "Zm-v", "Z"}) {
        EXPECT_THROW(Engine::Base64::Decode(bad), Engine::CryptoError) << bad;
    }
}

}  // namespace
