#pragma once
// The build components present in this build: DLC, DTS, AR and the
// production server; Divev is absent.

namespace Zorvik {

class AppComponents {
public:
    enum class AppComponent { DLC = 0, DTS = 1, AR = 2, Divev = 3, ProductionServer = 4 };

    // False for Divev and for any value outside 0 to 4.
    static constexpr bool HasComponent(AppComponent component) {
        switch (component) {
            case AppComponent::DLC:
            case AppComponent::DTS:
            case AppComponent::AR:
            case AppComponent::ProductionServer:
                return true;
            default:
                return false;
        }
    }

    static constexpr bool HasDLC = true;
    static constexpr bool HasDTS = true;
    static constexpr bool HasAR = true;
    static constexpr bool IsProduction = true;
    static constexpr bool HasVimeo = true;
    static constexpr bool HasDivev = false;
};

}  // namespace Zorvik
