#pragma once
// The avatar's base materials. Only the highlight is read at run time (the
// live avatar appends it while highlighted). Materials are not loadable
// assets yet, so the data names them.

#include <memory>
#include <string>

#include "foundation/Singleton.h"

namespace Engine {
class Material;
}

namespace Zorvik {

class AvatarSetupBaseMaterials : public Singleton<AvatarSetupBaseMaterials> {
public:
    std::string skin, skin_accent, clothing, eyes, hair_lashes, skin_brows, skin_scalp, skin_head, skin_teeth, hair,
        glasses_lenses, AvatarHighlight;

    // The highlight as a material on the shader it names (made once).
    std::shared_ptr<Engine::Material> highlightMaterial();

protected:
    void Wake() override;
    void Teardown() override;

private:
    std::shared_ptr<Engine::Material> m_highlight;
};

}  // namespace Zorvik
