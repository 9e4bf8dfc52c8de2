#pragma once
// The connections screen's root: made from the screen template when the
// user opens it, shows the bubble view first, switches to the list view and
// back, closes (after 0.5 s and once both views have let go of their people
// models) and keeps the interests and spoken languages the profile card
// offers. At most one screen is open per runtime; IsActive is true from Show
// until the close task has cleared it.

#include <optional>
#include <string>
#include <vector>

#include "backend/DocumentState.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class NodeUI;

class ConnectionScreenUI : public Singleton<ConnectionScreenUI> {
public:
    static constexpr double kCloseWait_s = 0.5;
    static constexpr std::int32_t kConfigurationSyncSecs = 600;
    static constexpr const char* m_interestsPath = "/configuration/interests";
    static constexpr const char* m_languagesPath = "/configuration/languages";

    // Scene data.
    Engine::Ref<Engine::GameObject> m_bubblesView;
    Engine::Ref<Engine::GameObject> m_listView;
    Engine::Ref<NodeUI> m_nodeUI;

    std::optional<std::vector<std::string>> m_interestsList;
    std::optional<std::vector<std::string>> m_languagesList;

    static void Show();
    static void ShowBubbleView();
    static void ShowListView();
    static void CloseConnectionScreen();
    static void ShowBackButton();
    static bool IsActive();
    static NodeUI* nodeUI();
    static const std::optional<std::vector<std::string>>* interestsList();
    static const std::optional<std::vector<std::string>>* languagesList();
    // The open screen's root, or none.
    static ConnectionScreenUI* Open();

    void OnEnable() override;
    void OnDisable() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenUI>& f);

private:
    void ShowBubbleViewHere();
    Engine::Coroutine Destroy();
    void OnInterests(const void* sender, DocumentState& state);
    void OnLanguages(const void* sender, DocumentState& state);
    bool m_subscribed = false;
    bool m_closing = false;
};

}  // namespace Zorvik
