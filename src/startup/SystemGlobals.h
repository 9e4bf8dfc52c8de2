/*
 * Declares the scene-wide asset holder and the clone pools for slider pips. Three lists name the
 * template, sprite and colour fields, and the code expands each of them to declare the members, to
 * register them as scene data and to look them up by name, so one new list entry is enough for all
 * three. Wake publishes the lookups, Start fills PipPool and Teardown withdraws the lookups; no
 * pip can be taken before Start. ClonePool keeps its pools by name, and each Pool tracks which of
 * its clones are out.
 */
#pragma once
// The global asset holder: object templates, sprites and colours that the UI
// of other subsystems takes from the scene data, and the pools of slider
// pips made at start.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Engine {
// A forward declaration is enough because RegisterFields takes it by reference; the source file
// that calls Add needs the full type.
template <class C>
class ComponentFields;
}

// The scene-data fields, by kind (each name is the field and its data key).
#define ZORVIK_SYSTEM_GLOBALS_TEMPLATES(X) \
    X(SystemMenu)                          \
    X(BubbleMenu)                          \
    X(BubbleTemplate)                      \
    X(DialogBoxTemplate)                   \
    X(TemplateSlider)                      \
    X(TemplateVideoVolumeSlider)           \
    X(TemplateBox)                         \
    X(TemplateGrid)                        \
    X(TemplateBiDirGrid)                   \
    X(TemplateTickBox)                     \
    X(TemplatePicture)                     \
    X(TemplateLabel)                       \
    X(TemplateLoading)                     \
    X(TemplateTabBar)                      \
    X(TemplateNode)                        \
    X(TemplateWart)                        \
    X(TemplateLine)                        \
    X(TemplateMessaging)                   \
    X(TemplateVolume)                      \
    X(TemplateExperienceDownloadProgress)  \
    X(TemplateARDebug)                     \
    X(ConnectionScreenTemplate)            \
    X(MediaSelectorTemplate)               \
    X(ExperienceSelectorTemplate)          \
    X(ContentInfoDialogTemplate)           \
    X(RecordingScreenTemplate)             \
    X(ContentDescriptionDialogTemplate)    \
    X(AvatarCustomisationMenu2Template)    \
    X(PresentationTemplate)                \
    X(SelfieCameraTemplate)                \
    X(Selfie360CameraTemplate)             \
    X(GroupieTemplate)                     \
    X(TooltipTemplate)                     \
    X(KeyboardTemplate)                    \
    X(SelectionWheelTemplate)              \
    X(DemoVideosTemplate)                  \
    X(AmbassadorTemplate)                  \
    X(MovieMenuTemplate)

// Each entry becomes a std::shared_ptr<Engine::Sprite> member, null until it is filled. Names must
// be unique across the three lists and the members written out below, since they share one class
// scope: a colour called PersonalShield would clash with the sprite of that name.
#define ZORVIK_SYSTEM_GLOBALS_SPRITES(X) \
    X(MoodIcon)                          \
    X(BackIcon)                          \
    X(CloseIcon)                         \
    X(IconRecord)                        \
    X(IconDaydream)                      \
    X(IconStereo)                        \
    X(IconMono)                          \
    X(IconRecentre)                      \
    X(InfoIcon)                          \
    X(TickIcon)                          \
    X(Movie360Icon)                      \
    X(IconAvatar)                        \
    X(IconOptions)                       \
    X(IconContentLibrary)                \
    X(IconConnections)                   \
    X(IconExperiences)                   \
    X(IconTheatres)                      \
    X(IconLeave)                         \
    X(IconStopRecord)                    \
    X(StatusIcon)                        \
    X(SelfieIcon)                        \
    X(Selfie360Icon)                     \
    X(EditAvatarIcon)                    \
    X(IconAudio)                         \
    X(IconAccount)                       \
    X(IconRotateSeat)                    \
    X(IconCardboard)                     \
    X(IconSignOut)                       \
    X(IconFeedback)                      \
    X(ControlsIcon)                      \
    X(QualityIcon)                       \
    X(QualityIconSD)                     \
    X(QualityIconHD)                     \
    X(SwitchRealityIcon)                 \
    X(MoveSceneIcon)                     \
    X(IconAbout)                         \
    X(IconCredits)                       \
    X(IconTAndC)                         \
    X(IconCopyright)                     \
    X(IconBuildNo)                       \
    X(IconPendingFriend)                 \
    X(IconFeatured)                      \
    X(IconHaveMail)                      \
    X(IconNotification)                  \
    X(IconRandomOn)                      \
    X(IconHost)                          \
    X(IconSpectate)                      \
    X(IconPublishedRecording)            \
    X(IconMessage)                       \
    X(IconInvite)                        \
    X(IconKick)                          \
    X(IconMakeHost)                      \
    X(IconFriend)                        \
    X(IconUnfriend)                      \
    X(IconBlock)                         \
    X(IconJoin)                          \
    X(IconIgnore)                        \
    X(IconVoiceComms)                    \
    X(BrokenImage)                       \
    X(IconLookDrag)                      \
    X(IconLookTilt)                      \
    X(ColorWheelBG)                      \
    X(ColorWheelRingBG)                  \
    X(ColorWheel_8)                      \
    X(ColorWheelBG_8)                    \
    X(ColorWheel_16)                     \
    X(ColorWheelBG_16)                   \
    X(ColorWheel_24)                     \
    X(ColorWheelBG_24)                   \
    X(ColorWheelConfirm)                 \
    X(Avatar2Icon)                       \
    X(AvatarGestures)                    \
    X(DestinationFrame)                  \
    X(SelfieFrame)                       \
    X(IconSave)                          \
    X(IconRetry)                         \
    X(IconDiscard)                       \
    X(OnlineIcon)                        \
    X(BusyIcon)                          \
    X(RandomIcon)                        \
    X(MuteIcon)                          \
    X(PersonalShield)                    \
    X(ARControls)                        \
    X(SocialInviteIcon)

