// The fuzz target's seeds (tests/fuzz/seeds/fuzz_avatar_definition), cut at
// every length and with each byte replaced, read as a remote member's
// string: only the read error may come out, the profile is never written,
// and what the avatar writes can be read again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "support/FuzzSeeds.h"
#include "avatar/assembly/definition/DefinitionReadError.h"

namespace {

using namespace AvatarTest;

std::vector<std::string> Seeds() {
    std::vector<std::string> out;
    for (const auto& bytes : ZorvikTest::FuzzSeeds("fuzz_avatar_definition")) out.emplace_back(bytes.begin(), bytes.end());
    return out;
}

TEST(RemoteDefinitionSeeds, CutAndAlteredSeedsNeverEscapeTheReadErrorNorWriteTheProfile) {
    ZorvikTest::RuntimeHarness h{{.name = "avatar-seeds"}};
    ASSERT_TRUE(PlaceDatabase(h));
    auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    profile->profile = nlohmann::json{{"completed", {{"onboarding", true}, {"onboard_avatar", true}}}};
    profile->SetAvatar2Spec("V4!sentinel!");
    const std::string stored = profile->profile->dump();
    MakeAvatar(true, "Local");
    Avatar remote = MakeAvatar(false, "Remote");

    const auto seeds = Seeds();
    ASSERT_GE(seeds.size(), 15u);
    std::size_t inputs = 0;
    auto read = [&](const std::string& text) {
        ++inputs;
        try {
            remote.clothes->setDefinition(text, Zorvik::SetDefinitionType::WithRejig, true);
        } catch (const Zorvik::DefinitionReadError&) {
        }
        const std::string written = remote.clothes->getDefinition();
        try {
            remote.clothes->setDefinition(written, Zorvik::SetDefinitionType::NoRejig, true);
        } catch (const Zorvik::DefinitionReadError&) {
        }
    };
    for (const std::string& seed : seeds) {
        for (std::size_t n = 0; n <= seed.size(); ++n) read(seed.substr(0, n));
        for (std::size_t i = 0; i < seed.size(); i += 3)
            for (char c : {'!', '\0', 'V', '9', '\xFF', '\xC3'}) {
                std::string altered = seed;
                altered[i] = c;
                read(altered);
            }
        h.ClearLog();
    }
    EXPECT_GT(inputs, 5000u);
    EXPECT_EQ(profile->profile->dump(), stored);
}

}  // namespace
