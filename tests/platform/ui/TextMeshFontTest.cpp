// A text mesh measures its characters in its font at its size and style;
// characters the font lacks, and a mesh without a font, measure nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/FontDescription.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(TextMeshFont, AdvancesComeFromTheFontAtTheMeshsSizeAndStyle) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(
        R"({"name": "Tag", "components": [{"type": "Engine.TextMesh",
            "fields": {"text": "Hi", "font": {"resource": "Fonts/Default"}, "fontSize": 20}}]})"));
    auto* mesh = Engine::Instantiate(tmpl)->GetComponent<Engine::TextMesh>();
    ASSERT_TRUE(mesh && mesh->font);
    // The stock font: capitals 60, "i" 25 at size 100; bold x 1.1.
    EXPECT_FLOAT_EQ(*mesh->CharacterAdvance(U'H'), 12.0f);
    EXPECT_FLOAT_EQ(*mesh->CharacterAdvance(U'i'), 5.0f);
    EXPECT_FALSE(mesh->CharacterAdvance(U'\u4E2D').has_value()) << "a character the font lacks";
    mesh->fontStyle = 1;
    EXPECT_FLOAT_EQ(*mesh->CharacterAdvance(U'H'), 13.2f);
    mesh->fontStyle = 0;
    mesh->fontSize = 0;
    EXPECT_FLOAT_EQ(*mesh->CharacterAdvance(U'H'), 60.0f) << "size 0: the font's own size";
    mesh->font.reset();
    EXPECT_FALSE(mesh->CharacterAdvance(U'H').has_value());
}

}  // namespace