// These become plain Engine::Color members. Lookups match names exactly, and the list mixes Color,
// Colour and Col, so "ControlsColour" is found while "ControlsColor" gives an empty optional.
#define ZORVIK_SYSTEM_GLOBALS_COLOURS(X) \
    X(BackColor)                         \
    X(CloseColor)                        \
    X(BgColRecord)                       \
    X(BgColDaydream)                     \
    X(BgColStereo)                       \
    X(BgColMono)                         \
    X(BgColRecentre)                     \
    X(InfoColor)                         \
    X(BgColAvatar)                       \
    X(BgColOptions)                      \
    X(BgColContentLibrary)               \
    X(BgColConnections)                  \
    X(BgColExperiences)                  \
    X(BgColTheatres)                     \
    X(BgColLeave)                        \
    X(BgStopRecord)                      \
    X(BgStopRecord2)                     \
    X(SelfieColor)                       \
    X(Selfie360Color)                    \
    X(EditAvatarColor)                   \
    X(BgColAudio)                        \
    X(BgColAccount)                      \
    X(BgColRotateSeat)                   \
    X(BgColCardboard)                    \
    X(BgColSignOut)                      \
    X(BgColFeedback)                     \
    X(ControlsColour)                    \
    X(QualityColour)                     \
    X(SwitchRealityColour)               \
    X(MoveSceneColour)                   \
    X(BgColAbout)                        \
    X(BgColCredits)                      \
    X(BgColTAndC)                        \
    X(BgColCopyright)                    \
    X(BgColBuildNo)                      \
    X(BgPendingFriend)                   \
    X(BgColFeatured)                     \
    X(BgColHaveMail)                     \
    X(ColourSearch)                      \
    X(ColourSearchHighlight)             \
    X(ColourFriends)                     \
    X(ColourFriendsHighlight)            \
    X(ColourFriendsOfFriends)            \
    X(ColourFriendsOfFriendsHighlight)   \
    X(ColourPending)                     \
    X(ColourPendingHighlight)            \
    X(ColourBlocked)                     \
    X(ColourBlockedHighlight)            \
    X(ColourRandom)                      \
    X(ColourRandomHighlight)             \
    X(BgColNotification)                 \
    X(BgColRandom)                       \
    X(BgColOnlineStatusOnline)           \
    X(BgColOnlineStatusOffline)          \
    X(BgColOnlineStatusBusy)             \
    X(BgColHost)                         \
    X(OutlineColSpectate)                \
    X(OutlineColPublishedRec)            \
    X(BgColLookDrag)                     \
    X(BgColLookTilt)                     \
    X(Avatar2IconBG)                     \
    X(OnlineColorOn)                     \
    X(BusyColorOn)                       \
    X(RandomColorOn)                     \
    X(MuteColorOn)                       \
    X(PersonalShieldFriend)              \
    X(PersonalShieldOn)                  \
    X(UniversalColorOff)

namespace Zorvik {

// The public members are scene data, apart from PipPool, which is built at run time from
// CachedPips, the two pip templates and ObjectPool.
class SystemGlobals : public Singleton<SystemGlobals> {
public:
    // Named pools of clones of a template. A clone handed out is not handed
    // out again until it is returned; when every clone is out the pool grows
    // by one more clone.
    class ClonePool {
    public:
        // One template's clones and their state. Slots are never removed, so an index stays valid
        // while its clone goes from free to out and back; a destroyed clone leaves an empty Ref in
        // its slot, which is skipped from then on.
        class Pool {
        public:
            // Makes no clones itself; CreatePool adds the first ones and Next makes more on
            // demand. A null template is allowed and leaves a pool that can't grow.
            Pool(std::shared_ptr<Engine::Template> tmpl, Engine::Ref<Engine::Transform> home)
                : m_template(std::move(tmpl)), m_home(std::move(home)) {}

            // A free clone (growing the pool when none is free), or none when
            // there is no template to grow from.
            Engine::GameObject* Next();
            // Marks a clone of this pool free again; false for a stranger.
            bool Release(Engine::GameObject* clone);
            // Adds a clone as free. A null is dropped, so a failed clone doesn't take up a slot.
            void Add(Engine::GameObject* clone);

