/*
 * Writes WAV files through the Android storage bridge and reads them back byte by byte. Settings
 * in the DeviceDescription service decide what the bridge reports, so each test sets the storage
 * state and path before it asks for the folder or writes. The tests cover the normal path, the
 * fallback to the working folder, and failures, where the exception must reach the caller and no
 * Java reference may stay alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "devtools/WriteWavFile.h"
#include "platform/android/AndroidJavaException.h"
#include "platform/android/AndroidJavaObject.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

Engine::DeviceDescription& Device() { return Engine::Runtime::Get().Service<Engine::DeviceDescription>(); }

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// vector, so callers check the size before they index into it.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Reads four bytes with the lowest first, as WAV stores them. The top byte is widened to unsigned
// before the shift, because shifting it as an int could reach the sign bit. There is no bounds
// check: at + 3 must lie inside b.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The working folder for the "./" fallback, put back afterwards.
struct InFolder {
    // The old folder is saved in the initialiser list, before the body changes the current one;
    // the destructor then restores it however the scope is left.
    explicit InFolder(const fs::path& p) : old(fs::current_path()) { fs::current_path(p); }
    ~InFolder() { fs::current_path(old); }
    fs::path old;
};

TEST(WriteWavFile, WritesTheHeaderThenTheSamplesIntoTheDownloadsFolder) {
    ZorvikTest::RuntimeHarness h;
    const fs::path storage = h.dataPath() / "card";
    Device().Set("storage.externalState", "mounted");
    Device().Set("storage.externalPath", storage.string());
    EXPECT_EQ(Zorvik::WriteWavFile::OutputDirPath(), (storage / "Download").string() + "/");

    std::vector<std::int16_t> samples(8000);
    // The ramp starts at -20000 and passes 32767 at sample 7539, where the cast wraps it to
    // -32763, so both signs and large values go through the byte order.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 20000);
    Zorvik::WriteWavFile::WriteWav("tone.wav", 16000, samples);
    EXPECT_EQ(Engine::AndroidJavaObject::LiveReferences(), 0);

    const fs::path written = storage / "Download" / "tone.wav";
    const auto b = ReadAll(written);
    // 44 header bytes plus 8000 samples of 2 bytes each.
    ASSERT_EQ(b.size(), 16044u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own field and the tag before it: 16044 - 8 = 16036.
    EXPECT_EQ(U32(b, 4), 16036u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);
    EXPECT_EQ(U16(b, 22), 1);
    EXPECT_EQ(U32(b, 24), 16000u);
    // Bytes per second: 16000 samples times 1 channel times 2 bytes.
    EXPECT_EQ(U32(b, 28), 32000u);
    EXPECT_EQ(U16(b, 32), 2);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(b, 40), 16000u);
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{7999}})
        EXPECT_EQ(static_cast<std::int16_t>(U16(b, 44 + 2 * i)), samples[i]) << i;

    // Written again: replaced, not appended to.
    Zorvik::WriteWavFile::WriteWav("tone.wav", 16000, std::vector<std::int16_t>(10));
    // 44 + 10 * 2 = 64; appending would have left more than 16044 bytes.
    EXPECT_EQ(fs::file_size(written), 64u);
}

TEST(WriteWavFile, WithoutMountedStorageTheFileGoesToTheWorkingFolder) {
    ZorvikTest::RuntimeHarness h;
    for (const char* state : {"removed", "unmounted", "unknown"}) {
        Device().Set("storage.externalState", state);
        EXPECT_EQ(Zorvik::WriteWavFile::OutputDirPath(), "./") << state;
    }
    // Storage mounted read-only still gives the external folder, not the fallback.
    Device().Set("storage.externalState", "mounted_ro");
    EXPECT_NE(Zorvik::WriteWavFile::OutputDirPath(), "./");

    Device().Set("storage.externalState", "removed");
    InFolder here(h.dataPath());
    Zorvik::WriteWavFile::WriteWav("local.wav", 8000, std::vector<std::int16_t>(4));
    EXPECT_EQ(fs::file_size(h.dataPath() / "local.wav"), 52u);
}

TEST(WriteWavFile, FailuresReachTheCallerAndTheBridgeObjectsAreReleased) {
    ZorvikTest::RuntimeHarness h;
    // A file where the storage's folder should be: the WAV cannot be created.
    const fs::path blocker = h.dataPath() / "blocker";
    // The temporary stream closes at the end of this statement, so the blocking file is on disk
    // before the write is tried. No Download folder can exist beneath a regular file.
    std::ofstream(blocker) << "x";
    Device().Set("storage.externalState", "mounted");
    Device().Set("storage.externalPath", blocker.string());
    EXPECT_THROW(Zorvik::WriteWavFile::WriteWav("x.wav", 8000, std::vector<std::int16_t>(4)), std::runtime_error);
    EXPECT_EQ(Engine::AndroidJavaObject::LiveReferences(), 0);

    // One pass for each Java step on the way to the folder, so that a throw at any of these depths
    // is shown to release the objects made before it.
    for (const char* call : {"android.os.Environment", "getExternalStorageState", "getExternalStoragePublicDirectory",
                             "getAbsolutePath"}) {
        Device().Set("storage.externalPath", (h.dataPath() / "card").string());
        Device().Merge({{"android", {{"failingCalls", {{call, "java.lang.SecurityException: denied"}}}}}});
        EXPECT_THROW(Zorvik::WriteWavFile::OutputDirPath(), Engine::AndroidJavaException) << call;
        EXPECT_EQ(Engine::AndroidJavaObject::LiveReferences(), 0) << call;
        // Clears the failing call, so that the next pass fails at its own step only.
        Device().Merge({{"android", {{"failingCalls", nullptr}}}});
    }
}

}  // namespace
