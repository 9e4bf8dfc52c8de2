#include "backend/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "backend/ServerTime.h"
#include "filecache/PipelineFixture.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "foundation/TextureLoader.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/native/NativeImageCodec.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::Account;
using Zorvik::ObjectSync;
using Zorvik::Profile;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInProfiles;

// Keeps the ready flag of each Profile::Updated in order of arrival, so a test can check both how
// many events came and what they said.
struct Updates {
    std::vector<bool> ready;
    void On(const void*, Profile::Updated& e) { ready.push_back(e.ready); }
};

// Nothing published and a published object without a value both come out as nullopt, so
// EXPECT_FALSE(LoadedValue()) covers either state. When a profile is held, the value is the
// account id it belongs to.
std::optional<std::string> LoadedValue() {
    auto v = ObjectSync::Get<Profile::Loaded>();
    return v ? v->value() : std::nullopt;
}
std::optional<std::string> NameValue() {
    auto v = ObjectSync::Get<Profile::Name>();
    return v ? v->value() : std::nullopt;
}

class ProfileTest : public ::testing::Test {
protected:
    // The account id is dereferenced only after the server reports ready; if that never happens,
    // the ASSERT leaves SetUp before the dereference.
    void SetUp() override {
        backend.Start();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *app.backend.account->id;
        path = "/user/" + id + "/profile";
    }
    StandInProfiles& profiles() { return backend.Area<StandInProfiles>(); }

    // Members are destroyed in reverse order, so the app's objects and the harness are gone before
    // the backend they talk to.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string id, path;
};

TEST_F(ProfileTest, TheDocumentIsHeldPublishedAndRefreshedEvery30Seconds) {
    Updates updates;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&updates, &Updates::On));
    EXPECT_EQ(app.backend.documents->Find(path)->syncIntervalSecs, 30);
    EXPECT_FALSE(LoadedValue());
    EXPECT_FALSE(app.profile->IsReady());

    profiles().SetProfile(id, {{"name", "Ann"}, {"publishedVisibility", "PRIVATE"}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    EXPECT_EQ(NameValue(), "Ann");
    EXPECT_EQ(app.profile->GetAccountID(), id);
    EXPECT_EQ(app.profile->publishedVisibility(), Zorvik::LibraryFileVisibility::PRIVATE);
    // The document arrived, so one Updated was raised, but it has no "completed" member and the
    // event says not ready.
    ASSERT_EQ(updates.ready, std::vector<bool>{false}) << "no \"completed\" yet";
    EXPECT_FALSE(app.profile->IsReady());
    // Called for its effect, not its result: IsReady is false before this call and true after it.
    app.profile->GetCompleted();
    EXPECT_TRUE(app.profile->IsReady());
    h.ExpectLogged("Profile: {\"name\":\"Ann\",\"publishedVisibility\":\"PRIVATE\"}");

    // Asked again only once 30 s have passed since the last copy.
    const std::size_t first = backend.Count("GET", path);
    PumpSeconds(h, 29);
    EXPECT_EQ(backend.Count("GET", path), first);
    PumpSeconds(h, 3);
    EXPECT_EQ(backend.Count("GET", path), first + 1);
    profiles().SetProfile(id, {{"name", "Bea"}, {"completed", json::object()}});
    // The previous fetch fell between 29 and 32 s, so the next is due between 59 and 62 s. The
    // pumps add up to 64 s here, which leaves room for exactly one more.
    PumpSeconds(h, 32);
    EXPECT_EQ(backend.Count("GET", path), first + 2);
    EXPECT_EQ(NameValue(), "Bea");
    // Two entries after at least three fetches, so a fetch does not raise an Updated by itself. An
    // empty "completed" object is enough for ready to be true.
    EXPECT_EQ(updates.ready, (std::vector<bool>{false, true}));
    // The handler points at the local variable updates, so it has to be taken off before the test
    // returns.
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&updates, &Updates::On));
}

TEST_F(ProfileTest, ANewAccountIdLetsGoOfTheOldDocumentAndNoneHoldsNothing) {
    profiles().SetProfile(id, {{"name", "Ann"}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));

    // A null pointer means no account: subscription, published values and held JSON are all
    // expected to be gone right after the call, without pumping a frame.
    ObjectSync::Publish(std::shared_ptr<Account::ID>());
    EXPECT_FALSE(app.backend.documents->IsSubscribed(path));
    EXPECT_FALSE(LoadedValue());
    EXPECT_FALSE(NameValue());
    EXPECT_TRUE(app.backend.documents->SubscribedPaths().empty());
    EXPECT_EQ(app.profile->GetJSON(), "{}");
    EXPECT_FALSE(app.profile->GetAccountID());

    const std::string other = "OTHER123";
    ObjectSync::Publish(std::make_shared<Account::ID>(other));
    // Comparing the whole list also proves that the old account's path did not come back with the
    // new one.
    EXPECT_EQ(app.backend.documents->SubscribedPaths(), std::vector<std::string>{"/user/" + other + "/profile"});
    EXPECT_EQ(app.backend.documents->Find("/user/" + other + "/profile")->syncIntervalSecs, 30);
}

