#pragma once
// The developer panel that tunes the AR distance audio while AR runs: six
// sliders (0..100) over ARAudioManager's tuning, distances in scene units and
// volumes in hundredths, each with a label showing its initial text, a line
// break and the stored value; and one tick box, "Toggle Values", that shows
// or hides the read-out box (ARAudioDebugBox) on the system menu's widgets.
//
// At most one menu is open per runtime: Show clones the global
// "TemplateARDebug" and pushes it on the UI stack; popping it applies the
// sliders' current values, forgets the menu at once and destroys its object
// half a second later. The read-out box outlives the menu and keeps its
// visibility; a later menu takes it over.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class RectTransform;
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ARAudioDebugBox;
class NodeUI;
class OptionTickbox;
class VRSlider;

class ARDebugMenu : public BaseComponent {
public:
    // Between the close and the object's destruction.
    static constexpr double kDestroyDelay_s = 0.5;
    static constexpr float kControlScale = 0.5f;

    // --- template data ---
    Engine::Ref<NodeUI> m_nodeUI;
    Engine::Ref<Engine::RectTransform> m_maxDistanceParent;
    Engine::Ref<Engine::RectTransform> m_minDistanceParent;
    Engine::Ref<Engine::RectTransform> m_maxDistanceSFXVolumeParent;
    Engine::Ref<Engine::RectTransform> m_minDistanceSFXVolumeParent;
    Engine::Ref<Engine::RectTransform> m_maxDistanceVOIPVolumeParent;
    Engine::Ref<Engine::RectTransform> m_minDistanceVOIPVolumeParent;
    Engine::Ref<Engine::RectTransform> m_toggleParent;

    // --- made when filled ---
    Engine::Ref<VRSlider> m_maxDistance;
    Engine::Ref<VRSlider> m_minDistance;
    Engine::Ref<VRSlider> m_maxDistanceSFXVolume;
    Engine::Ref<VRSlider> m_minDistanceSFXVolume;
    Engine::Ref<VRSlider> m_maxDistanceVOIPVolume;
    Engine::Ref<VRSlider> m_minDistanceVOIPVolume;
    Engine::Ref<Engine::RichTextLabel> m_maxDistanceLabel;
    Engine::Ref<Engine::RichTextLabel> m_minDistanceLabel;
    Engine::Ref<Engine::RichTextLabel> m_maxDistanceSFXVolumeLabel;
    Engine::Ref<Engine::RichTextLabel> m_minDistanceSFXVolumeLabel;
    Engine::Ref<Engine::RichTextLabel> m_maxDistanceVOIPVolumeLabel;
    Engine::Ref<Engine::RichTextLabel> m_minDistanceVOIPVolumeLabel;
    std::string maxDistanceInitialText;
    std::string minDistanceInitialText;
    std::string maxDistanceSFXVolumeInitialText;
    std::string minDistanceSFXVolumeInitialText;
    std::string maxDistanceVOIPVolumeInitialText;
    std::string minDistanceVOIPVolumeInitialText;
    Engine::Ref<OptionTickbox> m_tickbox;

    Engine::Ref<ARAudioDebugBox> audioDebugBox;
    bool audioDebugBoxEnabled = false;

    // Opens the menu unless one is open.
    static void Show();
    static bool IsActive();
    // The open menu's component and its template instance, or null.
    static ARDebugMenu* Current();
    static Engine::GameObject* CurrentObject();

    static float ConvertToVolume(float sliderValue) { return sliderValue / 100.0f; }
    static float ConvertToSliderVal(float volume) { return volume * 100.0f; }
    // The value as a label shows it: the shortest form of up to seven digits.
    static std::string ValueText(float value);

    // Slider setters (slider, value, final): store at once and write the label.
    void SetMaxDistance(VRSlider* slider, float value, bool final);
    void SetMinDistance(VRSlider* slider, float value, bool final);
    void SetMaxDistanceSFXVolume(VRSlider* slider, float value, bool final);
    void SetMinDistanceSFXVolume(VRSlider* slider, float value, bool final);
    void SetMaxDistanceVOIPVolume(VRSlider* slider, float value, bool final);
    void SetMinDistanceVOIPVolume(VRSlider* slider, float value, bool final);

    // Shows or hides the read-out box, making (or taking over) one the first time.
    void ToggleDebugBox();

    static void RegisterFields(Engine::ComponentFields<ARDebugMenu>& f);

private:
    using Setter = void (ARDebugMenu::*)(VRSlider*, float, bool);
    void Fill();
    void FillTickbox();
    void Close();
    VRSlider* MakeSlider(const char* name, float initialValue, Setter setter, Engine::RectTransform* holder,
                         Engine::Ref<Engine::RichTextLabel>& label, std::string& initialText);
    static void WriteLabel(Engine::RichTextLabel* label, const std::string& initialText, float value);
};

}  // namespace Zorvik