            // Counts slots, including clones that are out or destroyed: 27 made, 2 destroyed and 1
            // grown gives 28, not 26.
            int size() const noexcept { return static_cast<int>(m_clones.size()); }
            int freeCount() const;
            // Slots in order of creation. An entry is an empty Ref once its clone is destroyed, so
            // test it before use. Growth can invalidate iterators into this vector.
            const std::vector<Engine::Ref<Engine::GameObject>>& clones() const noexcept { return m_clones; }

        private:
            // Makes a clone under m_home without recording it; the caller must add it to both
            // vectors.
            Engine::GameObject* MakeClone();

            std::shared_ptr<Engine::Template> m_template;
            Engine::Ref<Engine::Transform> m_home;
            // A Ref tests false once its object is destroyed, which is how the scans skip dead
            // clones.
            std::vector<Engine::Ref<Engine::GameObject>> m_clones;
            // Parallel to m_clones: entry i is the state of clone i, and both must have the same
            // length. True from Next until Release.
            std::vector<bool> m_inUse;
        };

        // Clones live under `home` while they are in the pool.
        explicit ClonePool(Engine::Ref<Engine::Transform> home) : m_home(std::move(home)) {}

        // A pool of exactly count clones (none when count < 1); nothing when
        // the name exists already.
        void CreatePool(const std::string& name, int count, const std::shared_ptr<Engine::Template>& tmpl);
        // A free clone of the named pool, re-parented under parent; none for
        // an unknown name.
        Engine::GameObject* FromPool(const std::string& name, Engine::Transform* parent);
        // Gives the clone back: re-parented under the pool's home and free
        // again. Unknown names are ignored; an object that is not one of the
        // pool's clones is refused with a warning.
        void Return(const std::string& name, Engine::GameObject* obj);

        // Read-only view of a pool, or nullptr for an unknown name. Pools are never removed, so
        // the pointer holds while this ClonePool lives.
        const Pool* Find(const std::string& name) const;

    private:
        Engine::Ref<Engine::Transform> m_home;
        // Keyed by exact name. A std::map keeps each Pool at a fixed address as others are added,
        // which pointers from Find rely on.
        std::map<std::string, Pool> m_pools;
    };

// The semicolon is part of the macro because list entries follow each other without separators:
// X(SystemMenu) becomes std::shared_ptr<Engine::Template> SystemMenu;
#define ZORVIK_SG_TEMPLATE(n) std::shared_ptr<Engine::Template> n;
#define ZORVIK_SG_SPRITE(n) std::shared_ptr<Engine::Sprite> n;
#define ZORVIK_SG_COLOUR(n) Engine::Color n;
    ZORVIK_SYSTEM_GLOBALS_TEMPLATES(ZORVIK_SG_TEMPLATE)
    ZORVIK_SYSTEM_GLOBALS_SPRITES(ZORVIK_SG_SPRITE)
    ZORVIK_SYSTEM_GLOBALS_COLOURS(ZORVIK_SG_COLOUR)
#undef ZORVIK_SG_TEMPLATE
#undef ZORVIK_SG_SPRITE
#undef ZORVIK_SG_COLOUR

    Engine::Color White = Engine::Color(1, 1, 1, 1);

    // Objects of the scene data; ObjectPool is the parent of pooled clones.
    Engine::Ref<Engine::GameObject> CommsIcon;
    Engine::Ref<Engine::GameObject> MicMute;
    // May be unset: the pools then have an empty home, and the objectPool lookup gives nullptr.
    Engine::Ref<Engine::GameObject> ObjectPool;
    // Assets of other subsystems (microphone properties, selfie render texture).
    std::shared_ptr<Engine::Asset> MicProperties;
    std::shared_ptr<Engine::Asset> SelfieRenderTexture;

    // Starting total for both colours, halved in Start: 54 gives 27 white and 27 black. It isn't a
    // limit, as a pool grows when all its clones are out. A value below 2 starts both pools empty,
    // and the first requests grow them.
    int CachedPips = 54;
    // Source of the white clones; when it is null, the white pool exists but hands out nothing.
    std::shared_ptr<Engine::Template> WhitePipsInstance;
    std::shared_ptr<Engine::Template> BlackPipsInstance;

    // Null until Start runs, so users must test it first, as the callbacks set in Wake do.
    std::unique_ptr<ClonePool> PipPool;

    // Pool key. A pip must be returned under the key it was taken with, as Return searches just
    // the named pool.
    static constexpr const char* WHITE_PIPS = "pip.white";
    static constexpr const char* BLACK_PIPS = "pip.black";

    // Replaces PipPool, so a second call would lose track of the clones already handed out.
    void Start() override;

    static void RegisterFields(Engine::ComponentFields<SystemGlobals>& f);

protected:
    // While registered, the menus read their templates and the pool parent here.
    void Wake() override;
    void Teardown() override;
};

}  // namespace Zorvik
