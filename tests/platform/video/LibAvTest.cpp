// The video libraries' loader: the process's table from the sonames the
// headers name, and what one load attempt gives when a library is missing or
// lacks a function; an attempt is made once, and its outcome kept.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/LibAv.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::LibAv;

constexpr const char* kPrefix = "video libraries could not be loaded: ";

// The file the process's table took a library's function from.
std::string FileOf(const void* function) {
    Dl_info info{};
    if (!dladdr(function, &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

TEST(LibAv, TheProcessTableComesFromTheLibrariesTheHeadersName) {
    std::string error;
    const LibAv* av = LibAv::Get(error);
    ASSERT_NE(av, nullptr) << error;
    EXPECT_EQ(LibAv::Get(error), av) << "one table for the process";
    // Each function from its own library, as the list says.
    const std::vector<std::pair<const void*, LibAv::Library>> samples = {
        {reinterpret_cast<const void*>(av->avformat_open_input), LibAv::Format},
        {reinterpret_cast<const void*>(av->avcodec_open2), LibAv::Codec},
        {reinterpret_cast<const void*>(av->av_frame_alloc), LibAv::Util},
        {reinterpret_cast<const void*>(av->sws_scale), LibAv::Scale},
        {reinterpret_cast<const void*>(av->swr_convert), LibAv::Resample},
    };
    for (const auto& [function, library] : samples) {
        const std::string soname = LibAv::CompiledSonames()[library];
        EXPECT_NE(FileOf(function).find("/" + soname), std::string::npos) << FileOf(function) << " for " << soname;
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av->av_strerror(AVERROR_EOF, text, sizeof text), 0);
    EXPECT_STREQ(text, "End of file");
}

TEST(LibAv, AFailedLoadNamesWhatIsMissingAndGivesNoTable) {
    const LibAv::Sonames real = LibAv::CompiledSonames();
    auto with = [&](LibAv::Library library, std::string soname) {
        LibAv::Sonames s = real;
        s[library] = std::move(soname);
        return s;
    };
    struct Case {
        const char* what;
        LibAv::Sonames sonames;
        std::string reason;  // in the message
    };
    const std::vector<Case> cases = {
        {"a library missing", with(LibAv::Scale, "libswscale.so.999"), "libswscale.so.999: cannot open shared object file"},
        {"the first library missing", with(LibAv::Format, "libavformat.so.999"), "libavformat.so.999"},
        {"libraries without the functions",
         {"libc.so.6", "libc.so.6", "libc.so.6", "libc.so.6", "libc.so.6"},
         "undefined symbol: avformat_open_input"},
        // A function is looked up in its own library only.
        {"two libraries swapped", [&] {
             LibAv::Sonames s = real;
             std::swap(s[LibAv::Format], s[LibAv::Codec]);
             return s;
         }(),
         "undefined symbol: avformat_open_input"},
        {"the resampler's place taken by the scaler", with(LibAv::Resample, real[LibAv::Scale]),
         "undefined symbol: swr_alloc_set_opts2"},
    };
    for (const auto& c : cases) {
        LibAv::Loader loader(c.sonames);
        std::string error;
        EXPECT_EQ(loader.Get(error), nullptr) << c.what;
        EXPECT_EQ(error.rfind(kPrefix, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LibAv, ALoaderTriesOnceAndKeepsItsOutcome) {
    ZorvikTest::RuntimeHarness h;
    std::string error;
    const LibAv* real = LibAv::Get(error);
    ASSERT_NE(real, nullptr) << error;
    const std::string file = FileOf(reinterpret_cast<const void*>(real->avformat_open_input));
    ASSERT_FALSE(file.empty());

    // A path that names no library yet (a name with a slash is opened as a path).
    LibAv::Sonames sonames = LibAv::CompiledSonames();
    const auto later = h.dataPath() / "later" / sonames[LibAv::Format];
    sonames[LibAv::Format] = later.string();
    LibAv::Loader loader(sonames);
    std::string first;
    ASSERT_EQ(loader.Get(first), nullptr);
    EXPECT_EQ(first.rfind(kPrefix, 0), 0u) << first;

    // The library appears there; the loader does not try again.
    std::filesystem::create_directories(later.parent_path());
    std::filesystem::create_symlink(file, later);
    std::string second;
    EXPECT_EQ(loader.Get(second), nullptr);
    EXPECT_EQ(second, first);
    // Whereas a new attempt with the same list finds it.
    LibAv::Loader fresh(sonames);
    std::string none;
    const LibAv* table = fresh.Get(none);
    ASSERT_NE(table, nullptr) << none;
    EXPECT_EQ(table->avformat_open_input, real->avformat_open_input) << "the library already loaded, opened again";
    std::string still;
    EXPECT_EQ(fresh.Get(still), table);
}

}  // namespace
