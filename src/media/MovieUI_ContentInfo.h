#pragma once
// The content info screen of a picked movie: title, description, category,
// comfort rating, duration (or live), a preview image that sizes the panel,
// the quality buttons, and Play for the session host only. Play marks the
// movie watched, resets the shared player's host state and, online or with
// a downloaded copy, shows the playback controls and starts the movie;
// offline it warns that there is no connection. Closing the pane destroys
// the screen.
//
// The preview image comes from the entry's "image" link through the backend
// client's HTTP client (capped, http or https only) and the native image
// codec; a load started for an earlier entry never changes the screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "media/MovieEntry.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Texture2D;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NetSession;
class ProgressBar;
class UIPaneAnimator;

class MovieUI_ContentInfo : public BaseComponent {
public:
    enum class ComfortRating : int { Default = 0, Comfortable = 1, Moderate = 2, Intense = 3 };
    static const char* ComfortRatingName(ComfortRating rating);

    // What the panel's buttons say (their template holds a placeholder).
    static constexpr const char* kPlayLabel = "Play";

    static constexpr float kImageHeight = 300;
    static constexpr float kImageMinWidth = 300;
    static constexpr float kImageMaxWidth = 800;
    static constexpr float kPanelExtraWidth = 16;
    static constexpr float kPanelExtraHeight = 70;
    // Caps what a preview link can make us hold.
    static constexpr std::size_t kMaxImageBytes = 8u * 1024u * 1024u;

    // --- scene data ---
    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::Text> m_titleWithMemory;
    Engine::Ref<Engine::Text> m_titleFullWidth;
    Engine::Ref<Engine::Text> m_memory;
    Engine::Ref<Engine::GameObject> m_memoryIcon;
    Engine::Ref<Engine::Text> m_description;
    Engine::Ref<Engine::GameObject> m_descriptionObj;
    Engine::Ref<Engine::Text> m_categoryText;
    Engine::Ref<Engine::GameObject> m_categoryObj;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;
    Engine::Ref<Engine::GameObject> m_comfortRatings;
    Engine::Ref<Engine::Text> m_ContentRatingText;
    Engine::Ref<Engine::Image> m_ContentRatingImage;
    std::vector<std::shared_ptr<Engine::Sprite>> m_ContentRatingImages;
    std::vector<Engine::Color> m_ContentRatingColor;
    Engine::Ref<Engine::GameObject> m_Duration;
    Engine::Ref<Engine::Text> m_DurationText;
    Engine::Ref<BubbleNode2> OptionPlay;
    Engine::Ref<BubbleNode2> OptionClose;
    Engine::Ref<BubbleNode2> OptionDownload;
    Engine::Ref<BubbleNode2> OptionDelete;
    Engine::Ref<BubbleNode2> OptionResInc;
    Engine::Ref<BubbleNode2> OptionResDec;
    Engine::Ref<Engine::GameObject> settings;
    Engine::Ref<Engine::Text> ResolutionText;
    Engine::Ref<ProgressBar> progressBar;

    // --- state ---
    float previewDefaultWidth = 512;
    float previewDefaultHeight = 288;
    std::optional<MovieEntry> m_MovieEntry;
    bool notDownloaded = false;
    std::int64_t downloadSize = -1;
    bool ShouldShow = false;
    Engine::CoroutineHandle playTask;
    float clampedWidth = 0;
    float clampedHeight = 0;
    std::string richTextColourTag = "<color=#{0}>{1}</color>";

    void SetPreview(const MovieEntry& entry);
    void CloseThisMenu();
    Engine::RectTransform* rectTransform() const;

    void OnPlayClicked();
    void OnCloseClicked();
    void OnResolutionInc();
    void OnResolutionDec();

    void SetPreviewSize(float width, float height);
    void SetDescription();
    void SetComfort();
    void SetDuration();
    void SetImage();
    void SetCorrectButtons();
    void SetDownloadSize();
    void SetButtonActions();
    // "mm : ss", or "hh : mm : ss" from an hour on.
    static std::string DurationText(float seconds);

    void HandleOnHostChanged(NetSession* session, std::int32_t oldHost, std::int32_t newHost, bool oldHostLeft);
    void M_paneAnimator_OnEnabled(bool open);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterFields(Engine::ComponentFields<MovieUI_ContentInfo>& f);

private:
    Engine::Coroutine StartPlayingTask();
    Engine::Coroutine LoadImagecr(std::string url);
    bool m_subscribed = false;
    std::uint64_t m_imageLoad = 0;
    bool m_imagePending = false;
    bool m_hiding = false;
};

}  // namespace Zorvik
