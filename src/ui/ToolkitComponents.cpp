#include "ui/ToolkitComponents.h"

#include "net/sessions/SessionCoreComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/AnimatedDots.h"
#include "ui/AutoRotateCanvas.h"
#include "ui/AutoScroller.h"
#include "ui/DownloadIconLoop.h"
#include "ui/FadeAndHideWhileEnabled.h"
#include "ui/FadeImageWhenEnabled.h"
#include "ui/FixedPositionOnCamera.h"
#include "ui/LoadingIndicator.h"
#include "ui/LoadingUI.h"
#include "ui/LookAtCamera.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/TextTicker.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubblePulse.h"
#include "ui/bubbles/ButtonList.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/TabBar.h"
#include "ui/bubbles/Tooltip.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/GazeTimer.h"
#include "ui/input/HandleSpeech.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "ui/input/MouseUI.h"
#include "ui/input/Outline.h"
#include "ui/input/OutlineInstance.h"
#include "ui/input/OutlineInstancePool.h"
#include "ui/input/OutlineInteractable.h"
#include "ui/input/OutlineSceneDefaults.h"
#include "ui/input/Reticule.h"
#include "ui/input/TwistSelect.h"
#include "ui/input/ZorvikSpeech.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UIBase.h"
#include "ui/json/UICollectionContainer.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIInput.h"
#include "ui/json/UIInterface.h"
#include "ui/json/UILayoutContainer.h"
#include "ui/json/UIMaskContainer.h"
#include "ui/json/UIQuadContainer.h"
#include "ui/json/UIRaycast.h"
#include "ui/json/UITextContainer.h"
#include "ui/json/WebTextMainPanel.h"
#include "ui/panes/AutoResizeScrollingTextBox.h"
#include "ui/panes/AutoResizeTextBox.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/BiDirectionalGrid.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/Grid.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/LoadImageFromNet.h"
#include "ui/panes/LocalStringUI.h"
#include "ui/panes/LocalStringUIRichText.h"
#include "ui/panes/MonoKeyboard.h"
#include "ui/panes/Notification.h"
#include "ui/panes/NotificationPool.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/SelectIcon.h"
#include "ui/panes/SliderPips.h"
#include "ui/panes/SliderThumb.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRBox.h"
#include "ui/panes/VRSlider.h"

#define ZORVIK_TOOLKIT_COMPONENTS(X) \
    X(Zorvik::BubbleNode2)                \
    X(Zorvik::Bubble2)                    \
    X(Zorvik::BubbleGaze)                 \
    X(Zorvik::BubbleLabel)                \
    X(Zorvik::BubblePulse)                \
    X(Zorvik::NodeUI)                     \
    X(Zorvik::ProgressBar)                \
    X(Zorvik::VRBox)                      \
    X(Zorvik::VRSlider)                   \
    X(Zorvik::SliderPips)                 \
    X(Zorvik::SliderThumb)                \
    X(Zorvik::OptionTickbox)              \
    X(Zorvik::SelectIcon)                 \
    X(Zorvik::AutoResizeTextBox)          \
    X(Zorvik::AutoResizeScrollingTextBox) \
    X(Zorvik::LocalStringUI)              \
    X(Zorvik::LocalStringUIRichText)      \
    X(Zorvik::LoadImageFromNet)           \
    X(Zorvik::UIPaneAnimator)             \
    X(Zorvik::PositionInFrontOfAvatar)    \
    X(Zorvik::AnimatedDots)               \
    X(Zorvik::AutoRotateCanvas)           \
    X(Zorvik::AutoScroller)               \
    X(Zorvik::DownloadIconLoop)           \
    X(Zorvik::FadeAndHideWhileEnabled)    \
    X(Zorvik::FadeImageWhenEnabled)       \
    X(Zorvik::FixedPositionOnCamera)      \
    X(Zorvik::LoadingIndicator)           \
    X(Zorvik::LoadingUI)                  \
    X(Zorvik::LookAtCamera)               \
    X(Zorvik::TextTicker)                 \
    X(Zorvik::UIStack)                    \
    X(Zorvik::BackAndClose)               \
    X(Zorvik::DialogBox)                  \
    X(Zorvik::FlatKeyboard)               \
    X(Zorvik::KeyboardTextWindow)         \
    X(Zorvik::MonoKeyboard)               \
    X(Zorvik::Grid)                       \
    X(Zorvik::BiDirectionalGrid)          \
    X(Zorvik::TabBar)                     \
    X(Zorvik::MenuHelp)                   \
    X(Zorvik::Tooltip)                    \
    X(Zorvik::ButtonList)                 \
    X(Zorvik::GazeInputModule)            \
    X(Zorvik::GazeTimer)                  \
    X(Zorvik::InputHandler)               \
    X(Zorvik::InteractionController)      \
    X(Zorvik::MouseUI)                    \
    X(Zorvik::Notification)               \
    X(Zorvik::NotificationPool)           \
    X(Zorvik::Notifications)              \
    X(Zorvik::Outline)                    \
    X(Zorvik::OutlineInstance)            \
    X(Zorvik::OutlineInstancePool)        \
    X(Zorvik::OutlineInteractable)        \
    X(Zorvik::OutlineSceneDefaults)       \
    X(Zorvik::Reticule)                   \
    X(Zorvik::TwistSelect)                \
    X(Zorvik::UISFX)                      \
    X(Zorvik::UIAnimator)                 \
    X(Zorvik::UIBase)                     \
    X(Zorvik::UICollectionContainer)      \
    X(Zorvik::UIElementPool)              \
    X(Zorvik::UIGridLayout)               \
    X(Zorvik::UIInput)                    \
    X(Zorvik::UIInterface)                \
    X(Zorvik::UILayoutContainer)          \
    X(Zorvik::UIMaskContainer)            \
    X(Zorvik::UIQuadContainer)            \
    X(Zorvik::UIRaycast)                  \
    X(Zorvik::UITextContainer)            \
    X(Zorvik::WebTextMainPanel)           \
    X(Zorvik::ZorvikSpeech)               \
    X(Zorvik::HandleSpeech)

ZORVIK_TOOLKIT_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterToolkitComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterSessionCoreComponents();
        ZORVIK_TOOLKIT_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
