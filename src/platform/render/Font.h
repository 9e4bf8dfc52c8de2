#pragma once
// A font as a text mesh measures it: the advance of each character at a size
// and style. The UI's font descriptions are fonts (platform/ui); a text mesh
// names one as a resource ("font": {"resource": "Fonts/Default"}).

#include <optional>
#include <string>

#include "platform/engine/Asset.h"

namespace Engine {

class Font : public Asset {
public:
    explicit Font(std::string name) : Asset(std::move(name)) {}
    ~Font() override;

    // The advance of c at `size` in a style (0 normal, 1 bold, 2 italic, 3
    // bold and italic); none when the font lacks the character.
    virtual std::optional<float> CharacterAdvance(char32_t c, float size, int style) const = 0;
    // The size a text mesh of font size 0 uses.
    virtual float DefaultSize() const = 0;
};

}  // namespace Engine
