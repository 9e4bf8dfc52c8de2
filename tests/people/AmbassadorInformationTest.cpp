// The ambassador label on a person's bubble: the account's age from the
// backend and the platform from presence (shown as typed), the ambassador
// and met decorations, and nothing at all while the feature is off.

#include "people/AmbassadorInformation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SignedInPeople.h"
#include "backend/Features.h"
#include "backend/Users.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "standin/StandInPeople.h"
#include "storage/DBPrefs.h"
#include "support/HttpPump.h"

namespace {

using nlohmann::json;
using Zorvik::AmbassadorInformation;

// Hours and days are both rounded down, and the text changes over at 48 hours: 47 h 59 min is
// still "47h", 71 h is "2d" and 100 h, a little over four days, is "4d".
TEST(AmbassadorAge, HoursUpToFortySevenThenWholeDays) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0h"}, {3599, "0h"}, {47 * 3600 + 59 * 60, "47h"}, {48 * 3600, "2d"}, {71 * 3600, "2d"}, {100 * 3600, "4d"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(AmbassadorInformation::SecondsToHoursDays(seconds), text) << seconds;
}

class AmbassadorInformationTest : public ZorvikTest::SignedInPeople {
protected:
    void Begin(const char* features) {
        Start([&] {
            backend.SetDocument("/user/" + id + "/features", features);
            people().SetFeatured({json{{"id", "FEAT0001"}, {"name", "Amb"}}});
        });
        app.backend.object->AddComponent<Zorvik::Features>();
        app.backend.object->AddComponent<Zorvik::Users>();
        // The first test checks its feature flag straight after Begin, so these seconds have to
        // cover the fetch of the feature list.
        ZorvikTest::PumpSeconds(h, 3);
    }
    // A bubble with its label and decorations, for the person.
    AmbassadorInformation* Bubble(const std::shared_ptr<Zorvik::Person>& person) {
        auto* go = Engine::GameObject::Create("Bubble");
        // The object stays inactive until its parts are linked and Initialize has been given the
        // person, so that activation finds a complete bubble.
        go->SetActive(false);
        auto* info = go->AddComponent<AmbassadorInformation>();
        for (auto* part : {&info->m_label, &info->m_ambassadorDecoration, &info->m_metDecoration}) {
            auto* child = Engine::GameObject::Create("Part", go->transform());
            // Every part starts hidden, so one found active later was switched on by the
            // component.
            child->SetActive(false);
            *part = Engine::Ref<Engine::GameObject>(child);
        }
        // The text sits on the label part itself, so this has to follow the loop that fills
        // m_label.
        info->m_labelText = Engine::Ref<Engine::RichTextLabel>(info->m_label->AddComponent<Engine::RichTextLabel>());
        info->Initialize(person);
        go->SetActive(true);
        return info;
    }
    static std::shared_ptr<Zorvik::Person> PersonOf(const std::string& account, const std::string& platform) {
        auto p = std::make_shared<Zorvik::Person>();
        p->accountID = account;
        p->lastKnownPlatform = platform;
        return p;
    }
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
    }
};

TEST_F(AmbassadorInformationTest, TheLabelShowsTheAgeAndThePlatformAsTypedAndTheDecorationsTheirPeople) {
    Begin(R"({"features":["Ambassador"]})");
    ASSERT_TRUE(Zorvik::Features::IsEnabled(Zorvik::Feature::Ambassador));
    // The extra 30 seconds keep the age clear of the 48-hour boundary: 172,830 s gives "2d", while
    // an age falling just short of 172,800 s would read "47h".
    people().SetCreated("PLAIN001", Now() - 48 * 3600 - 30);
    // The profile is put in the local store under its document path before the bubble exists; its
    // flag is what the met decoration is checked against.
    Zorvik::DBPrefs::SetString("doc:/user/PLAIN001/profile", R"({"profile":{"name":"Pat","flags":["AmbassadorMet"]}})");
    const std::string platform = "<color=red>Quest</color>";
    auto* plain = Bubble(PersonOf("PLAIN001", platform));
    // This is the account Begin put on the featured list; no creation time is set for it, and its
    // platform is empty.
    auto* featured = Bubble(PersonOf("FEAT0001", ""));
    // The age is -1 until it is known, so zero or more means the answer has arrived; the further
    // seconds let the label and decorations follow.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return plain->accountAge >= 0; }, 60 * 10));
    ZorvikTest::PumpSeconds(h, 4);
    // Only the label's own colour tags may take effect; the tags inside the platform text must
    // come out escaped.
    EXPECT_EQ(plain->m_labelText->text, "<color=#9b59b6>2d</color> <color=#3498db>" +
                                            Engine::RichTextBase::EscapeRichText(platform) + "</color>");
    EXPECT_TRUE(plain->m_label->activeSelf());
    EXPECT_FALSE(plain->m_ambassadorDecoration->activeSelf());
    EXPECT_TRUE(plain->m_metDecoration->activeSelf()) << "the profile says an ambassador met them";
    EXPECT_TRUE(featured->personIsAmbassador);
    EXPECT_TRUE(featured->m_ambassadorDecoration->activeSelf());
    EXPECT_FALSE(featured->m_metDecoration->activeSelf());
    // No age known for the featured account and no platform yet: the label waits.
    EXPECT_FALSE(featured->m_label->activeSelf());
    EXPECT_EQ(featured->lastPlatform, "Unknown");
}

TEST_F(AmbassadorInformationTest, WithTheFeatureOffNothingIsAskedAndTheLabelStaysHidden) {
    Begin(R"({"features":["Spectate"]})");
    // Waiting for the other feature proves that the list has arrived, so Ambassador is really off
    // and not just still unknown.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Features::IsEnabled(Zorvik::Feature::Spectate); }, 60 * 10));
    people().SetCreated("PLAIN001", Now() - 3600);
    auto* plain = Bubble(PersonOf("PLAIN001", "Quest"));
    ZorvikTest::PumpSeconds(h, 5);
    EXPECT_EQ(backend.Count("GET", "/user/PLAIN001/created"), 0u);
    EXPECT_FALSE(plain->m_label->activeSelf());
    EXPECT_EQ(plain->accountAge, -1);
}

}  // namespace
