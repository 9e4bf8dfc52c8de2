/*
 * Checks a pipe that hands blocks of bytes from a writer to a reader, in order and across threads.
 * A read returns what is left of the current block at most, waits when there is none, and gives up
 * with 0 bytes after a timeout.
 */
#include <gtest/gtest.h>

#include <thread>

#include "filecache/StreamingDownloader.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::StreamingDownloader;

TEST(StreamingDownloader, AReadTakesFromOneBlockOnlyAndBlocksComeInOrder) {
    ZorvikTest::RuntimeHarness h;
    StreamingDownloader pipe;
    const std::uint8_t a[] = {9, 1, 2, 3};
    const std::uint8_t b[] = {4, 5, 6, 7, 8};
    // Offset 1 skips the 9, so the first block is 1, 2, 3.
    pipe.Write(a, 1, 3);
    pipe.Write(b, 0, 5);
    std::uint8_t out[12] = {};
    // Ten bytes are asked for, but the read stops at the block's end although the second block is
    // already there.
    EXPECT_EQ(pipe.Read(out, 2, 10), 3u);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(pipe.Read(out, 0, 2), 2u);   // part of the second block
    EXPECT_EQ(pipe.Read(out, 2, 10), 3u);  // and its rest
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[4], 8);
    EXPECT_THROW(pipe.Seek(0, 0), std::logic_error);
    EXPECT_FALSE(pipe.CanSeek());
}

TEST(StreamingDownloader, AReaderWaitsForAWriterOnAnotherThreadAndTimesOutWithoutOne) {
    ZorvikTest::RuntimeHarness h;
    StreamingDownloader pipe;
    std::uint8_t out[4] = {};
    std::size_t got = 0;
    // Whichever thread comes first, the result is the same: the read finds the block or waits for
    // it.
    std::thread reader([&] { got = pipe.Read(out, 0, 4); });
    const std::uint8_t data[] = {42, 43};
    pipe.Write(data, 0, 2);
    reader.join();
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(out[1], 43);

    // Nobody writes to this one, so the read can end only by its timeout.
    StreamingDownloader idle(1);
    EXPECT_EQ(idle.Read(out, 0, 4), 0u);
    h.ExpectLogged("Timeout reading from stream");
}

}  // namespace
