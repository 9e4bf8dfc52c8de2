// A spectator's fade-in waits for the resources of the avatars it is given
// (the recording player hands the loader the definitions a recording names),
// between two signed-in runtimes on a relay on loopback: Cal asks to watch
// Ada's session, Ada lets him in, and Cal's load of her experience fades in
// once the parts those definitions wear have loaded, or after the time-out
// when one never does. The definitions are outside input: too many, too
// long, not Base64 or not an avatar are each left out with a line why.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/Pattern.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/DynamicResource.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "session/LoopbackApp.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Modes = NetSessions::SpectateModes;

constexpr const char* kFadingIn = "ExperienceLoader.FadeInOnceAvatarExists - Fading in  ";
constexpr const char* kPrefetching = "Prefetching avatars";

// A whole look in the stock package, in the striped T-shirt nobody in the
// session wears.
const std::string kStriped = ZorvikTest::StockLook(2, "Stripes");
std::string Base64Of(const std::string& text) {
    return Engine::Base64::Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A line m logged that holds `part`.
bool LoggedWith(SessionApp& m, const std::string& part) {
    for (const std::string& line : m.h.Messages())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The striped pattern's texture in the app's own catalogue.
DynamicResource* StripesTexture() {
    if (!AvatarCustomizationDatabase::exists()) return nullptr;
    const std::shared_ptr<Pattern> p = AvatarCustomizationDatabase::instance()->getPattern("TShirt", "Stripes");
    return p ? &p->m_texture_res : nullptr;
}

class SpectatorAvatarPrefetchAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Signs in with the avatar catalogue and the camera rig, placed as the boot places them.
    SessionApp& Add(const char* name) {
        SessionAppOptions o;
        o.build = [] {
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
            ZorvikLoopback::LoopbackApp::AddCameraRig();
        };
        return AddApp(name, std::move(o));
    }

    // Lines of interest Cal logs, with his clock, and whether the striped
    // texture had loaded when the fade-in began.
    struct Seen {
        std::mutex mutex;
        std::optional<double> prefetching_s, fadingIn_s;
        bool stripesLoadedAtFadeIn = false;
    };

    // Ada lets Cal watch; Cal's loader holds `definitions` when his load of
    // her experience starts. True once his fade-in has begun.
    bool Spectate(SessionApp& ada, SessionApp& cal, const std::vector<std::string>& definitions, Seen& seen) {
        EXPECT_TRUE(AllOnline());
        EnableSpectating(ada);
        EnableSpectating(cal);
        ada.Do([] {
            NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate | Modes::PermissionSpectate);
            return 0;
        });
        Watch(cal, ada);
        EXPECT_TRUE(Run([&] { return Knows(cal, ada); }));
        const int listener = cal.h.runtime().Service<Engine::LogHub>().AddListener([&](const Engine::LogEntry& e) {
            std::lock_guard lock(seen.mutex);
            if (e.message == kPrefetching && !seen.prefetching_s) seen.prefetching_s = cal.h.clock_s();
            if (e.message == kFadingIn && seen.prefetching_s && !seen.fadingIn_s) {
                seen.fadingIn_s = cal.h.clock_s();
                const DynamicResource* stripes = StripesTexture();
                seen.stripesLoadedAtFadeIn = stripes && stripes->loaded();
            }
        });
        cal.Do([&] {
            ExperienceLoader::instance()->avatarPrefetchDefinitions = definitions;
            SessionConnector::Spectate(SessionApp::Session(ada));
            return 0;
        });
        Answer(ada, 1);
        const bool faded = Run([&] {
            std::lock_guard lock(seen.mutex);
            return seen.fadingIn_s.has_value();
        });
        cal.h.runtime().Service<Engine::LogHub>().RemoveListener(listener);
        return faded;
    }
};

TEST_F(SpectatorAvatarPrefetchAppsTest, TheFadeInWaitsForTheGivenAvatarsPartsAndLeavesOutWhatIsNotADefinition) {
    SessionApp& ada = Add("Ada");
    SessionApp& cal = Add("Cal");
    // The striped texture is not loaded yet: only Cal's prefetch loads it.
    ASSERT_TRUE(cal.Do([] {
        DynamicResource* stripes = StripesTexture();
        if (stripes) stripes->free();
        return stripes != nullptr;
    }));
    // One good look, then what a hostile recording could carry, then more
    // than the loader reads.
    std::vector<std::string> definitions = {
        Base64Of(kStriped),
        "not*base64",
        std::string(ExperienceLoader::MAX_PREFETCH_DEFINITION_CHARS + 4, 'A'),
        Base64Of("V4!not!an!avatar"),
    };
    while (definitions.size() < ExperienceLoader::MAX_PREFETCH_DEFINITIONS + 3) definitions.push_back(Base64Of(kStriped));
    Seen seen;
    ASSERT_TRUE(Spectate(ada, cal, definitions, seen)) << "Cal's view never faded in";

    EXPECT_TRUE(seen.stripesLoadedAtFadeIn) << "the fade-in began before the worn parts had loaded";
    const std::string total = std::to_string(ExperienceLoader::MAX_PREFETCH_DEFINITIONS);
    for (const std::string& line :
         {"Prefetching avatars: only the first " + total + " of " + std::to_string(definitions.size()) +
              " avatar definitions are read",
          "Prefetching avatars: avatar definition 2 of " + total + " skipped, not Base64 text",
          "Prefetching avatars: avatar definition 3 of " + total + " skipped, longer than " +
              std::to_string(ExperienceLoader::MAX_PREFETCH_DEFINITION_CHARS) + " characters",
          "Prefetching avatars: avatar definition 4 of " + total + " skipped, it does not read as an avatar"}) {
        EXPECT_TRUE(cal.h.LogContains(line)) << line;
    }
    EXPECT_FALSE(LoggedWith(cal, "resources not loaded within")) << "everything listed loads";
    EXPECT_FALSE(cal.Do([] { return ExperienceLoader::instance()->avatarPrefetchDefinitions.has_value(); }));
    EXPECT_TRUE(Run([&] { return cal.Do([&] { return !cal.library->IsLoading() && cal.layer->IsSpectator(); }); }));
}

TEST_F(SpectatorAvatarPrefetchAppsTest, APartThatNeverLoadsHoldsTheFadeInOnlyUntilTheTimeOut) {
    SessionApp& ada = Add("Ada");
    SessionApp& cal = Add("Cal");
    // The striped texture names a file the resources lack.
    ASSERT_TRUE(cal.Do([] {
        DynamicResource* stripes = StripesTexture();
        if (!stripes) return false;
        stripes->free();
        stripes->m_path = "Avatar/Patterns/NoSuchPattern";
        return true;
    }));
    Seen seen;
    ASSERT_TRUE(Spectate(ada, cal, {Base64Of(kStriped)}, seen)) << "a part that never loads held the fade-in";

    EXPECT_TRUE(LoggedWith(cal, "Prefetching avatars: 1 of "));
    EXPECT_TRUE(LoggedWith(cal, " resources not loaded within 8 s - fading in anyway"));
    std::lock_guard lock(seen.mutex);
    ASSERT_TRUE(seen.prefetching_s && seen.fadingIn_s);
    EXPECT_GE(*seen.fadingIn_s - *seen.prefetching_s, ExperienceLoader::AVATAR_PREFETCH_TIMEOUT_S);
    // The fade-in's own second or two after the time-out, never a wait for ever.
    EXPECT_LT(*seen.fadingIn_s - *seen.prefetching_s, ExperienceLoader::AVATAR_PREFETCH_TIMEOUT_S + 1);
}

}  // namespace
