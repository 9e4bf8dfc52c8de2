#pragma once
// One layout of the profile card (the user's own, or another person's): the
// location, interests, languages and about texts with their buttons, the
// spectators group and the watching group. Its parts come from the card
// template; any may be absent.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class CanvasGroup;
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NetSession;
class UIPaneAnimator;

class PreferenceCard : public BaseComponent {
public:
    // Alpha of a group that is switched off.
    static constexpr float kDisabledAlpha = 0.1f;

    Engine::Ref<Engine::RichTextLabel> m_locationText;
    Engine::Ref<Engine::RichTextLabel> m_interestsText;
    Engine::Ref<BubbleNode2> m_interestsButton;
    Engine::Ref<Engine::RichTextLabel> m_languagesText;
    Engine::Ref<BubbleNode2> m_languagesButton;
    Engine::Ref<Engine::RichTextLabel> m_aboutText;
    Engine::Ref<BubbleNode2> m_aboutButton;
    Engine::Ref<Engine::CanvasGroup> m_spectatorsGroup;
    Engine::Ref<Engine::RichTextLabel> m_spectatorsText;
    Engine::Ref<BubbleNode2> m_spectatorsButton;
    Engine::Ref<Engine::CanvasGroup> m_watchingGroup;
    Engine::Ref<Engine::RichTextLabel> m_watchingText;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;

    // Through the pane animator when there is one, else by showing or hiding.
    void Open();
    void Close();
    bool IsShown() const;
    void EnableSpectatorOptions(bool enable);
    // The watching text is the display name of the session's host, or empty.
    void EnableWatching(bool enable, NetSession* session);

    // Each button that exists makes its bubbles in the connections screen's menu.
    void Start() override;

    static void RegisterFields(Engine::ComponentFields<PreferenceCard>& f);
};

}  // namespace Zorvik
