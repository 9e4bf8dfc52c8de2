// libFuzzer target for the two-character colour code form (needs clang): the
// same text through ColorCode::updateFromString and
// ColorWheelColorSet::stringToCode. Both parse paths must give one verdict:
// a code whose bytes both take, or a rejection that leaves the code as it was
// (stringToCode raising only its read error); resolving never fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzRuntime.h"
#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "platform/engine/Runtime.h"

namespace {

struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    std::shared_ptr<Zorvik::ColorWheelColorSet> sets[3];

    World() {
        runtime = ZorvikFuzz::MakeRuntime("fuzz-colour-code");
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        using Size = Zorvik::ColorWheelColorSet::Size;
        auto target = std::make_shared<Zorvik::ColorWheelColorSet>();
        target->setBaseSize(Size::Large);
        auto small = std::make_shared<Zorvik::ColorWheelColorSet>();
        small->m_brightness_size = Size::Medium;
        small->m_empty_slot = 2;
        small->m_color_options[0].m_retarget = true;
        small->m_color_options[0].m_target_colorset = target;
        auto medium = std::make_shared<Zorvik::ColorWheelColorSet>();
        medium->setBaseSize(Size::Medium);
        sets[0] = small;
        sets[1] = medium;
        sets[2] = target;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    const auto& set = world.sets[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Zorvik::ColorCode viaCode(set);
    const auto before = viaCode.m_code;
    viaCode.updateFromString(text, true);
    bool raised = false;
    Zorvik::ColorCode viaSet(set);
    try {
        viaSet = set->stringToCode(text);
    } catch (const Zorvik::DefinitionReadError&) {
        raised = true;
    }
    const auto read = Zorvik::ColorCode::ReadText(text);
    const bool isCode = read.verdict == Zorvik::ColorCode::Text::Verdict::Code;
    // One verdict: a code both take, or a rejection; the set raises exactly for an out-of-range text.
    if (isCode && viaCode.m_code != viaSet.m_code) std::abort();
    if (!isCode && viaCode.m_code != before) std::abort();
    if (raised != (read.verdict == Zorvik::ColorCode::Text::Verdict::OutOfRange)) std::abort();
    if (isCode && viaSet.ToString() != Zorvik::ColorWheelColorSet::codeToString(viaSet.m_code)) std::abort();
    // Resolving any bytes gives a colour and never throws.
    viaSet.refreshColor();
    viaCode.refreshColor();
    return 0;
}
