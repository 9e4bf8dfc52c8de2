// A new user's first avatar and profile picture, in a signed-in app on the
// backend stand-in: the system menu's routine opens the shipped editor on
// the archetype screen, an archetype is chosen and continued, the gate's
// "use this avatar" row starts the selfie, and OK stores the look and the
// picture. Also the returning user's entry screen, and the archetype order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEntryScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"
#include "avatar/editor/AvatarCustomizationScreenNewUserGate.h"
#include "avatar/editor/AvatarCustomizationScreenOptions.h"
#include "backend/AccountSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "filecache/FileCache.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/MurmurHash.h"
#include "foundation/StrongRandom.h"
#include "library/ContentLibrary.h"
#include "library/capture/SelfieCam.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiReadBack.h"
#include "platform/render/Sprite.h"
#include "filecache/FileCacheUploads.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "support/XRScript.h"
#include "standin/StandInFiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/Reticule.h"
#include "ui/panes/Grid.h"
#include "ui/panes/VRBox.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// An id without a text gives an empty string, so a comparison with a missing text fails or finds
// nothing instead of throwing.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Null while no menu exists: exists() is asked before instance(). A caller that writes Menu()->
// directly needs the editor to be open.
AvatarCustomizationMenu2* Menu() {
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}
// A borrowed pointer, null with no menu or no current screen. It is fetched anew at each use
// because the current screen changes as the tests walk through the editor.
AvatarCustomizationScreen* Screen() { return Menu() ? Menu()->m_current_screen.get() : nullptr; }
// Empty when there is no screen, so a wait that compares the name just stays false while the
// editor is closed or between screens.
std::string ScreenName() { return Screen() ? Screen()->gameObject()->name() : std::string(); }
SelfieCam* Cam() { return AvatarCustomizationMenu2::selfieCam(); }

// Null both when no object has the name and when the object found carries no bubble. Waits use
// that null to poll for a bubble that is yet to appear.
BubbleNode2* Named(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    return go ? go->GetComponent<BubbleNode2>() : nullptr;
}

// Calls the bubble's select handler directly, without a touch or a ray, so whatever the handler
// does at once can be checked on the next line. A null or inactive bubble is refused with false.
// True says that the handler ran, not that it had an effect.
bool Tap(BubbleNode2* bubble) {
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(SupportedControls::ScreenTouch);
    return true;
}

// The grid's bubbles that show an item, by item index.
std::map<int, BubbleNode2*> Shown(Grid* grid) {
    // Ordered by item index, so position 0 is the first archetype whatever order the grid holds
    // its bubbles in. A null grid gives an empty map. Reading a missing index with [] adds a null
    // entry, which Tap then refuses.
    std::map<int, BubbleNode2*> out;
    if (!grid) return out;
    // A negative index marks a bubble that holds no item. Should two bubbles report the same
    // index, emplace keeps the first.
    for (BubbleNode2* b : grid->GetNodes())
        if (grid->IndexOf(b) >= 0 && b->gameObject()->activeInHierarchy()) out.emplace(grid->IndexOf(b), b);
    return out;
}

// Null if the bubble, its background image or that image's sprite is missing. The result is
// compared by address, which tells which of the menu's sprites is in use.
const Engine::Sprite* IconBG(BubbleNode2* bubble) {
    Engine::Image* bg = bubble ? bubble->iconBG.get() : nullptr;
    return bg ? bg->sprite.get() : nullptr;
}

// The argument sets the shirt's three colours: "R/!R/!R/" is found again in the look's definition
// as "TShirt!Zorvik!R/!R/!R/!", which the returning user's test searches for.
std::string Look(const std::string& shirt = "RD!RD!RD") { return ZorvikTest::StockLook(1, "Zorvik", shirt); }

