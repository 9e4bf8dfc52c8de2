// Pictures shown to a session, between signed-in apps on a relay on loopback
// and the backend stand-in: Ada hosts the lounge and puts her uploaded
// picture on its 2D screen; Bea and Cal join her. Each member sees it only
// after accepting Ada's shared content, through the gallery's synchronised
// record, and only Ada's record counts. The 360 gallery is shown by one app
// in a lounge that carries it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "audio/ZorvikMixer.h"
#include "foundation/BackgroundTasks.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCache.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/galleries/GalleryUI_360.h"
#include "library/galleries/GeoGallerySkyboxSwitcher.h"
#include "library/galleries/VuzIvorada360Object.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "net/objects/NetAutoObject.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/net/UdpSocket.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "standin/StandInFiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "support/DialogAnswers.h"
#include "support/PictureFiles.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikLoopback::ExperienceResources;
using ZorvikTest::SessionApp;

namespace {

// Runs whole apps side by side on one relay and one backend, and follows a picture from the host's
// request to the material on a member's screen. Show sends the parameters inside the host's app,
// its gallery publishes the picture record, and a member who accepts the disclaimer fetches the
// file and fades it in. An app's state is read or changed inside its own Do, while Run and RunFor
// let time pass for the apps together. The session tests join the members first and often build on
// a picture that Bea already sees. The 360 tests use a single app with a scene of their own.
constexpr const char* kPicture = "adapicture01";
constexpr const char* kSecond = "adapicture02";
constexpr const char* kThird = "adapicture03";

// Goes through a temporary file because the picture writer takes a path. The process id and the
// size in its name keep test processes that run at the same time from overwriting each other's
// file, and it is deleted once read.
std::string JpegBytes(int width, int height) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvik-gallery-" + std::to_string(::getpid()) + "-" + std::to_string(width) + "x" +
                       std::to_string(height) + ".jpg");
    ZorvikTest::PictureFiles::Jpeg(path, width, height);
    std::ifstream in(path, std::ios::binary);
    // The extra brackets around the first iterator keep this from being parsed as the declaration
    // of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// The file cache with its texture loader, and the sharing disclaimer, as the
// boot places them.
void AddPictureParts() {
    // DontDestroyOnLoad keeps the parts through the scene loads that come with joining and leaving
    // a session.
    auto place = [](const char* part) {
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
    };
    // Placed only when absent, as a second copy is not wanted, and ahead of the file cache.
    if (!BackgroundTasks::exists()) place("System/BackgroundTasks");
    place("System/FileCache");
    auto* disclaimer = Engine::GameObject::Create("ContentLibraryDisclaimer");
    Engine::Object::DontDestroyOnLoad(disclaimer);
    disclaimer->AddComponent<ContentLibraryDisclaimer>();
}

ExperienceLibrary::ParamList PictureParms(const std::string& id, int width, int height, const char* type = "Simple") {
    return {{"ShowImage", id},
            {"Thumbnail", ""},
            {"Width", std::to_string(width)},
            {"Height", std::to_string(height)},
            {"Type", type},
            {"Visibility", "PRIVATE"},
            {"Filename", "view.jpg"}};
}

// What a member's screen shows.
struct Screen {
    std::optional<std::string> showing;
    std::shared_ptr<Engine::Texture> texture;
    Engine::Vector2 scale;
    Engine::Vector2 offset;
    // Marks a screen that could not be read; a fade taken from the material is 0 or more, which is
    // how the sampling loop below tells the two apart.
    float fade = -1;
};

class GalleryAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& AddGalleryApp(const char* name, const std::string& lounge = ExperienceResources::kPictureLounge) {
        ZorvikTest::SessionAppOptions o;
        o.build = [] { AddPictureParts(); };
        // The apps are held by unique_ptr, so the references handed out and the pointers in all
        // stay valid when the vector grows.
        apps.push_back(std::make_unique<SessionApp>(name, std::move(o)));
        SessionApp& m = *apps.back();
        // The lounge must be written before Begin, so that the app finds this scene when it
        // starts.
        m.Resources().Write("scenes/Lounge.json", lounge);
        m.Begin(backend, relay->MasterPort());
        all.push_back(&m);
        return m;
    }
    // An ASSERT in a helper returns from the helper alone, which is why tests call this through
    // ASSERT_NO_FATAL_FAILURE. Without it a failed set-up would go on into the test with null
    // pointers.
    void SetUpSession() {
        a = &AddGalleryApp("Ada");
        b = &AddGalleryApp("Bea");
        c = &AddGalleryApp("Cal");
        ASSERT_TRUE(AllOnline());
        // The members join one after the other, and the second starts once the first has its scene
        // and gallery.
        for (SessionApp* m : {b, c}) {
            ASSERT_NO_FATAL_FAILURE(JoinAccepted(*m, *a));
            ASSERT_TRUE(Run([&] { return InSessionOf(*m, *a) && Settled(*m); })) << m->name << " never settled";
        }
        auto& files = backend.Area<ZorvikTest::StandInFiles>();
        // Stored under Ada's account, as the picture is hers to share.
        files.AddFile(kPicture, JpegBytes(240, 180), "view.jpg", "image/jpeg", a->account);
    }
    // The matching session id alone is not enough: a member counts as joined once the session has
    // also given it a client index, which is negative before that.
    bool InSessionOf(SessionApp& m, const SessionApp& host) {
        return m.Do([&] {
            NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == host.session && m.layer->MyClientIndex() >= 0;
        });
    }
    bool Settled(SessionApp& m) {
        return m.Do([&] {
            // A loaded experience without an enabled gallery does not count, since a picture
            // record or event would find nobody there to take it.
            return !m.library->IsLoading() && Experience::Current() != nullptr &&
                   Engine::Object::FindObjectOfType<GalleryUI_2D>() != nullptr &&
                   Engine::Object::FindObjectOfType<GalleryUI_2D>()->enabled();
        });
    }
    // The pointer belongs to that app's current scene. It has to be fetched again after a scene
    // change, which destroys the gallery.
    static GalleryUI_2D* Gallery(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<GalleryUI_2D>(); });
    }
    // Copies what the left eye's material shows into plain values within one Do, so they belong to
    // the same moment. Without a gallery or a material the defaults stay: nothing showing, no
    // texture, fade -1. The id and the texture are reported separately because the gallery can
    // name a file while it has no picture for it.
    static Screen ScreenOf(SessionApp& m) {
        return m.Do([] {
            Screen s;
            GalleryUI_2D* g = Engine::Object::FindObjectOfType<GalleryUI_2D>();
            if (!g) return s;
            s.showing = g->showingFileID;
            if (!g->displaySurface || !g->displaySurface->screenMaterialLeft) return s;
            const auto& mat = *g->displaySurface->screenMaterialLeft;
            s.texture = mat.GetTexture("_MainTex");
            s.scale = mat.GetTextureScale("_MainTex");
            s.offset = mat.GetTextureOffset("_MainTex");
            s.fade = mat.GetFloat("_Fade").value_or(-1);
            return s;
        });
    }
    static void Show(SessionApp& host, const ExperienceLibrary::ParamList& parms) {
        // Takes the same route as a picture chosen in the app: the parameters go out as an event,
        // and the gallery reacts to it. The 0 is merely a result for Do to hand back.
        host.Do([&] {
            ExperienceLibrary::ExperienceParms e;
            e.m_experienceParams = parms;
            EventHandlers::Send(nullptr, e);
            return 0;
        });
    }
    // All three conditions are needed. The id can be set before the picture has arrived or after
    // it was taken down, and a fade below 1 means that the swap is still running.
    static bool Shows(SessionApp& m, const std::string& id) {
        const Screen s = ScreenOf(m);
        return s.showing == id && s.texture && s.fade == 1.0f;
    }
    // The client disclaimer open on m, or null.
    static DialogBox* ClientDialog(SessionApp& m) {
        return m.Do([] {
            return ZorvikTest::DialogWithText(LocalString::Get(LocalizedStrings::Content_ClientDisclaimer).value_or("?"));
        });
    }
    // Waits for the dialog first, as it opens only after the host's record has travelled to the
    // member.
    void Answer(SessionApp& m, DialogButtons button) {
        ASSERT_TRUE(Run([&] { return ClientDialog(m) != nullptr; })) << m.name << " was never asked";
        ASSERT_TRUE(m.Do([&] { return ZorvikTest::PressDialog(ClientDialog(m), button); }));
    }
    // Requests for the content files so far.
    std::size_t FileRequests() {
        std::size_t n = 0;
        for (const auto& r : backend.Requests())
            if (r.path.rfind("/file/", 0) == 0) ++n;
        return n;
    }
    // The slash behind the id keeps a longer id with the same beginning out of the count. The log
    // covers the whole test, so callers compare a count from before with one from after.
    std::size_t RequestsFor(const std::string& id) {
        std::size_t n = 0;
        for (const auto& r : backend.Requests())
            if (r.path.rfind("/file/" + id + "/", 0) == 0) ++n;
        return n;
    }
    // Ada shows the picture; Bea accepts and sees it.
    void ShowToBea() {
        // Cal also gets the record but gives no answer here, so tests that start from this point
        // can expect his screen to stay empty.
        Show(*a, PictureParms(kPicture, 240, 180));
        ASSERT_TRUE(Run([&] { return Shows(*a, kPicture); }, 600)) << "Ada's own screen";
        ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
        ASSERT_TRUE(Run([&] { return Shows(*b, kPicture); }, 900));
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

}  // namespace

