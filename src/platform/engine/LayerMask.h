#pragma once
// The names of the 32 object layers. The engine's own layers are built in
// (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI");
// the text resource "Layers", a JSON array of up to 32 names by layer
// number, names the app's (an empty text leaves a layer unnamed).

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class Runtime;

class LayerMask {
public:
    static constexpr int kLayers = 32;

    // The name of the layer; empty for a layer without one or out of range.
    static std::string LayerToName(int layer);
    // The number of the first layer with that name; -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The mask (bit n for layer n) of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);

    // Per-runtime table, read once.
    class Table {
    public:
        explicit Table(Runtime& runtime);
        std::array<std::string, kLayers> names;
    };
};

}  // namespace Engine