// The profile carries its look as Base64. The span covers the text's bytes without the terminating
// null and is used only during the call.
std::string Base64Of(const std::string& text) {
    return Engine::Base64::Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Each frame's capture request of the selfie camera (armed in the update,
// read back in the render), with the render texture it used.
class SelfieCaptureLog : public Engine::Behaviour {
public:
    // The time is simulated seconds, on the same clock as the times the tests record. The target
    // is kept to be compared by address and is not owned.
    struct Capture {
        double time_s;
        const Engine::RenderTexture* target;
    };
    std::vector<Capture> captures;
    // LateUpdate falls between the update that arms a request and the render that serves it, so
    // do_one is still set here. Moved to Update, the log would depend on which behaviour runs
    // first.
    void LateUpdate() override {
        SelfieCam* cam = Cam();
        Engine::Camera* camera = cam ? cam->selfieCam.get() : nullptr;
        // A disabled camera takes no picture, so its request is not counted. One frame adds one
        // entry at the most, which lets the counts below be read as frames.
        if (camera && camera->enabled() && cam->do_one) captures.push_back({Engine::Time::time(), cam->TargetRT.get()});
    }
    // The range includes its start and excludes its end, so two adjoining ranges never count one
    // capture twice. A null target counts captures into whichever texture was used.
    int Between(double from_s, double to_s, const Engine::RenderTexture* target) const {
        return static_cast<int>(std::count_if(captures.begin(), captures.end(), [&](const Capture& c) {
            return c.time_s >= from_s && c.time_s < to_s && (!target || c.target == target);
        }));
    }
};

// The helpers follow the user's path and build on each other: AddUser, Open, ChooseAndContinue,
// StartSelfie. Code that reads the menu or the profile goes through Do, which enters that app,
// while Run and Until let frames pass. Helpers with ASSERT return void and leave only themselves
// on a failure, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
class FirstAvatar : public ZorvikTest::SessionAppsTest {
protected:
    // The defaults describe a new user with a working cache. Without fileCache, neither the cache
    // objects nor the account sync are placed.
    struct Options {
        bool returning = false;
        bool fileCache = true;
    };

    // New and returning users both have a stored look and the onboarding flags. The "avatar_2"
    // flag alone sets them apart here, and it decides whether Open ends on SelectArchetype or on
    // EntryPoint.
    SessionApp& AddUser(Options options) {
        SessionAppOptions o;
        o.voice = true;
        nlohmann::json completed = {{"onboarding", true}, {"onboard_avatar", true}};
        if (options.returning) completed["avatar_2"] = true;
        o.profile = {{"avatar2Spec", Base64Of(Look())}, {"completed", completed}};
        // Copied to a plain bool and captured by value: build is handed on to AddApp with the
        // options, so it must not refer to this function's parameters or locals.
        const bool cache = options.fileCache;
        // Objects made here are marked to outlive scene loads, as the session may change scenes
        // between going online and opening the editor.
        o.build = [cache] {
            ZorvikLoopback::LoopbackApp::AddCameraRig();
            auto* reticule = Engine::GameObject::Create("Reticule");
            Engine::Object::DontDestroyOnLoad(reticule);
            reticule->AddComponent<Reticule>();
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
            // The file cache and the content library it uploads for, as the boot places them,
            // and the account sync, which reads the account's verified e-mail: only a
            // signed-up account uploads.
            if (cache) {
                for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
                // Added only if no AccountSync exists, inactive ones included, so there is never a
                // second one. It goes on the object that holds ProfilePending; if there is no such
                // object, nothing is added.
                if (Engine::Object::FindObjectsOfType<AccountSync>(true).empty())
                    for (auto* pending : Engine::Object::FindObjectsOfType<ProfilePending>(true))
                        pending->gameObject()->AddComponent<AccountSync>();
            }
            // Captures() looks this object up by its name, so the two strings must stay the same.
            auto* log = Engine::GameObject::Create("SelfieCaptureLog");
            Engine::Object::DontDestroyOnLoad(log);
            log->AddComponent<SelfieCaptureLog>();
        };
        return AddApp("Ada", std::move(o));
    }

    // Returns once the editor can be used: a screen exists, the change to it has finished and the
    // menu reports editing. Tapping earlier could meet a screen that is still being swapped.
    void Open(SessionApp& a) {
        a.Do([] {
            SystemMenu::OpenAvatarEditor();
            return 0;
        });
        // Screen() is tested first, and it is null without a menu, so Menu()-> behind it never
        // goes through a null pointer.
        ASSERT_TRUE(Run([&] {
            return a.Do([] { return Screen() && !Menu()->ChangingScreens && AvatarCustomizationMenu2::IsEditingAvatar(); });
        })) << "the editor never showed a screen";
    }

    // Checks the condition inside the app, frame by frame, and gives false when the frames run
    // out. At 60 frames a second the default 1200 are 20 simulated seconds, well above the 7
    // seconds the selfie takes from the pose to the fixed picture.
    bool Until(SessionApp& a, const std::function<bool()>& cond, int frames = 1200) {
        return Run([&] { return a.Do([&] { return cond(); }); }, frames);
    }

    // The picture queued for upload once, for its usage and with nothing to do after.
    static void ExpectQueuedOnce(const std::string& id) {
        // Must run inside Do and in the frame that pressed OK, before the upload starts to empty
        // the queue. The usage is compared as text, so its spacing and quotes count too.
        int queued = 0;
        for (const auto& item : FileCacheUploads::Current().uploadQueue)
            if (item->fileID == id) {
                ++queued;
                EXPECT_EQ(item->usage.value_or(""), R"({"zk_use":"zk_selfie"})");
                EXPECT_EQ(item->action, PostUploadAction::NO_ACTION);
            }
        EXPECT_EQ(queued, 1) << "queued for upload once";
    }

    // The file's bytes at the stand-in once every chunk has arrived there,
    // checked against its metadata and usage; none if it never arrives.
    std::optional<std::string> Uploaded(SessionApp& a, const std::string& id) {
        // This returns a value, so ASSERT cannot be used in it: gtest's ASSERT needs a void
        // function. A file that never arrives comes back as nullopt, and the caller asserts on
        // that.
        auto& files = backend.Area<ZorvikTest::StandInFiles>();
        if (!Until(a, [&] { return files.Content(id).has_value(); })) return std::nullopt;
        const auto metadata = files.Metadata(id);
        EXPECT_TRUE(metadata);
        // Guards the reads below: the missing metadata has already been reported by the
        // expectation above, and the usage and content are still checked.
        if (metadata) {
            EXPECT_EQ(metadata->value("filename", ""), "Selfie.png");
            EXPECT_EQ(metadata->value("mediaType", ""), "image/png");
            EXPECT_EQ(metadata->value("accountID", ""), a.account);
        }
        EXPECT_EQ(files.Usage(id).value_or(""), R"({"zk_use":"zk_selfie"})");
        return files.Content(id);
    }

    // Null if the log object was not built. Must be called inside Do, because it searches the
    // app's objects.
    SelfieCaptureLog* Captures() {
        Engine::GameObject* go = Engine::GameObject::Find("SelfieCaptureLog");
        return go ? go->GetComponent<SelfieCaptureLog>() : nullptr;
    }

    // The archetype screen's help shows; its OK is pressed and the screen
    // settles.
    void AnswerArchetypeHelp(SessionApp& a) {
        // The dialog is recognised by its text. It may appear some frames after the screen does,
        // hence a wait and not a plain check.
        ASSERT_TRUE(Until(a, [] { return ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_TT_Archetype)); }));
        a.Do([] {
            EXPECT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_TT_Archetype)),
                                                DialogButtons::OK));
            return 0;
        });
        // A condition that stays false uses up its whole frame budget, which makes this a fixed
        // wait of 20 frames, a third of a second. Run's false result is expected and dropped.
        Run([] { return false; }, 20);
    }

    // On the archetype screen with its help answered: the first shown
    // archetype chosen, then Continue; ends on the gate.
    void ChooseAndContinue(SessionApp& a, int index = 0) {
        // On a failure in the helper this returns at once, so no bubble is tapped on a screen that
        // is not ready.
        ASSERT_NO_FATAL_FAILURE(AnswerArchetypeHelp(a));
        a.Do([&] {
            auto* screen = dynamic_cast<AvatarCustomizationScreenArchetypes*>(Screen());
            EXPECT_TRUE(screen);
            // Leaves the lambda only. The failure is already recorded, and the wait for the gate
            // below then fails and ends the helper.
            if (!screen) return 0;
            // If the index is missing, shown[index] yields null and Tap refuses it, so the test
            // reports the failure rather than crashing.
            auto shown = Shown(screen->m_grid.get());
            EXPECT_TRUE(shown.count(index)) << "archetype " << index << " is not shown";
            EXPECT_TRUE(Tap(shown[index]));
            // The choice has to come first: Continue without a selected archetype only raises a
            // message and stays on the screen. Both taps fit in one frame because the selection is
            // made inside the tap.
            EXPECT_TRUE(Tap(screen->m_continue_bubble.get()));
            return 0;
        });
        // The name changes before the switch is over, so ChangingScreens is checked as well. The
        // gate's rows are tapped next.
        ASSERT_TRUE(Until(a, [] { return ScreenName() == "NewUserArchetypeGate" && !Menu()->ChangingScreens; }));
    }

    // The gate's "use this avatar" row, the selfie message's OK and READY;
    // returns the simulated time READY was pressed.
    double StartSelfie(SessionApp& a, bool message = true) {
        // With message false the gate and its question are skipped, and the helper goes straight
        // to waiting for READY. Expectations here are EXPECT, since a function that returns a
        // double cannot use ASSERT.
        if (message) {
            a.Do([] {
                auto* gate = dynamic_cast<AvatarCustomizationScreenNewUserGate*>(Screen());
                EXPECT_TRUE(gate);
                if (!gate) return 0;
                // Found by its title, not its position, so the order of the gate's rows does not
                // matter. Stays null if no title matches, and Tap then reports it.
                BubbleNode2* use = nullptr;
                for (auto [i, b] : Shown(gate->m_grid.get()))
                    if (b->title() && b->title()->text == Text(LocalizedStrings::Onboarding_Avatar_UseThisAvatar)) use = b;
                EXPECT_TRUE(Tap(use)) << "no use-this-avatar row";
                return 0;
            });
            EXPECT_TRUE(Until(a, [] { return ZorvikTest::DialogWithText(Text(LocalizedStrings::Onboarding_AvatarSelfie)); }));
            a.Do([] {
                EXPECT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(LocalizedStrings::Onboarding_AvatarSelfie)),
                                                    DialogButtons::OK));
                return 0;
            });
        }
        // Being found by name is not enough: Tap refuses an inactive bubble, so the wait includes
        // its visibility.
        EXPECT_TRUE(Until(a, [] { return Named("READY") != nullptr && Named("READY")->gameObject()->activeInHierarchy(); }));
        // The time is read in the same frame as the tap. The countdown's first text is measured
        // against it.
        return a.Do([] {
            EXPECT_TRUE(Tap(Named("READY")));
            return Engine::Time::time();
        });
    }
};

