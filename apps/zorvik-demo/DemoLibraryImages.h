#pragma once
// The device tab of Ada's images page in the library demo: a picture placed
// in her device's DCIM folder (the external storage under her data folder,
// as her device description gives it) shows up as a device tile. The library
// demo calls PlaceDevicePicture before Ada opens her library, then Step once
// a round while her images page is on top, until it has printed the device
// tab's tiles as her screen shows them (the UI read-back).

#include <filesystem>
#include <string>
#include <vector>

namespace Zorvik {
class Grid;
}

namespace ZorvikDemo {

// What one tile of a library grid shows: its item index and the visible texts
// and sprites under it (drawn with some alpha left), read back from the
// library screen's own canvas, a world-space panel.
struct ShownTile {
    int index = -1;
    std::vector<std::string> texts;
    std::vector<std::string> sprites;
};
// The grid's tiles that show an item, in grid order.
std::vector<ShownTile> ShownTiles(const Zorvik::Grid* grid);

class DemoUser;

class DemoLibraryImages {
public:
    // The sprite a library page's device tab draws.
    static constexpr const char* kDeviceIcon = "DeviceTab";

    // Copies the PNG into Ada's device DCIM camera folder; the copied path,
    // or empty when it could not be written.
    static std::filesystem::path PlaceDevicePicture(DemoUser& ada, const std::filesystem::path& png);
    // With Ada's images page on top: taps its device tab where her screen
    // shows it and, once the device listing is back and drawn, prints one
    // line per tile ("  device tile N: <texts>"). True once printed (or
    // given up, saying what shows).
    bool Step(DemoUser& ada);

private:
    enum class Stage { Open, Listing, Done };
    Stage m_stage = Stage::Open;
    int m_frames = 0;
    double m_since_s = -1;
};

}  // namespace ZorvikDemo
