/*
 * Keeps one list of the component types of this layer and expands it twice: at file scope to
 * declare what each type's own .cpp provides, and inside the registering function to call it.
 * Using the same list for both keeps declarations and calls in step, so a new type needs one new
 * entry here besides the macro in its own .cpp. The layer below is registered first.
 */
#include "people/PeopleComponents.h"

#include "voice/BodiesComponents.h"
#include "people/AmbassadorInformation.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenListEntry.h"
#include "people/ConnectionScreenListTabBar.h"
#include "people/ConnectionScreenListView.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenSelfie.h"
#include "people/ConnectionScreenSmudges.h"
#include "people/ConnectionScreenTabBar.h"
#include "people/ConnectionScreenUI.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageBubble.h"
#include "people/MessageEvents.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "people/PlayerPreferenceCard.h"
#include "people/PlayerPreferences.h"
#include "people/PreferenceCard.h"
#include "people/PushNotifications.h"
#include "people/SocialModule.h"
#include "people/SpectatePreferences.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_PEOPLE_COMPONENTS(X)         \
    X(Zorvik::ConnectionScreenUI)           \
    X(Zorvik::AmbassadorInformation)        \
    X(Zorvik::ConnectionScreenBubbleView)   \
    X(Zorvik::ConnectionScreenListEntry)    \
    X(Zorvik::ConnectionScreenListTabBar)   \
    X(Zorvik::ConnectionScreenListView)     \
    X(Zorvik::ConnectionScreenPersonMenu)   \
    X(Zorvik::ConnectionScreenPersonViews)  \
    X(Zorvik::ConnectionScreenSelfie)       \
    X(Zorvik::PlayerPreferences)            \
    X(Zorvik::PreferenceCard)               \
    X(Zorvik::PlayerPreferenceCard)         \
    X(Zorvik::SpectatePreferences)          \
    X(Zorvik::ConnectionScreenSmudges)      \
    X(Zorvik::ConnectionScreenTabBar)       \
    X(Zorvik::Friends)                      \
    X(Zorvik::FriendRequests)               \
    X(Zorvik::FeaturedPeople)               \
    X(Zorvik::MessageHandler)               \
    X(Zorvik::MessageEvents)                \
    X(Zorvik::MessageView)                  \
    X(Zorvik::MessageBubble)                \
    X(Zorvik::PushNotifications)            \
    X(Zorvik::SocialModule)                 \
    X(Zorvik::NullSocialProvider)

// Has to stand before the function, whose expansion of the same list relies on these declarations.
ZORVIK_PEOPLE_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

// The work sits in the initialiser of a function-local static, which C++ runs on the first call
// only, even when threads race, so later calls fall straight through.
void RegisterPeopleComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // Goes first, so if a type were named in both layers, the lower layer's registration would
        // be the one that counts.
        RegisterBodiesComponents();
        ZORVIK_PEOPLE_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