// --- The archetype order ---

TEST(ArchetypeOrder, PairsOfListsInterleaveAndAnOddLastListStandsAlone) {
    // The head definition serves as a label here. The order depends on the lists' positions and
    // lengths, so the archetypes' other fields keep their defaults.
    auto list = [](std::vector<std::string> names) {
        AvatarCustomizationDatabase::ArchetypeList l;
        for (auto& n : names) {
            ArchetypeBase a;
            a.m_head_definition = n;
            l.m_list.push_back(a);
        }
        return l;
    };
    // One case: the lists in catalogue order and the labels expected after flattening.
    struct Row {
        const char* name;
        std::vector<AvatarCustomizationDatabase::ArchetypeList> lists;
        std::vector<std::string> expected;
    };
    // Lists are taken two at a time, and within a pair the entries alternate until the shorter
    // runs out. In "three uneven", A and B give A1, B1, then the rest B2, B3; C has no partner and
    // follows as C1, C2. In "four", the first pair is finished with A2 before C1 starts the
    // second.
    const std::vector<Row> rows = {
        {"none", {}, {}},
        {"one list", {list({"A1", "A2"})}, {"A1", "A2"}},
        {"two of lengths 3 and 1", {list({"A1", "A2", "A3"}), list({"B1"})}, {"A1", "B1", "A2", "A3"}},
        {"two empty", {list({}), list({})}, {}},
        {"three uneven", {list({"A1"}), list({"B1", "B2", "B3"}), list({"C1", "C2"})},
         {"A1", "B1", "B2", "B3", "C1", "C2"}},
        {"four, second pair uneven", {list({"A1", "A2"}), list({"B1"}), list({"C1"}), list({"D1", "D2"})},
         {"A1", "B1", "A2", "C1", "D1", "D2"}},
    };
    // The function is called without an open editor, so this test needs no app.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> got;
        for (const ArchetypeBase& a : AvatarCustomizationScreenArchetypes::populate1DArchetypeArray(row.lists))
            got.push_back(a.m_head_definition);
        EXPECT_EQ(got, row.expected);
    }
}

// --- A new user's first visit ---

// Each archetype tile draws the picture the catalogue names for its
// archetype (a shipped PNG), so that a user tells the archetypes apart by
// what the screen shows; a tile without it is a blank frame.
TEST_F(FirstAvatar, EachArchetypeTileDrawsItsArchetypesPicture) {
    // The defaults give a new user, whose first screen is the archetypes.
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(AnswerArchetypeHelp(a));
    a.Do([] {
        auto* screen = dynamic_cast<AvatarCustomizationScreenArchetypes*>(Screen());
        EXPECT_TRUE(screen);
        if (!screen) return 0;
        const auto shown = Shown(screen->m_grid.get());
        // With a single tile the check for different pictures at the end would hold by itself.
        EXPECT_GE(shown.size(), 2u) << "more than one archetype to choose from";
        // One reading of the drawn screen serves all the tiles. It lists what is really drawn, so
        // a sprite that is set but not visible does not pass.
        const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
        std::set<std::string> drawn;
        for (const auto& [index, bubble] : shown) {
            // The tile's index is also its place in the flattened list. at() throws if the grid
            // shows an index the list does not have.
            const std::string& path = screen->m_archetypes_1d.at(static_cast<std::size_t>(index)).m_icon_res.m_path;
            // The part after the last slash: "a/b/Pic" gives "Pic". Without a slash rfind returns
            // npos, npos + 1 wraps to 0, and the whole path is the name.
            const std::string leaf = path.substr(path.rfind('/') + 1);
            SCOPED_TRACE("archetype " + std::to_string(index) + ", " + path);
            const auto picture = Engine::Resources::Load<Engine::Texture2D>(path);
            EXPECT_TRUE(picture) << "the catalogue names a shipped picture";
            // A tile skipped here never enters drawn, so the count at the end differs from the
            // number of tiles as well.
            if (leaf.empty() || !picture) continue;
            bool drawsIt = false;
            for (const auto& item : back.items()) {
                // Narrows the drawn items to visible ones with the picture's name. The texture is
                // compared further down, as a name alone could belong to another image.
                if (!item.graphic || item.alpha <= 0 || item.sprite != leaf) continue;
                // The item must lie under this very bubble; the same picture drawn in a
                // neighbouring tile does not count.
                if (item.graphic->gameObject()->GetComponentInParent<BubbleNode2>() != bubble) continue;
                const auto* image = dynamic_cast<const Engine::Image*>(item.graphic.get());
                const Engine::Sprite* sprite = image ? image->activeSprite() : nullptr;
                // Compared by address, so it relies on both loads of one path giving the same
                // texture object. If several items of the bubble match, the last one decides.
                drawsIt = sprite && sprite->texture() == picture;
            }
            EXPECT_TRUE(drawsIt) << "the tile draws no \"" << leaf << "\"";
            drawn.insert(leaf);
        }
        // The set drops repeats: three tiles that share two pictures would give 2 against 3.
        EXPECT_EQ(drawn.size(), shown.size()) << "each tile its own picture";
        return 0;
    });
}

