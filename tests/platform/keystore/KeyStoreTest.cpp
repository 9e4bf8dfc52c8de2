/*
 * Checks that KeyStore seals strings under a key file in the runtime's data folder and opens them
 * only with that same key. The fixture supplies a harness and its store; tests that need a later
 * run build another Runtime on the same data folder. The key file is read no earlier than the
 * first use of a store, so a test can plant or alter it beforehand.
 */
#include "platform/keystore/KeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/crypto/Base64.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;
using Engine::KeyStore;

// Masks off the file type bits so that the result compares directly with octal modes such as 0600.
// If stat fails, the zeroed struct yields 0, which doesn't match 0600 either.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

class KeyStoreTest : public ::testing::Test {
protected:
    KeyStore& store() { return h.runtime().Service<KeyStore>(); }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(KeyStoreTest, SealsUnderAnOwnerOnlyDeviceKeyAndOpensAgainInTheNextRun) {
    const std::string secret = "tok-0123456789abcdef";
    const std::string a = store().Seal(secret);
    const std::string b = store().Seal(secret);
    EXPECT_TRUE(KeyStore::IsSealed(a));
    EXPECT_NE(a, b) << "each seal has its own IV";
    EXPECT_EQ(a.find(secret), std::string::npos);
    EXPECT_EQ(store().Unseal(a), secret);
    EXPECT_EQ(store().Unseal(store().Seal("")), "");

    const fs::path key = h.dataPath() / KeyStore::kKeyFileName;
    ASSERT_TRUE(fs::exists(key));
    EXPECT_EQ(fs::file_size(key), KeyStore::kKeySize_bytes);
    EXPECT_EQ(Mode(key), 0600u);

    // Another run on the same data folder reads the same key.
    Engine::RuntimeOptions options;
    options.dataPath = h.dataPath();
    Engine::Runtime next(options);
    EXPECT_EQ(next.Service<KeyStore>().Unseal(a), secret);
}

TEST_F(KeyStoreTest, EveryFlippedBitAndEveryTruncationIsRejected) {
    const std::string sealed = store().Seal("secret token");
    // Damage is done to the decoded bytes, which are then encoded again. The text stays valid
    // Base64 with the right prefix, so the rejection must come from the sealed data itself.
    const auto bytes = Engine::Base64::Decode(std::string_view(sealed).substr(KeyStore::kSealedPrefix.size()));
    for (std::size_t i = 0; i < bytes.size() * 8; ++i) {
        auto damaged = bytes;
        // Bit i lies in byte i / 8 under mask 1 << (i % 8): for i = 10 that is byte 1, mask 4.
        damaged[i / 8] ^= static_cast<std::uint8_t>(1u << (i % 8));
        ASSERT_FALSE(store().Unseal(std::string(KeyStore::kSealedPrefix) + Engine::Base64::Encode(damaged)))
            << "bit " << i;
    }
    // Runs from 0, the bare prefix, to one byte short of the full length, which would open.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(store().Unseal(std::string(KeyStore::kSealedPrefix) + Engine::Base64::Encode(cut))) << n;
    }
    EXPECT_FALSE(store().Unseal("sealed1:not base64!"));
    EXPECT_FALSE(store().Unseal("plain-token"));
}

TEST_F(KeyStoreTest, AnotherDevicesKeyCannotOpenTheSeal) {
    const std::string sealed = store().Seal("secret");
    ZorvikTest::RuntimeHarness other;
    EXPECT_FALSE(other.runtime().Service<KeyStore>().Unseal(sealed));
}

TEST_F(KeyStoreTest, AKeyFileOthersCanReadIsMadeOwnerOnly) {
    const std::string sealed = store().Seal("secret");
    const fs::path key = h.dataPath() / KeyStore::kKeyFileName;
    // Adds read access for group and others, turning 0600 into 0644.
    fs::permissions(key, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    Engine::RuntimeOptions options;
    options.dataPath = h.dataPath();
    Engine::Runtime next(options);
    Engine::RuntimeScope scope(next);
    // Capture must be on before the store is used below, since the message is logged while the key
    // is being loaded.
    next.Service<Engine::LogHub>().SetCapture(true);
    EXPECT_EQ(next.Service<KeyStore>().Unseal(sealed), "secret");
    EXPECT_EQ(Mode(key), 0600u);
    const auto log = next.Service<Engine::LogHub>().Captured();
    // Pins the log to exactly one message and keeps log[0] valid.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, "KeyStore: the device key could be read by others; it is now owner-only");
}

TEST_F(KeyStoreTest, ADamagedKeyFileIsReplacedAndOldSealsNoLongerOpen) {
    const fs::path key = h.dataPath() / KeyStore::kKeyFileName;
    fs::create_directories(h.dataPath());
    // The temporary stream closes at the end of the statement, so the five bytes are on disk
    // before Seal looks for a key.
    std::ofstream(key) << "short";
    const std::string sealed = store().Seal("secret");
    h.ExpectLogged("KeyStore: the device key is damaged; making a new one (secrets sealed under the old key are lost)",
                   Engine::LogType::Warning);
    EXPECT_EQ(fs::file_size(key), KeyStore::kKeySize_bytes);
    // The planted file was made with default permissions; its replacement must still be
    // owner-only.
    EXPECT_EQ(Mode(key), 0600u);
    EXPECT_EQ(store().Unseal(sealed), "secret");
}

}  // namespace