TEST_F(GalleryAppsTest, TheHostsPictureReachesTheMemberWhoAcceptsAfterTheFadeAndNotTheOneWhoDeclines) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession());
    Show(*a, PictureParms(kPicture, 240, 180));
    ASSERT_TRUE(Run([&] { return Shows(*a, kPicture); }, 600));
    // Bea's screen: from the first fade-out to the full picture, one fade
    // each way around the swap.
    ASSERT_TRUE(Run([&] { return ClientDialog(*b) != nullptr && ClientDialog(*c) != nullptr; }));
    // The record has arrived, or there would be no dialog, yet the gallery must not even name the
    // file until Bea has agreed.
    EXPECT_FALSE(ScreenOf(*b).showing) << "nothing loads before the answer";
    ASSERT_TRUE(b->Do([&] { return ZorvikTest::PressDialog(ClientDialog(*b), DialogButtons::accept); }));
    ASSERT_TRUE(c->Do([&] { return ZorvikTest::PressDialog(ClientDialog(*c), DialogButtons::decline); }));
    std::vector<float> fades;
    float fadeAtSwap = -1;
    // The condition doubles as a probe: it is evaluated again and again while the apps run, and
    // the samples it leaves behind describe the whole fade.
    ASSERT_TRUE(Run([&] {
        const Screen s = ScreenOf(*b);
        if (s.fade >= 0 && s.showing) fades.push_back(s.fade);
        // Stores the fade of the first sample that has a texture. The -1 means not seen yet, so
        // later samples can't overwrite it.
        if (s.texture && fadeAtSwap < 0) fadeAtSwap = s.fade;
        return Shows(*b, kPicture);
    }, 900));
    ASSERT_FALSE(fades.empty());
    EXPECT_LT(fadeAtSwap, 0.1f) << "the picture swaps in when the screen has faded out";
    const float lowest = *std::min_element(fades.begin(), fades.end());
    EXPECT_LT(lowest, 0.1f);
    // Two half seconds give about 60 samples; asking for 50 leaves room for frames lost at either
    // end.
    EXPECT_GE(fades.size(), 50u) << "0.5 s out and 0.5 s in at 60 frames a second";
    // The same file, at 4:3 on the 16:9 screen: shrunk sideways and centred.
    const Screen s = ScreenOf(*b);
    EXPECT_EQ(s.showing, std::optional<std::string>(kPicture));
    EXPECT_EQ(s.texture->width(), 240);
    EXPECT_EQ(s.texture->height(), 180);
    // A 16:9 screen is (16/9) / (4/3) = 1.333 times as wide as the picture, the same as 1 / 0.75.
    // The offset (1 − 1.333) / 2 = −0.167 makes the texture coordinates run from −0.167 to 1.167,
    // with equal bars left and right.
    EXPECT_NEAR(s.scale.x, 1.0f / 0.75f, 1e-5);
    EXPECT_NEAR(s.scale.y, 1.0f, 1e-5);
    EXPECT_NEAR(s.offset.x, (1.0f - 1.0f / 0.75f) * 0.5f, 1e-5);
    EXPECT_NEAR(s.offset.y, 0.0f, 1e-5);
    // The ratio is height over width, 180 / 240 = 0.75, and not the other way round.
    EXPECT_NEAR(Gallery(*b)->m_imageData.aspectRatio, 0.75f, 1e-6);

    // Cal declined: nothing shows and nothing is fetched for him.
    RunFor(1.5);
    const Screen cal = ScreenOf(*c);
    EXPECT_FALSE(cal.showing);
    EXPECT_FALSE(cal.texture);
    EXPECT_FALSE(c->Do([] { return FileCache::HasFile(kPicture); }));
    const std::string unsigned_ = "Client " + a->account + " hasn't signed image sharing legal terms.";
    const std::vector<std::string> calSaw = c->h.Messages();
    EXPECT_EQ(std::count(calSaw.begin(), calSaw.end(), unsigned_), 1)
        << "said once, not every frame it is checked";
    EXPECT_EQ(ClientDialog(*c), nullptr) << "asked once in this session";

    // Cal leaves and joins Ada again: a new join asks again, and this time
    // he accepts.
    c->Do([] { return LeaveSession::QuitRemoteSession({}), 0; });
    // Cal has to be out of the session and settled in his own scene before he joins again;
    // otherwise the wait after the join could be met by the old session.
    ASSERT_TRUE(Run([&] { return !InSessionOf(*c, *a) && Settled(*c); })) << "Cal never got home";
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*c, *a));
    ASSERT_TRUE(Run([&] { return InSessionOf(*c, *a) && Settled(*c); }));
    // The earlier refusal is tied to the session he left, so the question comes up again and can
    // be answered differently.
    ASSERT_NO_FATAL_FAILURE(Answer(*c, DialogButtons::accept));
    ASSERT_TRUE(Run([&] { return Shows(*c, kPicture); }, 900));
}