// Walks the whole first visit once. The countdown is timed frame by frame, the capture log is then
// compared with those times, OK is pressed while a log listener notes the order of the stores, and
// finally the picture is followed into the cache and to the backend.
TEST_F(FirstAvatar, ANewUserChoosesAnArchetypeAndTheSelfieStoresLookFlagPictureInOrderThenCloses) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    a.Do([] {
        EXPECT_EQ(ScreenName(), "SelectArchetype") << "a first-time edit starts on the archetypes";
        EXPECT_TRUE(Menu()->FirstTimeEdit);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(ChooseAndContinue(a, 0));
    std::string archetypeHead;
    a.Do([&] {
        EXPECT_TRUE(Menu()->NeedsSelfie);
        EXPECT_TRUE(Menu()->m_editable_avatar) << "Continue built the editable avatar";
        archetypeHead = AvatarCustomizationDatabase::instance()->m_archetype_list[0].m_list[0].m_head_definition;
        return 0;
    });
    // The random outfit came from the options screen, which counts it as a randomisation.
    a.h.ExpectNotLogged("Couldn't randomize outfit, failed to grab main options screen", Engine::LogType::Error);
    // The options screen is fetched by name because the gate is the current screen by now.
    // m_random_warned is the trace that the randomisation leaves on it.
    a.Do([] {
        auto* options = dynamic_cast<AvatarCustomizationScreenOptions*>(Menu()->getScreen("EditOptionsScreen"));
        EXPECT_TRUE(options && options->m_random_warned);
        return 0;
    });
    EXPECT_EQ(a.h.LogCount(Text(LocalizedStrings::AvatarCust_2_0_TT_Archetype)), 0);

    // The order of what OK stores, as each store happens.
    std::vector<std::string> journal;
    // Filled just before OK is pressed. While it is empty the listener writes "no definition", so
    // a flag set too early cannot pass as correct.
    std::string edited;
    // Runs inside the log call, so it sees the profile and the cache as they are at that moment.
    // That is how it tells that the look was there before the flag, and the file before the
    // picture. It holds references to locals of this test and must be removed before they go.
    const int listener = a.h.Log().AddListener([&](const Engine::LogEntry& e) {
        if (e.message == "Completed: avatar_2") {
            journal.push_back(Profile::instance()->avatar2Spec() == edited && !edited.empty() ? "definition" : "no definition");
            journal.push_back("avatar_2");
        } else if (e.message.rfind("Picture: ", 0) == 0) {
            // "Picture: " is nine characters long, so the rest of the message is the file's id.
            const std::string id = e.message.substr(9);
            journal.push_back(FileCache::HasFile(id) ? "picture file" : "no picture file");
            journal.push_back("profile picture");
        }
    });

    const double ready_s = StartSelfie(a);
    // The countdown: each text's first frame, the shutter (the new grid) and the fixed picture.
    std::map<std::string, double> first;
    // Kept for its address only: the shutter is recognised by a different grid taking this one's
    // place.
    const Grid* previewGrid = a.Do([] { return Menu()->m_selfie_grid.get(); });
    // -1 means not seen yet, so the first frame that meets a condition sets its time and later
    // frames leave it alone.
    double shutter_s = -1, fixed_s = -1, boxGone_s = -1;
    // The condition doubles as a probe. It runs once a frame, records what that frame shows and
    // ends the wait when the OK bubble exists.
    ASSERT_TRUE(Until(a, [&] {
        const double now = Engine::Time::time();
        VRBox* box = nullptr;
        if (NodeUI* layer = Menu()->m_on_avatar_bubbles.get())
            for (const auto& w : layer->widgets)
                if (auto* b = dynamic_cast<VRBox*>(w.get())) box = b;  // the countdown's box
        if (box && box->defaultText()) {
            // emplace does not overwrite, so the time kept for a text is that of the first frame
            // showing it.
            first.emplace(box->defaultText()->text, now);
        } else if (!first.empty() && boxGone_s < 0) {
            // The box is also absent before the countdown starts. Requiring a text to have been
            // seen keeps that from counting as its end.
            boxGone_s = now;
        }
        if (shutter_s < 0 && Menu()->m_selfie_grid && Menu()->m_selfie_grid.get() != previewGrid) shutter_s = now;
        // Looked at only after the shutter, because before it a cleared preloadselfie would not
        // mean that the picture is fixed.
        if (fixed_s < 0 && shutter_s >= 0 && !Cam()->preloadselfie) fixed_s = now;
        return Named("OK") != nullptr;
    }));
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    // Only the first text is asserted. A later one that never showed is added by [] with time 0,
    // and its wait then comes out negative and fails below.
    ASSERT_TRUE(first.count(Text(LocalizedStrings::AvatarCustom_StrikeAPose)));
    const double pose = first[Text(LocalizedStrings::AvatarCustom_StrikeAPose)];
    EXPECT_NEAR(pose - ready_s, 0, 2 * frame);
    // Each wait holds its time in simulated time (and resumes in the frame after it).
    const std::vector<std::pair<double, double>> steps = {
        {first[Text(LocalizedStrings::AvatarCustom_PhotoThree)], 3.0},
        {first[Text(LocalizedStrings::AvatarCustom_PhotoTwo)], 1.0},
        {first[Text(LocalizedStrings::AvatarCustom_PhotoOne)], 1.0},
        {boxGone_s, 1.0},
        {shutter_s, 0.5},
        {fixed_s, 0.5}};
    // Each wait is measured from the end of the one before, so the steps must stay in the order
    // they happen. Counted from the pose, the digits come at 3, 4 and 5 s, the box goes at 6, the
    // shutter falls at 6.5 and the picture is fixed at 7.
    double previous = pose;
    for (const auto& [at, wait] : steps) {
        // The lower bound allows for rounding alone: a wait may not end early. The upper one
        // leaves a frame and a half, 25 ms at 60 frames a second, because a wait can end only on a
        // frame.
        EXPECT_GE(at - previous, wait - 1e-6) << "a wait of " << wait << " s ending at " << at;
        EXPECT_LE(at - previous, wait + 1.5 * frame) << "a wait of " << wait << " s ending at " << at;
        previous = at;
    }

    // The preview at 30 a second from the small texture; after the shutter
    // every frame from the full one, for half a second, then none.
    a.Do([&] {
        SelfieCaptureLog* log = Captures();
        const Engine::RenderTexture* preview = Menu()->m_selfie_preview_RT.get();
        const Engine::RenderTexture* full = Menu()->m_selfie_full_RT.get();
        EXPECT_TRUE(preview && full && preview != full);
        // Two seconds at 30 a second are 60 captures. One more or less is allowed, since either
        // edge of the range may fall next to a capture.
        EXPECT_NEAR(log->Between(pose, pose + 2.0, preview), 60, 1) << "30 previews a second";
        // The waits before the shutter add up to 3 + 1 + 1 + 1 + 0.5 = 6.5 s. Half a frame is
        // taken off so that a shutter exactly on time stays outside the range.
        EXPECT_EQ(log->Between(pose, pose + 6.5 - frame / 2, full), 0);
        EXPECT_NEAR(log->Between(shutter_s, shutter_s + 0.5, full), 30, 1) << "every frame after the shutter";
        // Starts half a frame late to leave out the frame in which the picture was fixed. The null
        // target makes a capture into either texture count, and the far end simply lies beyond the
        // test.
        EXPECT_EQ(log->Between(fixed_s + frame / 2, 1e9, nullptr), 0) << "the picture is fixed";
        // Read in the same frame as the tap, so the avatar cannot change between this copy and
        // what OK stores.
        edited = Menu()->m_editable_avatar->getDefinition();
        EXPECT_NE(edited.find("Base_Package_Hair_ShortPartR"), std::string::npos) << "the archetype's hair";
        EXPECT_TRUE(Tap(Named("OK")));
        // The tap has already stored the picture and queued it by the time it returns. A frame
        // later the upload may have begun.
        ExpectQueuedOnce(Profile::instance()->profilePicture().value_or(""));
        return 0;
    });
    // The listener refers to journal and edited, and the closing and uploading that follow still
    // write to the log.
    a.h.Log().RemoveListener(listener);
    EXPECT_EQ(journal, (std::vector<std::string>{"definition", "avatar_2", "picture file", "profile picture"}));
    ASSERT_TRUE(Until(a, [] { return !AvatarCustomizationMenu2::exists(); })) << "OK closes the editor";

    // The upload: a 256 x 256 PNG of the capture, under a new id of the account.
    std::string id;
    std::shared_ptr<Engine::Texture2D> full;
    // Read after the editor has closed, which shows that the profile holds the results by itself.
    // The shared pointer keeps the full-size texture alive for the comparison below.
    a.Do([&] {
        id = Profile::instance()->profilePicture().value_or("");
        full = Profile::instance()->profilePictureTexture;
        EXPECT_TRUE(Profile::instance()->HasCompleted("avatar_2"));
        EXPECT_EQ(Profile::instance()->avatar2Spec(), edited);
        return 0;
    });
    // An id is the hash of the account followed by 32 letters or digits.
    const std::string prefix = MurmurHash::hashString(a.account);
    // Fatal, because the iterator that skips the prefix below would run past the end of a shorter
    // id.
    ASSERT_GT(id.size(), prefix.size());
    EXPECT_EQ(id.substr(0, prefix.size()), prefix);
    EXPECT_EQ(id.size(), prefix.size() + 32);
    // The parameter is an unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold.
    EXPECT_TRUE(std::all_of(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(),
                            [](unsigned char c) { return std::isalnum(c) != 0; }));
    // The file as stored in the cache.
    a.Do([&] {
        const auto data = FileCache::GetFileData(id);
        EXPECT_TRUE(data);
        if (data) {
            EXPECT_EQ(data->filename.value_or(""), "Selfie.png");
            EXPECT_EQ(data->mediaType.value_or(""), "image/png");
        }
        return 0;
    });
    // The file as the backend received it, chunk by chunk.
    const std::optional<std::string> uploaded = Uploaded(a, id);
    ASSERT_TRUE(uploaded) << "the stand-in never got the whole picture";
    const auto png = Engine::ImageConversion::DecodePNG(*uploaded);
    // Fatal, since both pictures are dereferenced from here on.
    ASSERT_TRUE(png && full);
    EXPECT_EQ(png->width(), 256);
    EXPECT_EQ(png->height(), 256);
    EXPECT_GT(full->width(), 256) << "the profile keeps the full-size picture";
    // The expected pixels come from the same scaling applied to the picture the profile kept. PNG
    // is lossless, so they must match exactly. The vectors are compared inside EXPECT_TRUE, so a
    // mismatch does not print 65536 pixels.
    const auto expected = SelfieCam::ScaleTexture(*full, 256, 256)->GetPixels32(0);
    const auto got = png->GetPixels32(0);
    EXPECT_TRUE(got == expected) << "the file is the capture resampled";
    // It shows the avatar: many colours, none covering the picture.
    std::map<std::uint32_t, std::size_t> colours;
    // Packs a pixel into one number to use as the key: (10, 200, 30, 255) becomes 0x0AC81EFF. The
    // casts come before the shifts, because a red of 128 or more shifted by 24 would not fit a
    // signed int.
    for (const auto& c : got)
        ++colours[(std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a];
    std::size_t most = 0;
    for (const auto& [colour, n] : colours) most = std::max(most, n);
    EXPECT_GE(colours.size(), 8u) << "the picture holds too few colours to show an avatar";
    // Whole-number form of a 90 % limit: of 256 x 256 = 65536 pixels, one colour may cover 58982
    // at the most.
    EXPECT_LE(most * 10, got.size() * 9) << "one colour covers more than 90 % of the picture";
}

// Retry: no message, no new camera pose, the avatar's turn kept; in AR the
// clip planes stay a hundredth however often, and come back on OK; the
// drag help shows in the phone's view and goes at the first touch.
TEST_F(FirstAvatar, RetryKeepsCameraAndTurnAndInARTheClipPlanesStayAHundredthUntilOK) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(ChooseAndContinue(a, 0));
    // Taken before the switch to AR, as these are the values that must return on OK.
    float nearBefore = 0, farBefore = 0;
    a.Do([&] {
        Engine::Camera* camera = Cam()->selfieCam.get();
        nearBefore = camera->nearClipPlane;
        farBefore = camera->farClipPlane;
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
        return 0;
    });
    // Compares with the values from before the selfie, not with the last ones seen. If a retry
    // divided again, the planes would be at a ten-thousandth and this would fail. Must be called
    // inside Do.
    auto clipIsAHundredth = [&] {
        Engine::Camera* camera = Cam()->selfieCam.get();
        EXPECT_FLOAT_EQ(camera->nearClipPlane, nearBefore / 100);
        EXPECT_FLOAT_EQ(camera->farClipPlane, farBefore / 100);
    };
    StartSelfie(a);
    ASSERT_TRUE(Until(a, [] { return Named("Retry") != nullptr; }));
    Engine::Vector3 camPos;
    float turn = 0;
    a.Do([&] {
        clipIsAHundredth();
        // The position after the first picture is the reference. Retries are expected to leave the
        // camera there.
        camPos = Cam()->transform()->position();
        return 0;
    });
    // Three retries: the first sets the turn, the second and third check that it was kept.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE("retry " + std::to_string(attempt + 1));
        a.Do([] {
            EXPECT_TRUE(Tap(Named("Retry")));
            return 0;
        });
        ASSERT_TRUE(Until(a, [] { return Named("READY") != nullptr && Named("READY")->gameObject()->activeInHierarchy(); }));
        a.Do([&] {
            EXPECT_EQ(ZorvikTest::DialogWithText(Text(LocalizedStrings::Onboarding_AvatarSelfie)), nullptr)
                << "a retry asks nothing";
            clipIsAHundredth();
            EXPECT_LT((Cam()->transform()->position() - camPos).magnitude(), 1e-4f) << "the camera stays";
            // The controls are looked up again in each round, so the check does not depend on the
            // same object living through a retry.
            AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
            if (attempt == 0) {
                // The user turns the avatar once; later retries start there.
                c->rotateAvatarLeft(c->RotateLeftBubble());
                // The target of the turn is stored, not the angle reached so far, so the
                // comparison does not depend on how far the movement has got.
                turn = c->m_target_rotation;
            } else {
                EXPECT_FLOAT_EQ(c->m_target_rotation, turn) << "the turn is kept";
            }
            return 0;
        });
        // Lets 60 frames, one second, pass between the turn and the next READY.
        Run([] { return false; }, 60);
        a.Do([] {
            EXPECT_TRUE(Tap(Named("READY")));
            return 0;
        });
        ASSERT_TRUE(Until(a, [] { return Named("Retry") != nullptr; }));
    }
    a.Do([&] {
        // The planes are checked in the same frame as the tap, before the editor has finished
        // closing, so OK itself has to restore them.
        EXPECT_TRUE(Tap(Named("OK")));
        EXPECT_FLOAT_EQ(Cam()->selfieCam->nearClipPlane, nearBefore) << "back on OK";
        EXPECT_FLOAT_EQ(Cam()->selfieCam->farClipPlane, farBefore);
        EXPECT_TRUE(Cam()->lockClipPlane);
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return !AvatarCustomizationMenu2::exists(); }));
}

