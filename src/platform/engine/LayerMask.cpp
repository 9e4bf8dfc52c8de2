/*
 * Translates between layer numbers, layer names and bit masks. The lookups share one table, a
 * Runtime service that starts with built-in names and is then overlaid by the "Layers" resource if
 * there is one.
 */
#include "platform/engine/LayerMask.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace Engine {

LayerMask::Table::Table(Runtime&) {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    const auto data = Resources::LoadJson("Layers");
    if (!data) return;
    // A list that is too long is rejected whole, leaving the built-in names in place.
    if (!data->is_array() || data->size() > kLayers) {
        Debug::LogError("Layers: not an array of up to 32 names");
        return;
    }
    // Entries that are not strings keep the built-in name of their slot, so null can be used to
    // skip one.
    for (std::size_t i = 0; i < data->size(); ++i)
        if ((*data)[i].is_string()) names[i] = (*data)[i].get<std::string>();
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayers) return {};
    return Runtime::Get().Service<Table>().names[static_cast<std::size_t>(layer)];
}

int LayerMask::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    const auto& names = Runtime::Get().Service<Table>().names;
    for (int i = 0; i < kLayers; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Unknown names add no bit. "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace Engine