TEST_F(ProfileTest, LocalChangesApplyAtOnceAndQueueTheirRows) {
    profiles().SetProfile(id, {{"name", "Ann"}, {"options", {{"SelectSpeed", "TURBO"}}}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    Profile& p = *app.profile;

    // SetCompleted and RemoveCompleted return whether they changed anything. Of the four calls
    // here two return true, and just those two appear below as a "cm" and a "cr" row.
    EXPECT_FALSE(p.RemoveCompleted("intro")) << "not set";
    EXPECT_TRUE(p.SetCompleted("intro"));
    EXPECT_TRUE(p.HasCompleted("intro"));
    EXPECT_FALSE(p.SetCompleted("intro"));
    EXPECT_TRUE(p.RemoveCompleted("intro"));
    EXPECT_FALSE(p.HasCompleted("intro"));

    // The accented letters are spelled as UTF-8 bytes to show that the encoding works on bytes: 16
    // ASCII bytes and 5 for the last word make 21, which is 28 base64 characters without padding.
    // The getter decodes it again, while the JSON and the queued row hold the encoded form.
    const std::string definition = "head:round;hair:\xC3\xA9t\xC3\xA9";
    p.SetAvatar2Spec(definition);
    EXPECT_EQ(p.avatar2Spec(), definition);
    EXPECT_EQ(json::parse(p.GetJSON())["avatar2Spec"], "aGVhZDpyb3VuZDtoYWlyOsOpdMOp");

    // An unknown stored name gives the default; a set member reads back.
    EXPECT_EQ(p.GetOption(Zorvik::SystemOptions::SelectSpeed, Zorvik::SelectSpeed::NORMAL), Zorvik::SelectSpeed::NORMAL);
    // Both option changes end in a single "so" row, which carries the whole options object and not
    // one row per option. FAST also replaces the unknown stored name.
    p.SetOption(Zorvik::SystemOptions::SelectSpeed, Zorvik::SelectSpeed::FAST);
    p.SetOption(Zorvik::SystemOptions::MenuFollow, true);
    EXPECT_EQ(p.GetOption(Zorvik::SystemOptions::SelectSpeed, Zorvik::SelectSpeed::NORMAL), Zorvik::SelectSpeed::FAST);
    EXPECT_TRUE(p.GetOption("MenuFollow", false));
    EXPECT_EQ(p.GetOption("missing", "dflt"), "dflt");

    // The coordinates are fractions that a float holds exactly, so they print as the same short
    // digits in the row's JSON.
    p.AddGroupPicture(1700000000, "group-file", "exp-1", {{"AAAA0001", "Ann", 0.25f, 0.5f}, {"BBBB0002", "Bo", 0.75f, 0.5f}});
    p.SetPublicKey({{"n", "abc"}});
    std::vector<std::string> rows;
    // rowsStart is inclusive and rowsEnd exclusive. A row that cannot be read becomes "null" and
    // fails the comparison instead of being skipped. The JSON library sorts object keys, so the
    // dumps can be compared as text.
    for (int i = app.pending->rowsStart; i < app.pending->rowsEnd; ++i)
        rows.push_back(app.pending->GetRow(i).value_or(json()).dump());
    EXPECT_EQ(rows, (std::vector<std::string>{
                        R"({"id":"intro","type":"cm"})",
                        R"({"id":"intro","type":"cr"})",
                        R"({"avatar2Spec":"aGVhZDpyb3VuZDtoYWlyOsOpdMOp","type":"a2"})",
                        R"({"options":{"MenuFollow":true,"SelectSpeed":"FAST"},"type":"so"})",
                        R"({"experienceID":"exp-1","fileID":"group-file","timeTaken":1700000000,"type":"gp","users":[{"id":"AAAA0001","name":"Ann","x":0.25,"y":0.5},{"id":"BBBB0002","name":"Bo","x":0.75,"y":0.5}]})",
                        R"({"key":{"n":"abc"},"type":"pk"})",
                    }));
    EXPECT_FALSE(json::parse(p.GetJSON()).contains("publicKey")) << "the held profile keeps no key";
}

// A copy of the document fetched before a change reached the backend (no
// account sync here, so the rows stay queued) must not undo the change.
TEST_F(ProfileTest, ACopyOlderThanAFlagChangeKeepsTheChangeUntilACopyShowsIt) {
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"gone", true}}}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    Profile& p = *app.profile;
    ASSERT_TRUE(p.SetCompleted("intro"));
    ASSERT_TRUE(p.RemoveCompleted("gone"));

    const std::size_t first = backend.Count("GET", path);
    PumpSeconds(h, 32);
    // Proves that the old copy was really asked for again; without it the flag checks below would
    // pass even if nothing had been fetched. "old" is the control, a flag no local change touches.
    ASSERT_EQ(backend.Count("GET", path), first + 1);
    EXPECT_TRUE(p.HasCompleted("intro"));
    EXPECT_FALSE(p.HasCompleted("gone"));
    EXPECT_TRUE(p.HasCompleted("old"));

    // Once a copy shows both changes, later copies hold as they come.
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"intro", true}}}});
    PumpSeconds(h, 32);
    EXPECT_TRUE(p.HasCompleted("intro"));
    // The same flags as in the first document, which were overruled earlier. They win now because
    // the copy in between showed both changes and so ended their hold.
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"gone", true}}}});
    PumpSeconds(h, 32);
    EXPECT_FALSE(p.HasCompleted("intro"));
    EXPECT_TRUE(p.HasCompleted("gone"));
}