// Two attempts in a row, because the help must come back for the retry after a touch has removed
// it in the first.
TEST_F(FirstAvatar, TheDragHelpShowsOncePerAttemptInThePhoneViewAndGoesAtTheFirstTouch) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(ChooseAndContinue(a, 0));
    // The help belongs to this view, so the test stops here if the app starts in another one.
    ASSERT_TRUE(a.Do([] { return ZorvikDynamicReality::isMagicWindow(); })) << "the phone's view";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first" : "retry");
        if (attempt == 0) {
            StartSelfie(a);
        } else {
            a.Do([] { return Tap(Named("Retry")); });
        }
        ASSERT_TRUE(Until(a, [] { return Named("READY") != nullptr; }));
        a.Do([] {
            auto helps = 0;
            // The search passes false to leave out inactive objects, so a help that was merely
            // hidden is not counted and a second one left over from the previous attempt would be.
            for (auto* b : Engine::Object::FindObjectsOfType<BubbleNode2>(false))
                if (b->gameObject()->name() == "Drag To Move") ++helps;
            EXPECT_EQ(helps, 1) << "one drag help, shown";
            Engine::InputDevice::Instance().TouchDown(0, Engine::Vector2(10, 10));
            return 0;
        });
        // The touch is given between frames, and the app needs a frame to notice it.
        Run([] { return false; }, 2);
        a.Do([] {
            // Lifted before the next step, so that no finger is still down when the retry starts
            // and the next touch is a new one.
            Engine::InputDevice::Instance().TouchUp(0);
            // Gone may mean destroyed or just switched off; both are accepted.
            BubbleNode2* help = Menu()->magicWindowHelp.get();
            EXPECT_TRUE(!help || !help->gameObject()->activeSelf()) << "gone at the touch";
            return Tap(Named("READY"));
        });
        ASSERT_TRUE(Until(a, [] { return Named("Retry") != nullptr; }));
    }
}

