// The seeded fallback of fuzz_recording_file: its seeds (tests/fuzz/seeds/
// fuzz_recording_file) are the writer's recordings, and each cut at every
// length, with bytes replaced, and inputs drawn from a fixed seed, holds the
// readers (RecordingFileFuzzWorld.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "ResourcesDir.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "support/FuzzSeeds.h"
#include "support/RuntimeHarness.h"

namespace {
// Ties the stored seed files to what the writer produces now, then feeds damaged copies of them
// and random input to the recording readers. One test compares the stored files with freshly made
// ones, a disabled one rewrites them, and the last calls Feed, where an empty string is the
// passing answer and other text is the failure to show.
const char* kTarget = "fuzz_recording_file";
std::filesystem::path SeedFolder() {
    return std::filesystem::path(ZORVIK_RESOURCES_DIR) / ".." / "tests" / "fuzz" / "seeds" / kTarget;
}
}  // namespace

TEST(RecordingFileSeeds, SeedsAreTheWritersSmallRecordings) {
    ZorvikTest::RuntimeHarness h;
    auto made = RecordingFileFuzz::MakeSeeds(h.dataPath());
    // Sorted by name because the loop below pairs made and stored seeds by index, which matches
    // only while FuzzSeeds lists the files in name order.
    std::sort(made.begin(), made.end());
    const auto seeds = ZorvikTest::FuzzSeeds(kTarget);
    // Must stop the test on a mismatch: the loop runs to the count of made seeds and would read
    // past a shorter stored list.
    ASSERT_EQ(seeds.size(), made.size()) << "regenerate with --gtest_also_run_disabled_tests --gtest_filter=*WriteSeeds";
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].first);
        EXPECT_EQ(seeds[i], made[i].second);
        EXPECT_LT(seeds[i].size(), 4096u);
        EXPECT_NO_THROW(Zorvik::RelayRecord::ReadRecording(seeds[i]));
    }
}

// Writes the seeds into the source tree (run by hand when the writer changes).
TEST(RecordingFileSeeds, DISABLED_WriteSeeds) {
    ZorvikTest::RuntimeHarness h;
    std::filesystem::create_directories(SeedFolder());
    for (const auto& [name, bytes] : RecordingFileFuzz::MakeSeeds(h.dataPath())) {
        std::ofstream out(SeedFolder() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST(RecordingFileSeeds, CutAlteredAndDrawnFilesHoldTheReaders) {
    RecordingFileFuzz::World world("recording-file-seeds");
    const auto seeds = ZorvikTest::FuzzSeeds(kTarget);
    ASSERT_GE(seeds.size(), 5u);
    for (const auto& seed : seeds) {
        // Runs up to the size itself, so a seed of n bytes gives n + 1 inputs, from the empty file
        // to the untouched seed.
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            ASSERT_EQ(world.Feed(std::span<const std::uint8_t>(seed.data(), cut)), "") << "seed cut at " << cut;
        for (std::size_t i = 0; i < seed.size(); i += 5)
            for (std::uint8_t b : {0x00, 0x7F, 0x80, 0xFF}) {
                auto altered = seed;
                altered[i] = b;
                ASSERT_EQ(world.Feed(altered), "") << "seed byte " << i << " set to " << int(b);
            }
    }
    // The C++ standard fixes the mt19937 sequence, so with the same seeds a failing input number
    // stands for the same bytes on a rerun.
    std::mt19937 random(91);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> input;
        if (i % 2 == 0) {
            input = seeds[static_cast<std::size_t>(i) % seeds.size()];
            for (int k = 0; k < 4; ++k) input[random() % input.size()] = static_cast<std::uint8_t>(random());
        } else {
            input.resize(random() % 1200);
            for (auto& b : input) b = static_cast<std::uint8_t>(random());
        }
        ASSERT_EQ(world.Feed(input), "") << "drawn input " << i;
    }
}
