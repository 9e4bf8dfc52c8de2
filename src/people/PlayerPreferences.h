#pragma once
// The profile card beside the person menu: where the person is, whom they
// watch, their interests, languages and about text, each opening an info
// box. On the user's own card the interests and languages are chosen from
// the connections screen's lists, the spectator count of the user's session
// is shown and the spectate settings open. The person's profile document is
// read while the card is enabled.
//
// The chooser stays shut until the profile document (stored or live) has
// been applied once: a tick before it would store a partial set as the
// whole value.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "people/Person.h"

namespace Engine {
class RichTextLabel;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AutoResizeScrollingTextBox;
class AutoResizeTextBox;
class PlayerPreferenceCard;
class PreferenceCard;
class SpectatePreferences;
struct DocumentState;

class PlayerPreferences : public BaseComponent {
public:
    static constexpr std::int32_t kProfileSyncSecs = 10;
    // Spectators a session takes at most, shown with the permission form.
    static constexpr int kMaxSpectators = 20;

    // Template data.
    Engine::Ref<PreferenceCard> m_myCard;
    Engine::Ref<PreferenceCard> m_theirCard;
    Engine::Ref<PlayerPreferenceCard> m_chooser;
    Engine::Ref<SpectatePreferences> m_spectatePanel;
    Engine::Ref<AutoResizeTextBox> m_infoBox;
    Engine::Ref<AutoResizeScrollingTextBox> m_scrollingInfoBox;
    std::shared_ptr<Engine::Sprite> m_interestsIcon;
    std::shared_ptr<Engine::Sprite> m_languagesIcon;

    // Shows the card for a person.
    void ShowMenu(PersonPtr person);
    // Closes the card; with killAll false an open chooser or spectate panel
    // closes first and the answer is false. True once the card is closed.
    bool Stop(bool killAll);

    // What the card holds: the person shown, their interests and languages
    // (they only grow while the card exists) and about text, the path of the
    // subscribed profile document, and the spectator text last shown.
    PersonPtr m_person;
    std::set<std::string> m_myInterests;
    std::set<std::string> m_myLanguages;
    std::optional<std::string> m_myAbout;
    std::string m_preferencesPath;
    int spectateCount = -1;
    bool permissionEnabled = false;
    // True once the profile document has been applied (the chooser opens only then).
    bool documentApplied() const { return m_documentApplied; }
    PreferenceCard* shownCard() const { return m_shownCard.get(); }

    // The buttons' actions (the bubbles run these).
    void ChooseInterests();
    void ChooseLanguages();
    void ShowInterestsInfo();
    void ShowLanguagesInfo();
    void ShowAboutInfo();
    void ToggleSpectateSettings();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void RegisterFields(Engine::ComponentFields<PlayerPreferences>& f);

private:
    void Subscribe();
    void Unsubscribe();
    void OnProfile(const void* sender, DocumentState& state);
    void SetTexts(PreferenceCard& card);
    void BindButtons(PreferenceCard& card, bool own);
    void UpdateSpectatorText();
    void UpdateTheirCard();
    std::string Location() const;
    std::string AboutText() const;
    void ShowInfo(const std::string& text);
    void OnChosen(bool interests);
    Engine::Coroutine OpenSpectateSettings();

    Engine::Ref<PreferenceCard> m_shownCard;
    bool m_subscribed = false;
    bool m_documentApplied = false;
    bool m_opening = false;
};

}  // namespace Zorvik