// --- A returning user ---

TEST_F(FirstAvatar, AReturningUsersEditCurrentShowsTheProfilePictureAndCopiesTheProfileLook) {
    SessionApp& a = AddUser({.returning = true});
    ASSERT_TRUE(AllOnline());
    // Both passes use one app, and the one without a picture comes first. The second opening
    // therefore has to pick up the changed profile and cannot show what the first one set up.
    for (bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "with a picture" : "without a picture");
        // Stays null in the first pass, and storing it below clears the profile's picture.
        std::shared_ptr<Engine::Texture2D> picture;
        a.Do([&] {
            if (withPicture) {
                // 8 x 8 pixels need exactly 64 colours.
                picture = std::make_shared<Engine::Texture2D>(8, 8);
                picture->SetPixels32(std::vector<Engine::Color32>(64, Engine::Color32(10, 200, 30, 255)));
                picture->Apply(false);
            }
            Profile::instance()->profilePictureTexture = picture;
            // The two passes use different shirt colours, so a copy left over from the first
            // cannot satisfy the second.
            Profile::instance()->SetAvatar2Spec(Look(withPicture ? "R/!R/!R/" : "G/!G/!G/"));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Open(a));
        a.Do([&] {
            EXPECT_EQ(ScreenName(), "EntryPoint");
            auto* entry = dynamic_cast<AvatarCustomizationEntryScreen*>(Screen());
            EXPECT_TRUE(entry && entry->m_edit_current_bubble && entry->m_create_new_bubble && entry->m_text_box);
            // The bubble is used below, and a null one has already been reported by the
            // expectation above.
            if (!entry || !entry->m_edit_current_bubble) return 0;
            const Engine::Sprite* bg = IconBG(entry->m_edit_current_bubble.get());
            if (withPicture) {
                // Compared by address: the sprite must wrap the profile's own texture, not one
                // that looks like it.
                EXPECT_TRUE(bg && bg->texture() == picture) << "the bubble shows the profile picture";
            } else {
                EXPECT_EQ(bg, Menu()->m_default_bubble_bg.get()) << "the plain background";
            }
            EXPECT_FALSE(Menu()->NeedsSelfie);
            EXPECT_TRUE(Tap(entry->m_edit_current_bubble.get()));
            // Read straight after the tap, so the editable copy has to be built inside it.
            ChangeClothes* edited = Menu()->m_editable_avatar.get();
            EXPECT_TRUE(edited) << "the editable copy exists";
            if (edited) {
                // The profile's shirt colours, which the live avatar does not wear.
                const std::string shirt = withPicture ? "TShirt!Zorvik!R/!R/!R/!" : "TShirt!Zorvik!G/!G/!G/!";
                EXPECT_NE(edited->getDefinition().find(shirt), std::string::npos) << edited->getDefinition();
            }
            return 0;
        });
        // Leave by the exit question.
        Run([] { return false; }, 60);
        a.Do([] {
            // Calls the screen's back handler directly, with no bubble as its sender.
            Screen()->onBackBubble(nullptr);
            return 0;
        });
        // The editor does not close on back alone: it asks first, and the answer "yes" closes it.
        ASSERT_TRUE(Until(a, [] { return ZorvikTest::LastDialog() != nullptr; }));
        a.Do([] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::yes); });
        ASSERT_TRUE(Until(a, [] { return !AvatarCustomizationMenu2::exists(); }));
        // A little over two seconds of frames for the app to settle before the next pass opens the
        // editor again.
        Run([] { return false; }, 130);
    }
}

