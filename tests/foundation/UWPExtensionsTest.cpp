// The platform shims: text comparison and title case across scripts, the
// mount table, the runtime's command line from any of its threads, and the
// text writer's creation, truncation and failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/UWPExtensions.h"
#include "support/RuntimeHarness.h"

using Zorvik::UWPExtensions;
using Kind = UWPExtensions::StringComparison;

namespace {

// Each row is one call of StringsEqual with its expected answer, so a new rule needs only a new
// row. A failed EXPECT_EQ lets the loop go on, and the message names the pair and the kind.
TEST(UWPExtensions, StringsEqualByComparisonKind) {
    struct Case {
        const char* a;
        const char* b;
        Kind kind;
        bool equal;
    };
    // CurrentCulture without IgnoreCase still tells case apart, just as Ordinal does. The Hell and
    // Hello rows come in both orders because a prefix must not match from either side. In the
    // Greek row the capital sigma U+03A3 meets the final sigma U+03C2, while its plain lower case
    // is U+03C3, so lowering both texts letter by letter would not make them equal.
    const Case cases[] = {
        {"Hello", "Hello", Kind::Ordinal, true},
        {"Hello", "hELLO", Kind::Ordinal, false},
        {"Hello", "hELLO", Kind::OrdinalIgnoreCase, true},
        {"Hello", "hELLO", Kind::CurrentCulture, false},
        {"Hello", "hELLO", Kind::CurrentCultureIgnoreCase, true},
        {"Hello", "hELLO", Kind::InvariantCultureIgnoreCase, true},
        {"Hello", "Hell", Kind::OrdinalIgnoreCase, false},
        {"Hell", "Hello", Kind::OrdinalIgnoreCase, false},
        {"", "", Kind::OrdinalIgnoreCase, true},
        // Letters past ASCII fold too, whatever their byte lengths.
        {"\u00c9mile", "\u00e9MILE", Kind::OrdinalIgnoreCase, true},
        {"\u00c9mile", "Emile", Kind::OrdinalIgnoreCase, false},
        {"\u041f\u0420\u0418\u0412\u0415\u0422", "\u043f\u0440\u0438\u0432\u0435\u0442", Kind::OrdinalIgnoreCase, true},
        {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", Kind::InvariantCultureIgnoreCase, true},
        {"\u0141\u00f3d\u017a", "\u0142\u00d3D\u0179", Kind::OrdinalIgnoreCase, true},
        {"\u0141\u00f3d\u017a", "\u0142\u00d3D\u0179", Kind::Ordinal, false},
        // A broken byte equals only itself.
        {"a\xff", "A\xff", Kind::OrdinalIgnoreCase, true},
        {"a\xff", "a\xfe", Kind::OrdinalIgnoreCase, false},
        {"a\xc3", "a\xc3\xa9", Kind::OrdinalIgnoreCase, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UWPExtensions::StringsEqual(c.a, c.b, c.kind), c.equal)
            << c.a << " / " << c.b << " kind " << static_cast<int>(c.kind);
}

TEST(UWPExtensions, TitleCaseLowersFirstThenRaisesEachWordsFirstLetter) {
    struct Case {
        const char* text;
        const char* title;
    };
    // A hyphen, a space or a tab starts a new word and an apostrophe does not, which gives
    // O'neil-Smith. Runs of blanks keep their length. Raising U+00FF gives U+0178, which lies
    // outside Latin-1. In the last row the broken byte ends a word, so b becomes B; its literal is
    // split because \xffb would be read as one hex escape.
    const Case cases[] = {
        {"hELLO wORLD", "Hello World"},
        {"the NASA probe", "The Nasa Probe"},  // lower case first: no word stays in capitals
        {"o'NEIL-smith", "O'neil-Smith"},
        {"  two  spaces\tand tab", "  Two  Spaces\tAnd Tab"},
        {"\u00e9COLE \u00c9T\u00c9", "\u00c9cole \u00c9t\u00e9"},
        {"\u043f\u0420\u0418\u0412\u0415\u0422 \u043c\u0438\u0440", "\u041f\u0440\u0438\u0432\u0435\u0442 \u041c\u0438\u0440"},
        {"\u00ff\u00ff", "\u0178\u00ff"},
        {"", ""},
        {"a\xff" "b", "A\xff" "B"},
    };
    for (const Case& c : cases) EXPECT_EQ(UWPExtensions::ToTitleCase(c.text), c.title) << c.text;
}

TEST(UWPExtensions, MountRootsComeFromTheTableOnceEachWithEscapesUndone) {
    // The doubled backslashes put \040 and \134 into the table as text. Octal 040 is 32, a space,
    // and octal 134 is 92, a backslash; \9 is no octal escape and stays as written. The line with
    // no second field and the one whose mount point lacks a leading slash give no root.
    const char* table =
        "/dev/vda / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /media/My\\040Card vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "broken\n"
        "none relative ext4 rw 0 0\n"
        "/dev/sdc /odd\\134name\\9 ext4 rw 0 0\n";
    // Roots keep the order of the table, and the second /tmp line adds nothing.
    EXPECT_EQ(UWPExtensions::MountRootsFrom(table),
              (std::vector<std::string>{"/", "/proc", "/media/My Card", "/tmp", "/odd\\name\\9"}));

    const auto drives = UWPExtensions::GetLogicalDrives();
    // This reads the mounts of the machine running the test, so only the root can be expected. The
    // fatal assertion stops the test before front() is called on an empty vector.
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "/"), 1);
}

TEST(UWPExtensions, CommandLineIsTheRuntimesOnAnyOfItsThreads) {
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.name = "args", .arguments = {"+run_benchmark", "+x"}});
    const std::vector<std::string> expected{"+run_benchmark", "+x"};
    EXPECT_EQ(UWPExtensions::GetCommandLineArgs(), expected);
    // The "unset" entry makes the final emptiness check mean something: it passes only if the bare
    // thread ran and assigned an empty list.
    std::vector<std::string> onWorker, onBareThread{"unset"};
    // Joining at once ends the thread before its captured vector is read below.
    h.runtime().StartThread("args", [&] { onWorker = UWPExtensions::GetCommandLineArgs(); }).join();
    std::thread([&] { onBareThread = UWPExtensions::GetCommandLineArgs(); }).join();
    EXPECT_EQ(onWorker, expected);
    EXPECT_TRUE(onBareThread.empty());
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UWPExtensions, StreamWriterCreatesOrEmptiesItsFileAndFailuresReachTheCaller) {
    // The process id in the name keeps runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zorvik-uwp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "config.txt";
    {
        auto w = UWPExtensions::CreateStreamWriter(path.string());
        w << "a long first version of the file\n";
    }
    {
        auto w = UWPExtensions::CreateStreamWriter(path.string());
        w << "Fade Time=" << 1.5 << "\n" << "Enable Debugging=" << "False" << "\n";
        w.close();
    }
    EXPECT_EQ(ReadAll(path), "Fade Time=1.5\nEnable Debugging=False\n") << "emptied, then written as it stands";

    // Kept as a string outside the try block because the handler searches the error message for
    // this exact path.
    const auto missing = (dir / "no-such-folder" / "config.txt").string();
    try {
        UWPExtensions::CreateStreamWriter(missing);
        // Reached only when nothing was thrown; without it a silent success would pass.
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // Removed before the fatal assertion below, which would return from the test and leave the
    // folder behind.
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "a Linux device that refuses every write";
    // Opening the device succeeds, and only writing to it fails. The 65536 characters may fail
    // while being streamed or not until the flush, depending on buffering, so both steps sit
    // inside the expectation.
    auto full = UWPExtensions::CreateStreamWriter("/dev/full");
    EXPECT_THROW(
        {
            full << std::string(1 << 16, 'x');
            full.flush();
        },
        std::ios_base::failure)
        << "a write the device refuses";
}

}  // namespace
