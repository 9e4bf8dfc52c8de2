/*
 * Saves and reloads preferences as JSON in a fresh directory per test, and checks what survives
 * restarts, unreadable files, foreign values and a failed write. Starting another Runtime on the
 * same directory plays the part of a restart. Tests reach the store either through the static
 * PlayerPrefs calls, made inside a RuntimeScope, or directly as a service of the runtime. Captured
 * warnings show what the store reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"

namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Engine::Runtime;

struct TempDir {
    TempDir() {
        // mkdtemp overwrites the X's in place with a unique ending, so it needs a writable buffer,
        // and path is taken from that buffer afterwards.
        std::string tmpl = (fs::temp_directory_path() / "zorvik-prefs-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

class PlayerPrefsTest : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> Start() {
        auto rt = std::make_unique<Runtime>(Engine::RuntimeOptions{.dataPath = dir.path, .name = "prefs"});
        // Capture is switched on before a test asks for the store, so the warning about an
        // unreadable file is caught.
        rt->Service<Engine::LogHub>().SetCapture(true);
        return rt;
    }
    void WriteFile(const std::string& text) { std::ofstream(dir.path / "playerprefs.json", std::ios::binary) << text; }
    std::string ReadFile() {
        std::ifstream in(dir.path / "playerprefs.json", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Warnings(Runtime& rt) {
        std::vector<std::string> out;
        for (const auto& e : rt.Service<Engine::LogHub>().Captured())
            if (e.type == Engine::LogType::Warning) out.push_back(e.message);
        return out;
    }
    // Belongs to the fixture, so it outlives the runtimes a test starts, and their last write
    // still finds the directory.
    TempDir dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveTheRuntimeWithoutAnExplicitSave) {
    {
        auto rt = Start();
        Engine::RuntimeScope scope(*rt);
        PlayerPrefs::SetString("AndroidPermissions", "mic,camera");
        // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int
        // literal.
        PlayerPrefs::SetInt("PermissionsAsked", -2147483647 - 1);
        PlayerPrefs::SetFloat("volume", 0.1f);
        PlayerPrefs::SetString("gone", "x");
        // No Save follows: leaving the block ends the scope, then the runtime, and that alone must
        // write the values.
        PlayerPrefs::DeleteKey("gone");
    }
    EXPECT_FALSE(fs::exists(dir.path / "playerprefs.json.tmp"));
    auto rt = Start();
    Engine::RuntimeScope scope(*rt);
    EXPECT_EQ(PlayerPrefs::GetString("AndroidPermissions"), "mic,camera");
    EXPECT_EQ(PlayerPrefs::GetInt("PermissionsAsked"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exact, not merely close
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(Warnings(*rt).empty());
}

TEST_F(PlayerPrefsTest, SaveWritesAtOnceAndDeleteAllPersists) {
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    prefs.SetInt("a", 1);
    // Setting a value creates no file by itself; Save does that at once.
    EXPECT_FALSE(fs::exists(prefs.FilePath()));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), (nlohmann::json{{"a", 1}}));
    prefs.DeleteAll();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, EachKeyHoldsOneValueOfOneType) {
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    prefs.SetString("k", "7");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetFloat("k", -1.0f), -1.0f);
    prefs.SetInt("k", 7);
    EXPECT_EQ(prefs.GetString("k", "def"), "def");
    EXPECT_EQ(prefs.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetInt("k"), 7);
    prefs.SetFloat("k", 2.0f);  // an integral float stays a float across a restart
    ASSERT_TRUE(prefs.Save());
    // Ends the old runtime before the new one reads the file; assigning directly would build the
    // new one while the old still lived. prefs refers into the old runtime, so the store is
    // fetched anew below.
    rt.reset();
    rt = Start();
    EXPECT_EQ(rt->Service<PlayerPrefs::Store>().GetInt("k", -1), -1);
    EXPECT_EQ(rt->Service<PlayerPrefs::Store>().GetFloat("k"), 2.0f);
}

TEST_F(PlayerPrefsTest, BrokenFileIsLoggedAndStartsEmpty) {
    for (const char* text : {"{", "[1]", "\"just text\"", "\x01\x02\x03", "{\"a\":1,}"}) {
        SCOPED_TRACE(text);
        WriteFile(text);
        auto rt = Start();
        auto& prefs = rt->Service<PlayerPrefs::Store>();
        const auto warnings = Warnings(*rt);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("playerprefs.json is unreadable; starting empty"), std::string::npos);
        EXPECT_FALSE(prefs.HasKey("a"));
        // The store works normally afterwards and replaces the broken file.
        prefs.SetInt("a", 3);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(nlohmann::json::parse(ReadFile()), (nlohmann::json{{"a", 3}}));
    }
}

TEST_F(PlayerPrefsTest, EntriesOfForeignKindsAreDroppedOthersKept) {
    // 4294967296 is 2 to the power 32: cut to 32 bits it would read as 0, but like its negative it
    // is out of int range and is dropped instead.
    WriteFile(R"({"s":"ok","i":5,"f":1.5,"b":true,"n":null,"arr":[1],"obj":{},"big":4294967296,"neg":-4294967296})");
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    EXPECT_EQ(prefs.GetString("s"), "ok");
    EXPECT_EQ(prefs.GetInt("i"), 5);
    EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
    for (const char* key : {"b", "n", "arr", "obj", "big", "neg"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8StillSavesAndReloads) {
    {
        auto rt = Start();
        auto& prefs = rt->Service<PlayerPrefs::Store>();
        // The bytes 0xff and 0xfe never occur in UTF-8. The literal is split because a b right
        // after \xfe would be taken as another hex digit; the length of 4 counts a, the two bytes
        // and b.
        prefs.SetString("bad", std::string("a\xff\xfe"
                                           "b",
                                           4));
        prefs.SetString("good", "ok");
        ASSERT_TRUE(prefs.Save());
    }
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    EXPECT_TRUE(Warnings(*rt).empty());
    EXPECT_EQ(prefs.GetString("good"), "ok");
    EXPECT_TRUE(prefs.HasKey("bad"));
}

TEST_F(PlayerPrefsTest, NonFiniteFloatIsRefused) {
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    prefs.SetFloat("v", 0.5f);
    // A refused value leaves the key as it was: v keeps 0.5 and w never appears. Each refusal logs
    // one warning.
    prefs.SetFloat("v", std::nanf(""));
    prefs.SetFloat("w", INFINITY);
    EXPECT_EQ(prefs.GetFloat("v"), 0.5f);
    EXPECT_FALSE(prefs.HasKey("w"));
    EXPECT_EQ(Warnings(*rt).size(), 2u);
}

TEST_F(PlayerPrefsTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    WriteFile(R"({"a":1})");
    // A directory where the temporary file would go makes the write fail.
    fs::create_directory(dir.path / "playerprefs.json.tmp");
    auto rt = Start();
    auto& prefs = rt->Service<PlayerPrefs::Store>();
    prefs.SetInt("a", 2);
    // The new text goes to the temporary path first, so failing there leaves the old file whole.
    EXPECT_FALSE(prefs.Save());
    const auto warnings = Warnings(*rt);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("PlayerPrefs: could not write ", 0), 0u);
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), (nlohmann::json{{"a", 1}}));
    // Still pending: once the obstacle is gone the next save writes it.
    fs::remove(dir.path / "playerprefs.json.tmp");
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), (nlohmann::json{{"a", 2}}));
}

}  // namespace