// The start experience as shipped (its boot objects left out, as the app
// has booted already): the host moves the session there and shows a
// picture from the library; the member who accepts sees it on his screen.
TEST_F(GalleryAppsTest, APictureShownInTheShippedLibraryReachesTheMembersScreen) {
    nlohmann::json scene;
    {
        std::ifstream shipped(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json");
        scene = nlohmann::json::parse(shipped);
    }
    auto& objects = scene["objects"];
    // An object without a name reads as "" here and is kept.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const nlohmann::json& o) { return o.value("name", "") == "Boot"; }),
                  objects.end());
    a = &AddGalleryApp("Ada");
    b = &AddGalleryApp("Ben");
    // Both apps get the same trimmed scene, and before the load below asks for it, since each of
    // them reads its own resources.
    for (SessionApp* m : {a, b}) m->Resources().Write("scenes/Library.json", scene.dump());
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
    ASSERT_TRUE(Run([&] { return InSessionOf(*b, *a) && Settled(*b); }));
    backend.Area<ZorvikTest::StandInFiles>().AddFile(kPicture, JpegBytes(240, 180), "view.jpg", "image/jpeg",
                                                     a->account);
    // Only the host loads the experience; Ben's app has to follow through the session.
    ASSERT_TRUE(a->Do([&] { return a->library->Load("Library"); }));
    // The experience id can already be the new one while its gallery is not yet enabled, so
    // Settled is asked as well.
    const auto inLibrary = [&](SessionApp& m) {
        return m.Do([&] {
            return !m.library->IsLoading() && Experience::Current() &&
                   Experience::Current()->experienceID == "Library";
        }) && Settled(m);
    };
    ASSERT_TRUE(Run([&] { return inLibrary(*a) && inLibrary(*b); }, 6000)) << "both in the Library";
    EXPECT_TRUE(b->Do([] {
        GalleryUI_2D* g = Engine::Object::FindObjectOfType<GalleryUI_2D>();
        return g && g->gameObject()->name() == "PictureGallery";
    })) << "the Library's own gallery";
    Show(*a, PictureParms(kPicture, 240, 180));
    ASSERT_TRUE(Run([&] { return Shows(*a, kPicture); }, 600)) << "Ada's own screen";
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    EXPECT_TRUE(Run([&] { return Shows(*b, kPicture); }, 900)) << "Ben's screen";
}

