/*
 * Checks the order, scoring and identity rules of DownloadQueue with bare items that carry only a
 * fileID. The scorer is handed in with each call, so the tests can count its calls or make it
 * throw. Items are shared pointers, and the comparisons are by pointer, which lets two items of
 * one file be told apart.
 */
#include "filecache/DownloadQueue.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Zorvik::DownloadQueue;

DownloadQueue::Item Item(const std::string& id) {
    auto item = std::make_shared<Zorvik::FileCacheLoadItem>();
    item->fileID = id;
    return item;
}

TEST(DownloadQueueTest, ScoresOncePerFileAndKeepsArrivalOrderForTies) {
    DownloadQueue q("slowDL");
    auto a1 = Item("a"), b = Item("b"), a2 = Item("a"), c = Item("c");
    for (const auto& i : {a1, b, a2, c}) q.Add(i);
    const std::map<std::string, int> scores = {{"a", 5}, {"b", 9}, {"c", 9}};
    std::map<std::string, int> calls;
    auto scorer = [&](const DownloadQueue::Item& i) {
        // Both a1 and a2 have fileID a, so a count of 1 shows that the score is reused for the
        // second item.
        ++calls[i->fileID];
        return scores.at(i->fileID);
    };
    EXPECT_EQ(q.GetHighestPriority(scorer), b);  // first of the two nines
    EXPECT_EQ(calls["a"], 1);
    EXPECT_EQ(q.size(), 4u);
    q.Sort(scorer);
    const auto items = q.Items();
    // Scores in arrival order are 5, 9, 5, 9; sorting downwards without disturbing ties gives b,
    // c, a1, a2.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], b);
    EXPECT_EQ(items[1], c);
    EXPECT_EQ(items[2], a1);  // the earlier item of one file comes first
    EXPECT_EQ(items[3], a2);
}

TEST(DownloadQueueTest, SingleItemIsReturnedWithoutScoring) {
    DownloadQueue q("info");
    auto a = Item("a");
    q.Add(a);
    // With one item there is nothing to compare, so a scorer that throws must not be reached.
    EXPECT_EQ(q.GetHighestPriority([](const DownloadQueue::Item&) -> int { throw std::logic_error("scored"); }), a);
}

TEST(DownloadQueueTest, RemoveIsByIdentityAndEmptyQueuesGiveNothing) {
    DownloadQueue q("fastDL");
    EXPECT_EQ(q.PopHead(), nullptr);
    EXPECT_EQ(q.PeekHead(), nullptr);
    EXPECT_EQ(q.GetHighestPriority([](const DownloadQueue::Item&) { return 0; }), nullptr);
    auto a1 = Item("a"), a2 = Item("a");
    q.Add(a1);
    q.Add(a2);
    q.Remove(Item("a"));  // an equal but different item
    EXPECT_EQ(q.size(), 2u);
    q.Remove(a2);
    EXPECT_EQ(q.PeekHead(), a1);
    EXPECT_TRUE(q.IsQueued("a"));
    EXPECT_FALSE(q.IsQueued("b"));
    EXPECT_TRUE(q.Any([](const DownloadQueue::Item& i) { return i->fileID == "a"; }));
    EXPECT_EQ(q.PopHead(), a1);
    EXPECT_TRUE(q.empty());
}

}  // namespace
