#pragma once
// Settings assets read from ".asset" resource files: a JSON object whose
// "type" names the asset, the rest its data,
//   {"type": "Zorvik.MicrophoneProperties", "VoiceThreshold": 2}
// Each area registers a reader for its types. A file whose type has no
// reader is not an asset of these kinds; a reader that refuses the data
// (Engine::FieldFormatError) refuses the file as a whole: an error line with
// the file and the reason, and no asset.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class AssetFiles {
public:
    using Reader = std::shared_ptr<Engine::Asset> (*)(const std::string& name, const nlohmann::json& data,
                                                      Engine::FieldReadContext& ctx);
    // Type data: register at start-up, with the components.
    static void Register(const std::string& type, Reader read);

    // Reads key `name` of `data` into value when present; a refusal names the key.
    template <class T>
    static void Member(const nlohmann::json& data, const char* name, T& value, Engine::FieldReadContext& ctx) {
        auto it = data.find(name);
        if (it == data.end()) return;
        try {
            Engine::FieldCodec<T>::Read(*it, value, ctx);
        } catch (const Engine::FieldFormatError& e) {
            throw Engine::FieldFormatError(std::string("\"") + name + "\": " + e.what());
        }
    }
};

}  // namespace Zorvik
