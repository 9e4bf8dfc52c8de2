#include "platform/render/Font.h"

namespace Engine {

Font::~Font() = default;

}  // namespace Engine
