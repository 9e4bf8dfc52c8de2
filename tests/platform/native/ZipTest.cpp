/*
 * Checks zipping and unzipping against archives on disk, both ones made by the functions under
 * test and ones built directly with libzip. MakeArchive writes entry names that a normal zip call
 * would not produce, and ForgeDeclaredSizes then edits the finished file's bytes. Each refusal is
 * checked twice: by the code returned and by the absence of files in the target folder.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <string>

#include "NativeTestImages.h"
#include "platform/native/ZorvikNative.h"

namespace {

using NativeTest::Bytes;
namespace fs = std::filesystem;

// An archive with the given entry names (libzip stores names as given).
void MakeArchive(const fs::path& archive, const std::vector<std::pair<std::string, std::string>>& entries,
                 bool deflate = true) {
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // ASSERT returns from this helper alone, which must therefore be void; the calling test
    // carries on after a failure here.
    ASSERT_NE(za, nullptr);
    // libzip reads the buffers at zip_close; `entries` outlives it.
    for (const auto& [name, content] : entries) {
        // The last argument, 0, leaves the buffer with the caller, so libzip does not free it.
        zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
        const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(idx, 0) << name;
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::string Read(const fs::path& p) {
    const Bytes b = NativeTest::ReadAll(p);
    return std::string(b.begin(), b.end());
}

TEST(NativeZip, ZipsFilesByNameAndUnzipsThem) {
    NativeTest::TempFolder dir;
    fs::create_directories(dir / "a");
    NativeTest::WriteAll(dir / "a" / "one.txt", Bytes{'1'});
    NativeTest::WriteAll(dir / "two.bin", Bytes(100000, 7));
    // The list holds one path per line. The folder part is dropped on zipping: a/one.txt comes
    // back out as one.txt.
    const std::string list = (dir / "a" / "one.txt").string() + "\n" + (dir / "two.bin").string() + "\n";
    const auto archive = dir / "out.zip";
    ASSERT_EQ(Zip_Multiple(list.c_str(), archive.c_str(), 1), ZORVIK_ZIP_OK);
    ASSERT_EQ(Unzip(archive.c_str(), (dir / "x").c_str()), ZORVIK_ZIP_OK);
    EXPECT_EQ(Read(dir / "x" / "one.txt"), "1");
    EXPECT_EQ(NativeTest::ReadAll(dir / "x" / "two.bin"), Bytes(100000, 7));

    // replace 0 adds to the archive; replace 1 starts it afresh.
    NativeTest::WriteAll(dir / "three.txt", Bytes{'3'});
    ASSERT_EQ(Zip_Single((dir / "three.txt").c_str(), archive.c_str(), 0), ZORVIK_ZIP_OK);
    // Each extraction gets a new folder, so a file left by an earlier one cannot satisfy or spoil
    // the checks.
    ASSERT_EQ(Unzip(archive.c_str(), (dir / "y").c_str()), ZORVIK_ZIP_OK);
    EXPECT_TRUE(fs::exists(dir / "y" / "one.txt"));
    EXPECT_TRUE(fs::exists(dir / "y" / "three.txt"));
    ASSERT_EQ(Zip_Single((dir / "three.txt").c_str(), archive.c_str(), 1), ZORVIK_ZIP_OK);
    ASSERT_EQ(Unzip(archive.c_str(), (dir / "z").c_str()), ZORVIK_ZIP_OK);
    EXPECT_FALSE(fs::exists(dir / "z" / "one.txt"));

    // The three failures have separate codes: an input file that does not exist, an archive that
    // cannot be opened, and a list with no paths.
    EXPECT_EQ(Zip_Single((dir / "missing").c_str(), archive.c_str(), 1), ZORVIK_ZIP_ERR_INPUT);
    EXPECT_EQ(Unzip((dir / "missing.zip").c_str(), (dir / "w").c_str()), ZORVIK_ZIP_ERR_ARCHIVE);
    EXPECT_EQ(Zip_Multiple("", archive.c_str(), 1), ZORVIK_ZIP_ERR_ARGUMENT);
}

TEST(NativeZip, EntriesLeavingTheFolderAreRefusedBeforeAnythingIsWritten) {
    NativeTest::TempFolder dir;
    // Parent steps, plain and behind a real folder, an absolute path, backslashes, a drive letter,
    // and two names that leave no file name to write.
    const char* bad[] = {"../escape.txt", "a/../../escape.txt", "/abs.txt", "a\\..\\b.txt", "C:evil.txt", "./", ".."};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        const auto archive = dir / "bad.zip";
        // The good entry comes first, so an unzip that checked names while extracting would
        // already have written it.
        MakeArchive(archive, {{"good.txt", "fine"}, {name, "bad"}});
        // Two levels down, "../escape.txt" would land in dir/t, still inside the test's own
        // folder, where the check below can see it.
        const auto target = dir / "t" / "u";
        EXPECT_EQ(Unzip(archive.c_str(), target.c_str()), ZORVIK_ZIP_ERR_ENTRY_NAME);
        EXPECT_FALSE(fs::exists(target / "good.txt"));
        EXPECT_FALSE(fs::exists(dir / "t" / "escape.txt"));
        EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    }
    // Harmless oddities are accepted and land inside.
    const auto archive = dir / "ok.zip";
    // An empty or "." step is dropped, a trailing slash makes a folder, and "..name" is an
    // ordinary name that merely begins with dots.
    MakeArchive(archive, {{"./a//b.txt", "x"}, {"dir/", ""}, {"..name", "y"}});
    ASSERT_EQ(Unzip(archive.c_str(), (dir / "ok").c_str()), ZORVIK_ZIP_OK);
    EXPECT_EQ(Read(dir / "ok" / "a" / "b.txt"), "x");
    EXPECT_TRUE(fs::is_directory(dir / "ok" / "dir"));
    EXPECT_EQ(Read(dir / "ok" / "..name"), "y");
}

// Rewrites the uncompressed size in every central-directory record.
void ForgeDeclaredSizes(const fs::path& archive, std::uint32_t size) {
    Bytes b = NativeTest::ReadAll(archive);
    // A record's fixed part is 46 bytes, so this bound keeps the writes at offsets 24 to 27 inside
    // the buffer.
    for (std::size_t i = 0; i + 46 <= b.size(); ++i) {
        if (b[i] == 0x50 && b[i + 1] == 0x4b && b[i + 2] == 0x01 && b[i + 3] == 0x02) {
            // The size is stored low byte first: 10 becomes 0A 00 00 00.
            for (int k = 0; k < 4; ++k) b[i + 24 + k] = static_cast<std::uint8_t>(size >> (8 * k));
        }
    }
    NativeTest::WriteAll(archive, b);
}

TEST(NativeZip, SizeCapsHoldAgainstForgedHeaders) {
    NativeTest::TempFolder dir;
    // Declares 10 bytes, inflates to 200000: extraction stops and leaves nothing.
    const auto bomb = dir / "bomb.zip";
    MakeArchive(bomb, {{"big.bin", std::string(200000, 'z')}});
    ForgeDeclaredSizes(bomb, 10);
    EXPECT_EQ(Unzip(bomb.c_str(), (dir / "b").c_str()), ZORVIK_ZIP_ERR_TOO_LARGE);
    EXPECT_FALSE(fs::exists(dir / "b" / "big.bin"));

    // Declared sizes over the total cap are refused before extraction starts.
    const auto huge = dir / "huge.zip";
    MakeArchive(huge, {{"first.bin", "a"}, {"second.bin", "b"}}, false);
    // Each entry alone is below 1 GiB, so it is the sum of 1.5 GiB that must be refused.
    ForgeDeclaredSizes(huge, 0x30000000u);  // 2 x 768 MiB > 1 GiB
    EXPECT_EQ(Unzip(huge.c_str(), (dir / "h").c_str()), ZORVIK_ZIP_ERR_TOO_LARGE);
    EXPECT_FALSE(fs::exists(dir / "h" / "first.bin"));

    // Damaged data fails its CRC and leaves no file.
    const auto damaged = dir / "damaged.zip";
    MakeArchive(damaged, {{"d.txt", std::string(1000, 'q')}}, false);
    Bytes b = NativeTest::ReadAll(damaged);
    // The fixed header takes 30 bytes and "d.txt" 5, so this is byte 100 of the content. As the
    // entry is stored, not deflated, the flipped byte upsets no decoder and the CRC is what
    // notices it.
    b[30 + 5 + 100] ^= 0xFF;  // inside the stored data after the local header and name
    NativeTest::WriteAll(damaged, b);
    EXPECT_EQ(Unzip(damaged.c_str(), (dir / "d").c_str()), ZORVIK_ZIP_ERR_READ);
    EXPECT_FALSE(fs::exists(dir / "d" / "d.txt"));
}

}  // namespace