TEST_F(GalleryAppsTest, OnlyTheHostsRecordChangesAScreenAndHostileRecordsLoadNothing) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession());
    ASSERT_NO_FATAL_FAILURE(ShowToBea());
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    // The forged record points at a file that really exists. If a gallery accepted it, the load
    // would succeed and show up in the request count.
    files.AddFile(kSecond, JpegBytes(160, 90), "other.jpg", "image/jpeg", b->account);
    const std::string key =
        NetAutoObject::KeyText("", "Zorvik.GalleryUI_2D", "m_imageData");
    // The record is well formed, with a plain id and a usable aspect, so its sender is the only
    // ground on which a gallery can turn it down.
    const auto forged = [&] {
        NetAutoObject::FieldUpdates msg;
        Wire::ContentDescriptionDialog::ImageData record;
        record.fileID = std::string(kSecond);
        record.width = 160;
        record.height = 90;
        record.aspectRatio = 1.0f;
        msg.nonNullFields.insert_or_assign(NetAutoObject::Key(key), NetValue(record));
        return msg;
    };
    const auto autoOn = [](SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<GalleryUI_2D>()->gameObject()->GetComponent<NetAutoObject>(); });
    };
    const std::size_t before = RequestsFor(kSecond);

    // Bea, a member, publishes a record on the gallery's stream.
    b->Do([&] {
        // Sent on the stream of the gallery's own NetAutoObject, where the host's records arrive
        // as well. Bea is a full member, so membership alone must not be enough.
        RelayNode::Publish(autoOn(*b)->m_streamID, NetValue(forged()), true);
        return 0;
    });
    // A bare socket at the relay, as itself and in Ada's name.
    Engine::UdpSocket socket{AF_INET};
    socket.Bind(Engine::UdpEndpoint::Loopback(0));
    // Three bytes are set and the other thirteen are zero, which gives the socket an id that
    // belongs to none of the three apps.
    const std::array<std::uint8_t, 16> stranger{0xBA, 0xD0, 0x02};
    RelayPackets::ClientInfo info;
    info.clientId = stranger;
    // Introduces the socket to the relay under that id before it sends any data; the short wait
    // below leaves time for this to be taken in.
    socket.SendTo(RelayPackets::BuildClientInfo(info), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
    const auto payload = b->Do([&] {
        MemoryStream m;
        NetSerialize::Serialize(m, NetValue(forged()));
        // The stream's buffer can be longer than what was written to it, so it is cut at the write
        // position.
        return std::vector<std::uint8_t>(m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position()));
    });
    const auto stream = b->Do([&] { return autoOn(*b)->m_streamID->Bytes(); });
    RunFor(0.2);
    // Each round sends the record twice, under the stranger's id and under Ada's. It is repeated
    // because UDP does not promise delivery, and one lost packet would make the test prove
    // nothing.
    for (int i = 0; i < 4; ++i) {
        socket.SendTo(RelayPackets::BuildData(payload, stream, stranger), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
        socket.SendTo(RelayPackets::BuildData(payload, stream, a->id), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
        RunFor(0.25);
    }
    RunFor(1.0);
    // Cal is checked too: he holds Ada's genuine record although he has not accepted, so a forged
    // one could have replaced it.
    for (SessionApp* m : {a, b, c})
        EXPECT_EQ(Gallery(*m)->m_imageData.fileID, std::optional<std::string>(kPicture)) << m->name;
    EXPECT_TRUE(Shows(*b, kPicture));
    EXPECT_FALSE(ScreenOf(*c).showing);
    EXPECT_EQ(RequestsFor(kSecond), before) << "nobody asked for the forged record's file";

    // Records a hostile host publishes: nothing loads, nothing is asked of
    // the backend, the screen keeps its picture.
    struct Case {
        const char* what;
        std::optional<std::string> fileID;
        std::optional<std::string> thumbnailID;
        float aspect;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One field is bad in each case. The thumbnail and aspect cases use an id that exists, so a
    // refusal there can't be put down to the id.
    const std::vector<Case> cases{
        {"a slash", std::string("adapicture02/../../user/x"), std::nullopt, 1.0f},
        {"dot dot", std::string("..adapicture02"), std::nullopt, 1.0f},
        {"a query", std::string("adapicture02?x=1"), std::nullopt, 1.0f},
        {"over-long", std::string(600, 'a'), std::nullopt, 1.0f},
        {"empty", std::string(), std::nullopt, 1.0f},
        {"a thumbnail path", std::string(kSecond), std::string("thumb:/../../file/x"), 1.0f},
        {"a NaN aspect", std::string(kSecond), std::nullopt, nan},
        {"a zero aspect", std::string(kSecond), std::nullopt, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::size_t filesBefore = FileRequests();
        // Written straight into Ada's own gallery, from where it is synchronised as a true host
        // record. The check on the sender passes, and just the check on the content is left to
        // stop it.
        a->Do([&] {
            GalleryUI_2D* g = Engine::Object::FindObjectOfType<GalleryUI_2D>();
            g->m_imageData.fileID = k.fileID;
            g->m_imageData.thumbnailID = k.thumbnailID;
            g->m_imageData.aspectRatio = k.aspect;
            return 0;
        });
        RunFor(1.0);
        // Counts requests for all files and not for one id, as a path built from a bad id could
        // point anywhere.
        EXPECT_EQ(FileRequests(), filesBefore);
        EXPECT_EQ(ScreenOf(*b).showing, std::optional<std::string>(kPicture));
        // The record must be dropped before the question of consent comes up, so Bea is not asked
        // about it.
        EXPECT_EQ(ClientDialog(*b), nullptr);
    }
    EXPECT_TRUE(b->LoggedStarting("GalleryUI_2D: dropped the host's picture record: bad "));
    // A sound record after them loads again.
    Show(*a, PictureParms(kSecond, 160, 90));
    // No dialog is answered on the way: Bea's acceptance from the first picture still holds in
    // this session, and the dropped records have not undone it.
    ASSERT_TRUE(Run([&] { return Shows(*b, kSecond); }, 900));
}

TEST_F(GalleryAppsTest, AfterABlockTheMemberAsksForNothingUntilTheHostShowsAnotherFile) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession());
    ASSERT_NO_FATAL_FAILURE(ShowToBea());
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    files.AddFile(kThird, JpegBytes(320, 180), "third.jpg", "image/jpeg", a->account);

    // Bea opens the picture's description from her "Image Info" button and
    // blocks it there.
    ASSERT_TRUE(Run([&] {
        // The button is part of the gallery but is not active from the start, so the test waits
        // until it can be pressed.
        return b->Do([&] {
            GalleryUI_2D* g = Gallery(*b);
            return g->select && g->select->gameObject()->activeInHierarchy();
        });
    }, 120)) << "Bea's info button";
    b->Do([&] {
        Gallery(*b)->select->OnSelect(SupportedControls::ScreenTouch);
        return 0;
    });
    // Yields the button only when the description is open and the button is active in it, and null
    // otherwise. It has to run inside Bea's Do, since it looks up the dialog of the app it runs
    // in.
    const auto blockButton = [] {
        ContentDescriptionDialog* d = ContentDescriptionDialog::OpenDialog().m_contentDescriptionUI.get();
        return d && d->m_blockButton && d->m_blockButton->gameObject()->activeInHierarchy() ? d->m_blockButton.get()
                                                                                              : nullptr;
    };
    ASSERT_TRUE(Run([&] { return b->Do([&] { return blockButton() != nullptr; }); }, 300)) << "the description";
    b->Do([&] {
        blockButton()->OnSelect(SupportedControls::ScreenTouch);
        return 0;
    });
    RunFor(0.1);
    // The question quotes the file name from the picture's parameters. The short wait before it
    // lets the dialog open.
    ASSERT_TRUE(b->Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText("Block view.jpg ?"), DialogButtons::yes); }));
    RunFor(0.2);
    EXPECT_FALSE(ScreenOf(*b).texture) << "the screen goes black";
    EXPECT_FALSE(b->Do([] { return FileCache::HasFile(kPicture); })) << "the cached copy is gone";
    // Counted after the block, so the requests that brought the picture in the first place do not
    // matter. The two seconds then give the gallery many frames in which it could ask again.
    const std::size_t asked = RequestsFor(kPicture);
    RunFor(2.0);
    EXPECT_EQ(RequestsFor(kPicture), asked) << "the blocked file is not asked for again";
    // The gallery still names the blocked file although its texture is gone; another id in the
    // host's record is what starts a new load.
    EXPECT_EQ(ScreenOf(*b).showing, std::optional<std::string>(kPicture));

    // A file the backend no longer has: "Content is blocked!", asked once.
    constexpr const char* kGone = "adagonefile1";
    // This id is never added to the backend, so the request for it can't be met.
    Show(*a, PictureParms(kGone, 320, 180));
    ASSERT_TRUE(Run([&] {
        // Searches all of Bea's notes for the text, as it may be part of a longer note or be
        // followed by another.
        for (const auto& n : b->Notes())
            if (n.find(GalleryUI_2D::kBlockedText) != std::string::npos) return true;
        return false;
    }, 900));
    const std::size_t goneAsked = RequestsFor(kGone);
    RunFor(2.0);
    EXPECT_EQ(RequestsFor(kGone), goneAsked);

    // Another id: shown again.
    Show(*a, PictureParms(kThird, 320, 180));
    ASSERT_TRUE(Run([&] { return Shows(*b, kThird); }, 900));
    // 180 / 320 = 0.5625 is exactly 9 / 16, so no scaling is needed, unlike for the 4:3 picture.
    EXPECT_NEAR(ScreenOf(*b).scale.y, 1.0f, 1e-6) << "16:9 fills the screen";
}

