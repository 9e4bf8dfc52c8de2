/*
 * Checks text helpers that split paths, clean file names, crop and wrap text, make digests and
 * compare without case. Each test calls them directly on literal input and needs no runtime.
 * Accented letters, two bytes long in UTF-8, show where lengths are counted in characters and not
 * bytes.
 */
#include "foundation/StringHashExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace {

using S = Zorvik::StringHashExtensions;

TEST(StringHashExtensions, PathParts) {
    // One path with its expected parts. ext has no dot and comes from the last one in the file
    // name, so a dot in a directory does not count. sep is the index of the last slash, or -1
    // without one, in which case parent is the whole path. In these rows a parent keeps its slash
    // only when that is the path's sole slash.
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
        const char* noExt;
        const char* parent;
        int sep;
    };
    const Case cases[] = {
        {"/abc", "", "abc", "abc", "/", 0},
        {"a/b", "", "b", "b", "a/", 1},
        {"/x/y", "", "y", "y", "/x", 2},
        {"/x/y/pic.large.png", "png", "pic.large.png", "pic.large", "/x/y", 4},
        {"file.txt", "txt", "file.txt", "file", "file.txt", -1},
        {"dir.d/file", "", "file", "file", "dir.d/", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::GetExt(c.path), c.ext) << c.path;
        EXPECT_EQ(S::GetFilename(c.path), c.name) << c.path;
        EXPECT_EQ(S::GetFilenameNoExt(c.path), c.noExt) << c.path;
        EXPECT_EQ(S::GetParentDirectory(c.path), c.parent) << c.path;
        EXPECT_EQ(S::PathSeperatorIndex(c.path), c.sep) << c.path;
    }
}

TEST(StringHashExtensions, SanitisedFilename) {
    EXPECT_EQ(S::GetSanitisedFilename("a/b:c"), "a_b_c");
    EXPECT_EQ(S::GetSanitisedFilename(" ab "), " a");
    EXPECT_EQ(S::GetSanitisedFilename("My Pic (1),v-2.x_y"), "My Pic (1),v-2.x_y");
    // One mark per character, whatever its UTF-8 length.
    EXPECT_EQ(S::GetSanitisedFilename("caf\u00e9"), "caf_");
    // Dots are kept and slashes replaced, so no separator is left.
    EXPECT_EQ(S::GetSanitisedFilename("../../etc"), ".._.._etc");
}

TEST(StringHashExtensions, CropAndNewLine) {
    // The mark is repeated three times and added on top of the limit, so a limit of 3 gives six
    // characters.
    EXPECT_EQ(S::CropWithElipsis("abcdef", 3, "."), "abc...");
    EXPECT_EQ(S::CropWithElipsis("abcdef", 6, "."), "abcdef");
    // Counts characters, never splitting one.
    EXPECT_EQ(S::CropWithElipsis("\u00e9\u00e9\u00e9", 2, "."), "\u00e9\u00e9...");
    EXPECT_EQ(S::InsertNewLineCharacter("abcd", 2), "ab\ncd");
    // Breaks go only between groups; a text that exactly fills one gets none at its end.
    EXPECT_EQ(S::InsertNewLineCharacter("abcd", 4), "abcd");
    EXPECT_EQ(S::InsertNewLineCharacter("\u00e9\u00e9", 1), "\u00e9\n\u00e9");
}

TEST(StringHashExtensions, DigestsAndHex) {
    // RFC 1321 test suite.
    EXPECT_EQ(S::GenerateMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(S::GenerateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(S::GenerateMD5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // 0x01 shows that each byte gives two digits, with a leading zero.
    const std::uint8_t bytes[] = {0xAB, 0x01};
    EXPECT_EQ(S::ToHex(bytes, true), "AB01");
    EXPECT_EQ(S::ToHex(bytes, false), "ab01");
    EXPECT_EQ(S::ToUTF8("\u00e9"), (std::vector<std::uint8_t>{0xC3, 0xA9}));
    const auto cached = S::ToUTF8Cached("hi");
    EXPECT_EQ(std::string(cached.begin(), cached.end()), "hi");
}

TEST(StringHashExtensions, TitleCaseAndIgnoreCase) {
    EXPECT_EQ(S::ToTitleCase("hello wORLD"), "Hello World");
    // A word wholly in capitals is left alone, while the mixed "wORLD" above is lowered after its
    // first letter.
    EXPECT_EQ(S::ToTitleCase("the NASA probe"), "The NASA Probe");
    // A hyphen starts a new word; an apostrophe does not.
    EXPECT_EQ(S::ToTitleCase("o'neil-smith"), "O'neil-Smith");
    S::StringEqualsIgnoreCase cmp;
    EXPECT_TRUE(cmp("Hello", "hELLO"));
    EXPECT_FALSE(cmp("Hello", "Hell"));
    EXPECT_EQ(cmp("ABC"), cmp("abc"));
    // The same type serves as hash, with one argument, and as equality, with two. Keys that
    // compare equal must hash alike, or "KEY" could be sought in the wrong bucket.
    std::unordered_set<std::string, S::StringEqualsIgnoreCase, S::StringEqualsIgnoreCase> set;
    set.insert("Key");
    EXPECT_TRUE(set.contains("KEY"));
}

}  // namespace
