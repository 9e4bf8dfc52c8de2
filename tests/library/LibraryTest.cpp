/*
 * Checks what happens after an upload and how a group picture's details survive storage. The
 * action cases run one after another against a single harness and one recording vector, so each
 * compares only what its own call added: log lines and notifications by difference, delegate calls
 * after a clear. The storage case writes a filled record to JSON and back, then feeds malformed
 * input to see which defaults stand in.
 */
#include <gtest/gtest.h>

#include "library/ContentLibrary.h"
#include "library/records/LibraryFile.h"
#include "library/PostUpload.h"
#include "foundation/LocalString.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

TEST(PostUpload, EachActionDoesItsOneThingAndAnUnknownOneIsRefused) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { ZorvikTest::NotificationDriver::Add(); });
    ZorvikTest::NotificationDriver::Resume();
    std::vector<std::string> seen;
    // This has to come before SetCallbackDelegate, since the refusal is only seen while no
    // delegate is set.
    EXPECT_THROW(PostUpload::OnPostUpload(PostUploadAction::CALL_DELEGATE, "file0000001", std::nullopt),
                 std::logic_error)
        << "no delegate set";
    PostUpload::SetCallbackDelegate([&] { seen.push_back("delegate"); });
    auto note = [](const char* term) { return "note " + LocalString::Get(term).value_or(term); };
    struct Case {
        PostUploadAction action;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {PostUploadAction::NO_ACTION, {}},
        {PostUploadAction::CALL_DELEGATE, {"delegate"}},
        {PostUploadAction::GROUP_PICTURE, {note("Menu_AddedToTimeline")}},
        {PostUploadAction::NOTIFY_ORBIQ_UPLOADED, {note("Notifications_Uploaded_Orbiq")}},
    };
    for (const auto& c : cases) {
        seen.clear();
        // Shown() keeps growing over the loop, so the count taken here marks where this action's
        // notifications begin.
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        const int tagged = h.LogCount("Tagging group picture");
        PostUpload::OnPostUpload(c.action, "file0000001", std::nullopt);
        EXPECT_EQ(h.LogCount("Tagging group picture") - tagged, c.action == PostUploadAction::GROUP_PICTURE ? 1 : 0);
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        for (std::size_t i = before; i < shown.size(); ++i) seen.push_back("note " + shown[i]);
        EXPECT_EQ(seen, c.expected) << static_cast<int>(c.action);
    }
    EXPECT_THROW(PostUpload::OnPostUpload(static_cast<PostUploadAction>(7), "file0000001", std::nullopt),
                 std::invalid_argument);
}

TEST(GroupUploadParams, TheStoredFormRoundTripsAndToleratesStrangers) {
    GroupUploadParams p;
    p.timeTaken = 1700000000;
    p.experienceID = "exp1";
    p.users = {{"acc1", "Ann", 0.25f, 0.75f}, {"acc2", "Bo", 1.0f, 0.0f}};
    EXPECT_EQ(GroupUploadParams::FromJSON(p.ToJSON()), p);
    // 99999999999 does not fit 32 bits and a number is no string, so both fields fall back to
    // their defaults; the bare 3 in users still yields an entry, hence a size of two.
    const auto odd = GroupUploadParams::FromJSON(
        nlohmann::json::parse(R"({"timeTaken":99999999999,"experienceID":5,"users":[{"name":"X","x":"no"},3],"z":1})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->timeTaken, 0);
    EXPECT_EQ(odd->experienceID, "");
    ASSERT_EQ(odd->users.size(), 2u);
    EXPECT_EQ(odd->users[0].name, "X");
    EXPECT_EQ(odd->users[0].x, 0.0f);
    EXPECT_FALSE(GroupUploadParams::FromJSON(nlohmann::json::array()));
}

}  // namespace