// --- Choosing ---

TEST_F(FirstAvatar, ASecondChoiceLightsTheNewBubbleAndAViewChangeRebuildsTheGridKeepingTheChoice) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(AnswerArchetypeHelp(a));
    a.Do([] {
        auto* screen = dynamic_cast<AvatarCustomizationScreenArchetypes*>(Screen());
        EXPECT_TRUE(screen);
        if (!screen) return 0;
        // The catalogue's lists flattened into one. The taps below use places 0 and 1 of it.
        EXPECT_EQ(screen->m_archetypes_1d.size(), 3u);
        // Continue without a choice: the message, nothing else.
        EXPECT_TRUE(Tap(screen->m_continue_bubble.get()));
        EXPECT_TRUE(ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Archetype_N_Sel)));
        // The message dims the bubbles round the avatar at once and its OK brings them back, so
        // both values are read right after the step that sets them.
        EXPECT_FLOAT_EQ(Menu()->m_on_avatar_canvas_group->alpha, AvatarCustomizationMenu2::kDimmedAlpha);
        EXPECT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Archetype_N_Sel)),
                                            DialogButtons::OK));
        EXPECT_FLOAT_EQ(Menu()->m_on_avatar_canvas_group->alpha, 1.0f);
        // Continue is what builds the editable avatar, and without a choice it must not.
        EXPECT_FALSE(Menu()->m_editable_avatar);

        auto shown = Shown(screen->m_grid.get());
        EXPECT_GE(shown.size(), 2u);
        // Entries 0 and 1 are used below, and with fewer tiles those lookups would add null ones.
        if (shown.size() < 2) return 0;
        const Engine::Sprite* plain = Menu()->m_default_bubble_bg.get();
        const Engine::Sprite* lit = Menu()->m_default_bubble_selected_bg.get();
        EXPECT_TRUE(Tap(shown[0]));
        EXPECT_EQ(IconBG(shown[0]), lit);
        EXPECT_TRUE(screen->m_help_box) << "the tip shows at the first choice";
        // Only the address is kept, to show that the second choice leaves the same tip up and does
        // not open another.
        const DialogBox* tip = screen->m_help_box.get();
        EXPECT_TRUE(Tap(shown[1]));
        EXPECT_EQ(IconBG(shown[1]), lit) << "the new choice is lit";
        EXPECT_EQ(IconBG(shown[0]), plain) << "the first goes back";
        EXPECT_EQ(screen->m_help_box.get(), tip) << "one tip while the screen is up";
        // The selection points into the screen's own list. That list must not be refilled or moved
        // while a choice is held, or the pointer would dangle; rebuilding the grid leaves it
        // alone.
        EXPECT_EQ(screen->m_selected_archetype, &screen->m_archetypes_1d[1]);

        EXPECT_EQ(screen->m_grid->getNodeSize().x, 60.0f) << "the phone's Cardboard size";
        return 0;
    });
    // View changes, each announced as the reality switch announces the end of
    // a switch: the grid is rebuilt at the view's sizes, the choice kept and lit.
    struct Change {
        const char* name;
        bool stereo;
        float node;
    };
    // The second change starts from the grid that the first one built, so the choice has to
    // survive two rebuilds.
    for (const Change& c : {Change{"into the headset", true, 80.0f}, Change{"back to the phone", false, 60.0f}}) {
        SCOPED_TRACE(c.name);
        a.Do([&] {
            auto* screen = dynamic_cast<AvatarCustomizationScreenArchetypes*>(Screen());
            EXPECT_TRUE(screen);
            if (!screen) return 0;
            const Grid* before = screen->m_grid.get();
            // The state is set before the event is sent: a handler that asks for the current view
            // during Send must already get the new one.
            ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
            ZorvikTest::SetStereo(c.stereo);
            EXPECT_EQ(ZorvikDynamicReality::isMagicWindow(), !c.stereo);
            ViewModeChanged e(c.stereo ? ViewModeChanged::ViewMode::Stereo : ViewModeChanged::ViewMode::Mono);
            EventHandlers::Send(e);
            // Send runs its handlers before it returns, so the new grid is expected here without
            // waiting for a frame.
            const Grid* after = screen->m_grid.get();
            EXPECT_TRUE(after && after != before) << "a new grid";
            if (!after) return 0;
            EXPECT_EQ(after->getNodeSize().x, c.node);
            EXPECT_EQ(after->getNodeSize().y, c.node);
            EXPECT_EQ(screen->m_selected_archetype, &screen->m_archetypes_1d[1]) << "the choice survives";
            return 0;
        });
        // Gives the new grid a few frames to fill and show its bubbles, since Shown counts only
        // active ones that hold an item.
        Run([] { return false; }, 5);
        a.Do([] {
            auto* screen = dynamic_cast<AvatarCustomizationScreenArchetypes*>(Screen());
            // A missing screen gives a null grid and so an empty map, which the next line reports.
            auto shown = Shown(screen ? screen->m_grid.get() : nullptr);
            EXPECT_TRUE(shown.count(1));
            if (shown.count(1)) {
                EXPECT_EQ(IconBG(shown[1]), Menu()->m_default_bubble_selected_bg.get()) << "lit after the rebuild";
            }
            return 0;
        });
    }
}