// The next start of the app (the account published again) reads the stored
// copy, older than the flag changes still queued from the run before.
TEST_F(ProfileTest, FlagChangesQueuedByAnEarlierRunHoldOverTheCopyAtTheNextStart) {
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"gone", true}}}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    Profile& p = *app.profile;
    ASSERT_TRUE(p.SetCompleted("intro"));
    ASSERT_TRUE(p.RemoveCompleted("gone"));

    // Letting go of the account first empties Loaded, so the wait below can only be met by a new
    // load, not by the value left from the first one.
    ObjectSync::Publish(std::shared_ptr<Account::ID>());
    ObjectSync::Publish(std::make_shared<Account::ID>(id));
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    EXPECT_TRUE(p.HasCompleted("intro"));
    EXPECT_FALSE(p.HasCompleted("gone"));
    EXPECT_TRUE(p.HasCompleted("old"));

    // Once a copy shows the changes, it holds as it comes.
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"intro", true}}}});
    PumpSeconds(h, 32);
    profiles().SetProfile(id, {{"name", "Ann"}, {"completed", {{"old", true}, {"gone", true}}}});
    PumpSeconds(h, 32);
    EXPECT_FALSE(p.HasCompleted("intro"));
    EXPECT_TRUE(p.HasCompleted("gone"));
}

TEST_F(ProfileTest, AHeldPictureIsKeptWhileTheDocumentNamesItAndDroppedWhenItChanges) {
    profiles().SetProfile(id, {{"name", "Ann"}});
    ASSERT_TRUE(PumpUntil(h, [&] { return LoadedValue() == id; }, 200));
    h.ExpectLogged("No profile picture");

    auto texture = std::make_shared<Engine::Texture2D>(4, 4);
    app.profile->SetPicture("selfie-0000001", texture);
    h.ExpectLogged("Picture: selfie-0000001");
    EXPECT_EQ(app.pending->GetHead(), json::parse(R"({"fileID":"selfie-0000001","type":"sp"})"));
    // Clears the earlier lines so that the ExpectNotLogged below speaks only of the refetch.
    h.ClearLog();
    profiles().SetProfile(id, {{"name", "Ann"}, {"picture", "selfie-0000001"}});
    PumpSeconds(h, 32);
    ASSERT_EQ(app.profile->profilePicture(), "selfie-0000001");
    // Compares the pointers: the very texture given to SetPicture is still held, not an equal one
    // loaded again.
    EXPECT_EQ(app.profile->profilePictureTexture, texture);
    h.ExpectNotLogged("Loading profile picture");

    profiles().SetProfile(id, {{"name", "Ann"}, {"picture", "selfie-0000002"}});
    PumpSeconds(h, 32);
    ASSERT_EQ(app.profile->profilePicture(), "selfie-0000002");
    // The old image goes as soon as the document names another id, before the new one has loaded,
    // so it is never held under the wrong id.
    EXPECT_FALSE(app.profile->profilePictureTexture);
    EXPECT_FALSE(app.profile->profilePictureLoaded);
    h.ExpectLogged("Loading profile picture");
}