namespace {

// A JPEG whose frame header claims width × height (the scan data stays that
// of a small picture), as a hostile or broken file does.
std::string JpegClaiming(int width, int height) {
    std::string bytes = JpegBytes(16, 16);
    // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow the
    // marker, so the height lies at offsets 5 and 6 and the width at 7 and 8, high byte first:
    // 20000 is 4E 20.
    const std::size_t sof = bytes.find("\xFF\xC0");
    // The last byte written is at offset 8, so nine bytes must be there. Failure gives an empty
    // string, which the test using it checks for before it stores the file.
    if (sof == std::string::npos || sof + 9 > bytes.size()) return {};
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

}  // namespace

// Files that come but hold no picture the screen can show: each is refused
// within the decoder's caps, the member's screen goes black with a word to
// him, and the host's next picture shows as before.
TEST_F(GalleryAppsTest, AFileWithNoShowablePictureSaysSoAndTheNextPictureShows) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession());
    ASSERT_NO_FATAL_FAILURE(ShowToBea());
    struct Case {
        const char* what;
        const char* id;
        std::string bytes;
    };
    // The first two are real JPEG files with a false size, the third has no JPEG structure at all.
    // They are served as image/jpeg like the others, so the trouble shows only when the content is
    // decoded.
    const std::vector<Case> cases{
        {"20000 x 20000", "adahugepic01", JpegClaiming(20000, 20000)},
        {"0 x 0", "adaemptypic1", JpegClaiming(0, 0)},
        {"not a picture", "adanotapic01", std::string(5000, 'x')},
    };
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    for (const Case& k : cases) {
        ASSERT_FALSE(k.bytes.empty()) << k.what;
        files.AddFile(k.id, k.bytes, "bad.jpg", "image/jpeg", a->account);
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The same text comes in every round, so the last note alone could be left over from the
        // round before. A grown count shows that a new one has arrived.
        const std::size_t notesBefore = b->Notes().size();
        Show(*a, PictureParms(k.id, 320, 180));
        ASSERT_TRUE(Run([&] {
            const auto notes = b->Notes();
            return notes.size() > notesBefore && notes.back() == GalleryUI_2D::kFailedText;
        }, 900)) << "Bea is told";
        EXPECT_TRUE(b->LoggedStarting(std::string("GalleryUI_2D: ") + k.id + " gave no picture"));
        EXPECT_FALSE(ScreenOf(*b).texture) << "the screen goes black";
    }
    auto& more = backend.Area<ZorvikTest::StandInFiles>();
    more.AddFile(kThird, JpegBytes(320, 180), "third.jpg", "image/jpeg", a->account);
    Show(*a, PictureParms(kThird, 320, 180));
    EXPECT_TRUE(Run([&] { return Shows(*b, kThird); }, 900)) << "the next picture shows";
}