// --- When the picture cannot be stored or sent ---

TEST_F(FirstAvatar, ARefusedSaveIsLoggedKeepsTheLookAndFlagSetsNoPictureAndStillCloses) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    // Takes the second archetype, so the path is also walked with a choice other than the first.
    ASSERT_NO_FATAL_FAILURE(ChooseAndContinue(a, 1));
    StartSelfie(a);
    ASSERT_TRUE(Until(a, [] { return Named("OK") != nullptr; }));
    std::string edited;
    a.Do([&] {
        // The cache's folder becomes a plain file: no chunk can be written.
        const std::filesystem::path cache = std::filesystem::path(Engine::Application::persistentDataPath()) / "Cache";
        // The folder must be gone before a file can take its name. The stream is a temporary that
        // closes at the end of its statement, so the file is on disk before OK is tapped.
        std::filesystem::remove_all(cache);
        std::ofstream(cache) << "not a folder";
        edited = Menu()->m_editable_avatar->getDefinition();
        return Tap(Named("OK"));
    });
    ASSERT_TRUE(Until(a, [] { return !AvatarCustomizationMenu2::exists(); })) << "the editor closes all the same";
    a.Do([&] {
        // The look and the flag are stored before the picture, so they remain when the picture
        // fails. The id and the texture must both stay unset, so that the profile does not name a
        // picture that no cache holds.
        EXPECT_EQ(Profile::instance()->avatar2Spec(), edited);
        EXPECT_TRUE(Profile::instance()->HasCompleted("avatar_2"));
        EXPECT_FALSE(Profile::instance()->profilePicture().has_value());
        EXPECT_FALSE(Profile::instance()->profilePictureTexture);
        return 0;
    });
    // The refusal is expected among the exceptions in the log, as nothing else on the way out of
    // the editor tells of it.
    bool logged = false;
    for (const std::string& line : a.h.Messages(Engine::LogType::Exception))
        logged = logged || line.find("Cannot write") != std::string::npos;
    EXPECT_TRUE(logged) << "the refusal is logged";
    // rfind with position 0 tests only the start of the line. This message announces a new profile
    // picture, so it must not appear.
    for (const std::string& line : a.h.Messages()) EXPECT_EQ(line.rfind("Picture: ", 0), std::string::npos) << line;
}

// The backend refuses the picture's chunk once: the upload stays queued and
// the picture arrives whole at the next try.
TEST_F(FirstAvatar, AnUploadTheBackendFirstRefusesWith500StaysQueuedAndArrivesOnTheNextTry) {
    SessionApp& a = AddUser({});
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(ChooseAndContinue(a, 0));
    StartSelfie(a);
    ASSERT_TRUE(Until(a, [] { return Named("OK") != nullptr; }));
    // OK stores and queues the picture in its frame; nothing is sent before the next.
    const std::string id = a.Do([&] {
        // Tap, queue check and scripted refusal share one Do. The id is new and unknown before OK,
        // and the refusal has to be in place before the next frame sends the chunk.
        EXPECT_TRUE(Tap(Named("OK")));
        const std::string picture = Profile::instance()->profilePicture().value_or("");
        ExpectQueuedOnce(picture);
        backend.Script("POST", "/file/" + picture + "/chunk", {.status = 500});
        return picture;
    });
    // An empty id would make the path below "/file//chunk", and the waits would run out without
    // saying why.
    ASSERT_FALSE(id.empty());
    const std::string chunk = "/file/" + id + "/chunk";
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    // Looks for the app's own warning, which shows that the refusal has come back to the uploader.
    auto refused = [&] {
        for (const std::string& line : a.h.Messages(Engine::LogType::Warning))
            if (line.rfind("Failed to upload /file/chunk/", 0) == 0) return true;
        return false;
    };
    // Both sides are needed: the backend counts the request before the app has dealt with its
    // answer, and the queue is checked right after this.
    ASSERT_TRUE(Until(a, [&] { return backend.Count("POST", chunk) >= 1 && refused(); })) << "the chunk was never refused";
    a.Do([&] {
        EXPECT_TRUE(FileCacheUploads::IsUploading(id)) << "the refused upload stays queued";
        return 0;
    });
    EXPECT_FALSE(files.Content(id)) << "nothing arrived with the refusal";
    // Waits for the second attempt without pressing anything, so the retry has to come from the
    // upload queue itself.
    const std::optional<std::string> uploaded = Uploaded(a, id);
    ASSERT_TRUE(uploaded) << "the next try never delivered the picture";
    // Two requests in total also show that the picture fits in one chunk; with more chunks the
    // count would be higher.
    EXPECT_EQ(backend.Count("POST", chunk), 2u) << "one refused, one taken";
    const auto png = Engine::ImageConversion::DecodePNG(*uploaded);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 256);
    EXPECT_EQ(png->height(), 256);
    // Read back through the cache, so that the comparison is with the stored bytes and not with a
    // fresh encoding.
    const std::optional<std::vector<std::uint8_t>> stored = a.Do([&] { return FileCache::TryLoad(id); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(*uploaded, std::string(stored->begin(), stored->end())) << "the bytes the cache stored";
    // A wait and not a check, because the backend holds the file before the app has handled the
    // reply and taken the item off the queue.
    ASSERT_TRUE(Until(a, [&] { return !FileCacheUploads::IsUploading(id); })) << "done once it arrived";
}

}  // namespace
