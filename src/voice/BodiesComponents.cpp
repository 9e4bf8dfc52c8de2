/*
 * One list of component types drives two passes: at namespace scope each type's registration is
 * declared, and inside the function it is called. A type joins by one line in the list, which
 * keeps both passes in step. The calls sit in the initialiser of a function-local static, so they
 * run on the first call only.
 */
#include "voice/BodiesComponents.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"
#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"
#include "avatar/assembly/colour/ColorWheelColorSetList.h"
#include "avatar/assembly/definition/AvatarCustomisation.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/ToolkitComponents.h"
#include "voice/CommsIcon.h"
#include "voice/DetectCalls.h"
#include "voice/DetectHeadphones.h"
#include "voice/MicrophoneProperties.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "voice/ZorvikGoogleSpeech.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_BODIES_COMPONENTS(X)                \
    X(Zorvik::AvatarCustomisation)                 \
    X(Zorvik::AvatarCustomizationDatabase)         \
    X(Zorvik::AvatarCustomizationPackage)          \
    X(Zorvik::AvatarCustomizationPackageItemList)  \
    X(Zorvik::AvatarSetupBaseMaterials)            \
    X(Zorvik::ChangeClothes)                       \
    X(Zorvik::ColorWheelColorSetList)              \
    X(Zorvik::NetVoiceReceive)                     \
    X(Zorvik::CommsIcon)                           \
    X(Zorvik::NetBehaviourVoiceComms)              \
    X(Zorvik::NetVoiceTransmit)                    \
    X(Zorvik::DetectCalls)                         \
    X(Zorvik::DetectHeadphones)                    \
    X(Zorvik::ZorvikGoogleSpeech)

// The expansion stays outside the Zorvik namespace, since the names in the list are already
// qualified.
ZORVIK_BODIES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterBodiesComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // The toolkit's types go in before the list, so the floor below is registered first.
        RegisterToolkitComponents();
        ZORVIK_BODIES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        MicrophoneProperties::RegisterAssetFiles();
        // The value itself is not used; an exception thrown above would leave the static
        // uninitialised, and the next call would run the list again.
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