// --- the 360 gallery ---

namespace {

// The talking lounge with the 360 gallery, its scene content and its backdrop.
std::string Lounge360() {
    auto scene = nlohmann::json::parse(ExperienceResources::kTalkingLounge);
    // The references further down are paths that begin at this object, /Lounge, so a renamed node
    // needs its paths changed too.
    auto& root = scene["objects"][0];
    auto& children = root["children"];
    // A plain quad is enough for both shapes: the tests look at which one is active and how it is
    // scaled, not at its form.
    const auto mesh = [](const char* name, bool active) {
        return nlohmann::json{{"name", name},
                              {"active", active},
                              {"components",
                               {{{"type", "Engine.MeshFilter"}, {"fields", {{"sharedMesh", {{"builtin", "Quad"}}}}}},
                                {{"type", "Engine.MeshRenderer"}}}}};
    };
    // Sphere and Strip start inactive, as the gallery switches on the one that fits the picture.
    // Both hang below Centre, which is also the gallery's centring object.
    children.push_back(
        {{"name", "Gallery360"},
         {"components",
          {{{"type", "Zorvik.GalleryUI_360"},
            {"fields",
             {{"target", {{"ref", "/Lounge/Gallery360/Centre/Sphere"}}},
              {"targetPanorama", {{"ref", "/Lounge/Gallery360/Centre/Strip"}}},
              {"screenMaterial", {{"resource", "SceneMaterials/Gallery360Screen"}}},
              {"CenteringObject", {{"ref", "/Lounge/Gallery360/Centre"}}}}}},
           {{"type", "Zorvik.NetAutoObject"}}}},
         {"children", {{{"name", "Centre"}, {"children", {mesh("Sphere", false), mesh("Strip", false)}}}}}});
    // Its active state tells the tests whether the gallery has hidden the scene's own content.
    children.push_back({{"name", "Content"}, {"components", {{{"type", "Zorvik.VuzIvorada360Object"}}}}});
    // Purple starts active and Dark inactive, the state that must be back once a picture is taken
    // down.
    children.push_back({{"name", "Backdrop"},
                        {"components",
                         {{{"type", "Zorvik.GeoGallerySkyboxSwitcher"},
                           {"fields",
                            {{"purplePulseBackground", {{"ref", "/Lounge/Backdrop/Purple"}}},
                             {"darkBackground", {{"ref", "/Lounge/Backdrop/Dark"}}}}}}}},
                        {"children", {{{"name", "Purple"}}, {{"name", "Dark"}, {"active", false}}}}});
    return scene.dump();
}

// What the 360 scene shows at one moment. The defaults stand for a scene without a gallery:
// nothing active, no texture, fade -1.
struct Round {
    bool sphere = false, strip = false, content = false, purple = false, dark = false, dip = false;
    Engine::Vector3 stripScale;
    std::shared_ptr<Engine::Texture> texture;
    float fade = -1;
};

}  // namespace

class Gallery360AppsTest : public GalleryAppsTest {
protected:
    static GalleryUI_360* Gallery360(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<GalleryUI_360>(true); });
    }
    static Round RoundOf(SessionApp& m) {
        // Everything is read in a single Do, so the flags belong together and no frame can pass
        // between them. The parts reached through instance() are asked for with exists() first, as
        // a scene may lack them.
        return m.Do([] {
            Round r;
            auto* g = Engine::Object::FindObjectOfType<GalleryUI_360>(true);
            if (!g) return r;
            r.sphere = g->target && g->target->activeSelf();
            r.strip = g->targetPanorama && g->targetPanorama->activeSelf();
            if (g->targetPanorama) r.stripScale = g->targetPanorama->transform()->localScale();
            r.content = VuzIvorada360Object::exists() && VuzIvorada360Object::instance()->gameObject()->activeSelf();
            if (GeoGallerySkyboxSwitcher::exists()) {
                r.purple = GeoGallerySkyboxSwitcher::instance()->purplePulseBackground->activeSelf();
                r.dark = GeoGallerySkyboxSwitcher::instance()->darkBackground->activeSelf();
            }
            r.dip = ZorvikMixer::exists() && ZorvikMixer::instance()->m_isDipActive;
            if (g->screenMaterial) {
                r.texture = g->screenMaterial->GetTexture("_MainTex");
                r.fade = g->screenMaterial->GetFloat("_Fade").value_or(-1);
            }
            return r;
        });
    }
    // The base SetUp has to run first, because adding an app needs the relay and the backend. Ada
    // is alone, so there is no join to wait for and no member to ask for consent.
    void SetUp() override {
        GalleryAppsTest::SetUp();
        a = &AddGalleryApp("Ada", Lounge360());
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] { return Gallery360(*a) != nullptr && !a->Do([&] { return a->library->IsLoading(); }); }));
    }
};

