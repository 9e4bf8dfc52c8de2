#include <gtest/gtest.h>

#include "library/ContentLibrary.h"
#include "library/records/LibraryFile.h"
#include "library/records/PackageFile.h"
#include "library/PostUpload.h"
#include "platform/engine/GameObject.h"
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
    auto& hooks = PostUpload::GetHooks();
    hooks.callDelegate = [&](const std::string& id) { seen.push_back("delegate " + id); };
    auto note = [](const char* term) { return "note " + LocalString::Get(term).value_or(term); };
    struct Case {
        PostUploadAction action;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {PostUploadAction::NO_ACTION, {}},
        {PostUploadAction::CALL_DELEGATE, {"delegate file0000001"}},
        {PostUploadAction::GROUP_PICTURE, {note("Menu_AddedToTimeline")}},
        {PostUploadAction::NOTIFY_ORBIQ_UPLOADED, {note("Notifications_Uploaded_Orbiq")}},
    };
    for (const auto& c : cases) {
        seen.clear();
        const std::size_t before = ZorvikTest::NotificationDriver::Shown().size();
        PostUpload::OnPostUpload(c.action, "file0000001", std::nullopt);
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

TEST(LibraryFile, MetadataIsReadByTypeWithDefaultsAndGivesTheFileType) {
    LibraryFile f;
    f.metadata = nlohmann::json::parse(
        R"({"mediaType":"image/jpeg","imageType":"stereo","width":4000,"big":9999999999,"shared":true})");
    EXPECT_EQ(f.GetMetadata("width", std::int32_t{0}), 4000);
    EXPECT_EQ(f.GetMetadata("big", std::int32_t{-1}), -1);
    EXPECT_EQ(f.GetMetadata("big", std::int64_t{0}), 9999999999);
    EXPECT_TRUE(f.GetMetadata("shared", false));
    EXPECT_EQ(f.GetMetadata("width", "none"), "none");
    EXPECT_EQ(f.GetFileType(), LibraryFileType::Image);
    EXPECT_EQ(f.GetImageType(), ImageType::Stereo);
    f.metadata = nlohmann::json::parse(R"({"mediaType":"video/mp4"})");
    EXPECT_EQ(f.GetImageType(), ImageType::None);
    PackageFile p;
    EXPECT_EQ(p.GetFileType(), LibraryFileType::Package);
}

TEST(ContentLibrary, FindsFilesByIdAndReportsTheSpaceLeft) {
    ZorvikTest::RuntimeHarness h;
    auto* lib = Engine::GameObject::Create("Library")->AddComponent<ContentLibrary>();
    lib->quotaBytes = 1000;
    lib->usedBytes = 1500;
    EXPECT_EQ(lib->freeSpaceBytes(), -500);
    auto a = std::make_shared<LibraryFile>();
    a->id = "aaaaaaaaaaa";
    auto b = std::make_shared<PackageFile>();
    b->id = "bbbbbbbbbbb";
    lib->SetFiles({a, b});
    EXPECT_EQ(ContentLibrary::instance()->GetLibObjFromID("bbbbbbbbbbb"), b);
    EXPECT_EQ(lib->GetLibObjFromID("ccccccccccc"), nullptr);
    EXPECT_EQ(lib->GetAllFiles().size(), 2u);
}

}  // namespace