TEST_F(ProfileTest, AnArrivingDocumentTellsTheLocalAvatarsClothesThatTheCustomisationIsValid) {
    struct Case {
        const char* name;
        bool avatar, clothes;
    };
    // Gives each case a document with a new name, so the wait cannot be met by the previous case's
    // copy.
    int documents = 0;
    for (const Case& c : {Case{"no local avatar", false, false}, Case{"an avatar with clothes", true, true},
                          Case{"an avatar without clothes", true, false}}) {
        SCOPED_TRACE(c.name);
        h.ClearLog();
        Engine::GameObject* avatar = nullptr;
        Zorvik::ChangeClothes* clothes = nullptr;
        if (c.avatar) {
            avatar = Engine::GameObject::Create("LocalAvatar");
            Zorvik::NetBehaviourAvatar::SetLocalInstance(avatar->AddComponent<Zorvik::NetBehaviourAvatar>());
            // The clothes sit on a child of the avatar, so finding them takes a search below the
            // avatar's own object.
            if (c.clothes)
                clothes = Engine::GameObject::Create("Body", avatar->transform())->AddComponent<Zorvik::ChangeClothes>();
        }
        profiles().SetProfile(id, {{"name", "Ann " + std::to_string(++documents)}});
        ASSERT_TRUE(PumpUntil(h, [&] { return NameValue() == "Ann " + std::to_string(documents); }, 60 * 60));
        if (clothes) {
            EXPECT_TRUE(clothes->m_hasValidCustomisation);
        }
        // Having no local avatar is normal and logs nothing; only an avatar without clothes gives
        // the error, and just once.
        EXPECT_EQ(h.LogCount("Can't find ChangeClothes! :(", Engine::LogType::Error), c.avatar && !c.clothes ? 1 : 0);
        // The static local instance is cleared before its object is destroyed, so it never points
        // at a dead avatar in the next case.
        Zorvik::NetBehaviourAvatar::SetLocalInstance(nullptr);
        if (avatar) Engine::Object::DestroyImmediate(avatar);
    }
}

TEST(ProfilePicture, ThePictureTheDocumentNamesComesFromTheFileCacheAsATexture) {
    BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    CacheTest::CacheApp cache;
    cache.Start(backend.URL(), true);
    cache.cacheObject->AddComponent<Zorvik::TextureLoader>();
    cache.backend.object->AddComponent<Zorvik::ProfilePending>();
    auto* profile = cache.backend.object->AddComponent<Profile>();
    ASSERT_TRUE(PumpUntil(h, [&] { return cache.Ready(); }, 3000));
    const std::string id = *cache.backend.account->id;

    // A plain image of 24 by 16 pixels with 3 bytes each, 72 bytes to a row. The sides differ, so
    // swapped dimensions would show in the checks below.
    std::vector<std::uint8_t> rgb(24 * 16 * 3, 200), jpeg;
    ASSERT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), 24, 16, 24 * 3, 90, jpeg));
    backend.Area<ZorvikTest::StandInFiles>().AddFile("selfie-0000003", std::string(jpeg.begin(), jpeg.end()));
    backend.Area<StandInProfiles>().SetProfile(id, {{"picture", "selfie-0000003"}});
    ASSERT_TRUE(PumpUntil(h, [&] { return profile->profilePictureTexture != nullptr; }, 60 * 60, 0.05));
    EXPECT_EQ(profile->profilePictureTexture->width(), 24);
    EXPECT_EQ(profile->profilePictureTexture->height(), 16);
    EXPECT_EQ(profile->profilePictureLoaded, "selfie-0000003");
    h.ExpectLogged("Loading profile picture");
    h.ExpectNoErrors();
}

TEST(ProfileBeforeAnyAccount, ReadsDefaultsAndOnlyQueues) {
    ZorvikTest::RuntimeHarness h;
    auto* object = Engine::GameObject::Create("P");
    object->AddComponent<Zorvik::Database>();
    auto* pending = object->AddComponent<Zorvik::ProfilePending>();
    auto* p = object->AddComponent<Profile>();
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Database::OpenNow(); }));
    EXPECT_FALSE(p->loaded());
    EXPECT_FALSE(p->HasCompleted("x"));
    EXPECT_EQ(p->birthday(), 0);
    EXPECT_EQ(p->avatar2Spec(), "");
    EXPECT_EQ(p->publishedVisibility(), Zorvik::LibraryFileVisibility::FRIENDS);
    // Without a loaded document the change still counts as one and is queued. Together with
    // SetName that makes two rows, yet profileName stays empty because there is no held profile to
    // write the name to.
    EXPECT_TRUE(p->SetCompleted("x"));
    p->SetName("N");
    EXPECT_EQ(pending->rowsEnd - pending->rowsStart, 2);
    EXPECT_FALSE(p->profileName());
}

}  // namespace