TEST_F(Gallery360AppsTest, APanoramaGoesOnTheScaledStripA360OnTheSphereAndTakingItDownRestoresTheScene) {
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    files.AddFile("adapanorama1", JpegBytes(800, 100), "pano.jpg", "image/jpeg", a->account);
    files.AddFile("adasphere001", JpegBytes(200, 100), "round.jpg", "image/jpeg", a->account);
    Round r = RoundOf(*a);
    // Fixes the starting point. The checks at the end compare against the same flags, so they
    // would mean nothing if the scene began differently.
    ASSERT_TRUE(r.content && r.purple && !r.dark && !r.dip && !r.sphere && !r.strip) << "the scene before any picture";

    Show(*a, PictureParms("adapanorama1", 800, 100, "Panorama"));
    ASSERT_TRUE(Run([&] {
        const Round now = RoundOf(*a);
        return now.strip && now.texture && now.fade == 1.0f;
    }, 900));
    r = RoundOf(*a);
    EXPECT_FALSE(r.sphere);
    EXPECT_NEAR(r.stripScale.x, -2.0f, 1e-6);
    // The height follows the picture's shape: 100 / 800 × 20 = 2.5. The other two sizes are fixed,
    // with x negative.
    EXPECT_NEAR(r.stripScale.y, 100.0f / 800.0f * 20.0f, 1e-5);
    EXPECT_NEAR(r.stripScale.z, 2.0f, 1e-6);
    EXPECT_FALSE(r.content);
    EXPECT_TRUE(r.dark);
    EXPECT_FALSE(r.purple);
    EXPECT_TRUE(r.dip) << "the scene's sound dips while a picture is up";
    EXPECT_EQ(Gallery360(*a)->m_imageData.width, 800) << "the size comes from the texture";

    Show(*a, PictureParms("adasphere001", 200, 100, "ThreeSixty"));
    // The width of 200 tells the new texture from the panorama's, which is 800 wide and may still
    // be up while the screens change over.
    ASSERT_TRUE(Run([&] {
        const Round now = RoundOf(*a);
        return now.sphere && now.texture && now.texture->width() == 200 && now.fade == 1.0f;
    }, 900));
    r = RoundOf(*a);
    EXPECT_FALSE(r.strip);
    // Going straight from one picture to the next leaves the sound dipped and the scene's content
    // hidden.
    EXPECT_TRUE(r.dip);
    EXPECT_FALSE(r.content);

    // An empty id takes the picture down, and the other parameters can be left out.
    Show(*a, {{"ShowImage", ""}});
    ASSERT_TRUE(Run([&] { return RoundOf(*a).content; }, 120));
    // Read once the content is back, so the other flags must have been restored no later than the
    // content.
    r = RoundOf(*a);
    EXPECT_FALSE(r.sphere);
    EXPECT_FALSE(r.strip);
    EXPECT_TRUE(r.purple);
    EXPECT_FALSE(r.dark);
    EXPECT_FALSE(r.dip);
}

TEST_F(Gallery360AppsTest, ALoadWithoutAPictureTakesThePictureDownAndSaysSo) {
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    files.AddFile("adapanorama1", JpegBytes(800, 100), "pano.jpg", "image/jpeg", a->account);
    files.AddFile("adanotapic01", std::string(5000, 'x'), "broken.jpg", "image/jpeg", a->account);
    // A good picture is put up first, so the failed load has something to take down and an already
    // empty scene can't pass the test.
    Show(*a, PictureParms("adapanorama1", 800, 100, "Panorama"));
    ASSERT_TRUE(Run([&] { return RoundOf(*a).strip && RoundOf(*a).fade == 1.0f; }, 900));

    Show(*a, PictureParms("adanotapic01", 800, 100, "Panorama"));
    ASSERT_TRUE(Run([&] {
        for (const auto& n : a->Notes())
            if (n.find(GalleryUI_360::kFailedText) != std::string::npos) return true;
        return false;
    }, 900));
    // Taken as soon as the note is seen: by the time the user is told, the picture must be gone
    // and the scene restored.
    const Round r = RoundOf(*a);
    EXPECT_FALSE(r.strip);
    EXPECT_FALSE(r.sphere);
    EXPECT_TRUE(r.content);
    EXPECT_TRUE(r.purple);
    EXPECT_FALSE(r.dip);
    EXPECT_TRUE(a->LoggedStarting("GalleryUI_360: adanotapic01 gave no picture"));
}
