// Information cards that size themselves to their text (and scroll text that
// is too tall), labels that localise themselves from a message-id name, and
// an image downloaded onto a renderer, which keeps its texture when the
// download yields no image.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "standin/BackendStandIn.h"
#include "foundation/LocalString.h"
#include "platform/engine/Object.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "ui/AutoScroller.h"
#include "ui/panes/AutoResizeScrollingTextBox.h"
#include "ui/panes/AutoResizeTextBox.h"
#include "ui/panes/LoadImageFromNet.h"
#include "ui/panes/LocalStringUI.h"
#include "ui/panes/LocalStringUIRichText.h"

namespace {

using Zorvik::AutoResizeScrollingTextBox;
using Zorvik::AutoResizeTextBox;

// Creates a child object with a rectangle of a given size. The default of 0 by 0 suits the frames,
// which the card sizes itself.
Engine::RectTransform* Rect(const std::string& name, Engine::Transform* parent, float w = 0, float h = 0) {
    auto* go = Engine::GameObject::Create(name, parent);
    auto* rect = go->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(Engine::Vector2(w, h));
    return rect;
}

// Changes the height and keeps the width, because the card's frames take their width from the
// text's rectangle.
void SetHeight(Engine::RectTransform* rect, float h) { rect->SetSizeDelta(Engine::Vector2(rect->sizeDelta().x, h)); }

// A card: outer frame, inner window with a mask, the text's rectangle with a
// scroller, and a close bubble, hidden until opened.
struct ScrollingCard {
    explicit ScrollingCard(WidgetTest::Widgets& w) {
        auto* go = Engine::GameObject::Create("Card", w.menu->object->transform());
        // The object stays inactive while its parts are added and wired, so the card does not run
        // with empty references. Init switches it on.
        go->SetActive(false);
        go->AddComponent<Engine::RectTransform>();
        auto* outer = Rect("Outer", go->transform());
        auto* inner = Rect("Inner", outer->transform());
        inner->gameObject()->AddComponent<Engine::RectMask2D>();
        // The width of 300 is what the inner frame is expected to take over. The outer frame adds
        // 20, giving 320.
        auto* text = Rect("Text", inner->transform(), 300, 0);
        text->gameObject()->AddComponent<Engine::Text>();
        text->gameObject()->AddComponent<Zorvik::AutoScroller>()->ratePerSec = 30;
        card = go->AddComponent<AutoResizeScrollingTextBox>();
        card->OuterFrame = Engine::Ref<Engine::RectTransform>(outer);
        card->InnerFrame = Engine::Ref<Engine::RectTransform>(inner);
        card->m_card = Engine::Ref<Engine::RectTransform>(text);
        card->m_text = Engine::Ref<Engine::Text>(text->gameObject()->GetComponent<Engine::Text>());
        card->scrolller = Engine::Ref<Zorvik::AutoScroller>(text->gameObject()->GetComponent<Zorvik::AutoScroller>());
        card->mask = Engine::Ref<Engine::RectMask2D>(inner->gameObject()->GetComponent<Engine::RectMask2D>());
        card->m_closeButton = Engine::Ref<Zorvik::BubbleNode2>(w.menu->Bubble("CLOSE"));
    }
    AutoResizeScrollingTextBox* card = nullptr;
};

// The outer frame is 20 larger than the inner one, and the inner one stops growing at 200. A text
// of exactly 200 still fits, so it does not scroll. For 500 the scroll starts at -150, which is
// half of the 300 that does not fit.
TEST(AutoResizeScrollingTextBox, FitsShortTextAndScrollsTallTextInAWindowOfTheMaximumHeight) {
    struct Case {
        float textHeight;
        float inner, outer;
        bool scrolls;
        float from, to;
    };
    const Case cases[] = {{150, 150, 170, false, 0, 0}, {500, 200, 220, true, -150, 400}, {200, 200, 220, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textHeight);
        // A fresh menu and card for each case, because startedScrolling and the scroller's values
        // are state that would carry over to the next height.
        WidgetTest::Widgets w;
        ScrollingCard s(w);
        s.card->Init("About me");
        EXPECT_TRUE(s.card->gameObject()->activeSelf());
        EXPECT_EQ(s.card->m_text->text, "About me");
        // Init leaves the mask and the scroller off. Whether they are needed depends on the text's
        // height, which is set only after Init here.
        EXPECT_FALSE(s.card->mask->enabled());
        EXPECT_FALSE(s.card->scrolller->enabled());
        SetHeight(s.card->m_card.get(), c.textHeight);  // as the text's size fitter lays it out
        // The card reads the text's height as frames pass, so the new sizes cannot be checked
        // straight after SetHeight.
        w.h.StepFrames(2);
        EXPECT_FLOAT_EQ(s.card->InnerFrame->rect().height, c.inner);
        EXPECT_FLOAT_EQ(s.card->OuterFrame->rect().height, c.outer);
        EXPECT_FLOAT_EQ(s.card->InnerFrame->rect().width, 300);
        EXPECT_FLOAT_EQ(s.card->OuterFrame->rect().width, 320);
        EXPECT_EQ(s.card->startedScrolling, c.scrolls);
        EXPECT_EQ(s.card->mask->enabled(), c.scrolls);
        EXPECT_EQ(s.card->scrolller->enabled(), c.scrolls);
        // The scroller's ends are compared only for the case that scrolls; the zeros in the other
        // rows are fillers.
        if (c.scrolls) {
            EXPECT_FLOAT_EQ(s.card->scrolller->startValue, c.from);
            EXPECT_FLOAT_EQ(s.card->scrolller->endValue, c.to);
        }
    }
}

TEST(AutoResizeScrollingTextBox, WithoutAScrollerTallTextKeepsTheLastSize) {
    WidgetTest::Widgets w;
    ScrollingCard s(w);
    // Removed before Init, so the card has no scroller from its first frame on.
    s.card->scrolller = {};
    s.card->Init("Short");
    SetHeight(s.card->m_card.get(), 120);
    // This frame lets the card adopt 120, which gives it a last size to keep. Without it the check
    // below would have nothing to compare the refusal of 900 with.
    w.h.StepFrames(1);
    SetHeight(s.card->m_card.get(), 900);
    w.h.StepFrames(1);
    // 900 is over the maximum and cannot scroll, so the frames are not resized at all, not even to
    // the maximum of 200. They stay at 120 and 120 + 20 = 140.
    EXPECT_FLOAT_EQ(s.card->InnerFrame->rect().height, 120);
    EXPECT_FLOAT_EQ(s.card->OuterFrame->rect().height, 140);
}

TEST(AutoResizeTextBox, TheCloseBubbleFollowsTheCardsHeightAndClosesIt) {
    WidgetTest::Widgets w;
    auto* go = Engine::GameObject::Create("Languages", w.menu->object->transform());
    go->SetActive(false);
    auto* rect = go->AddComponent<Engine::RectTransform>();
    auto* text = go->AddComponent<Engine::Text>();
    auto* card = go->AddComponent<AutoResizeTextBox>();
    // Here the card's own rectangle is also the one measured, so SetHeight below resizes the card
    // itself.
    card->m_card = Engine::Ref<Engine::RectTransform>(rect);
    card->m_text = Engine::Ref<Engine::Text>(text);
    card->m_closeButton = Engine::Ref<Zorvik::BubbleNode2>(w.menu->Bubble("CLOSE"));
    card->Init("English, Welsh");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(text->text, "English, Welsh");
    // The bubble came from the menu's helper; after Init it must be of the Select type, and its
    // selection closes the card.
    EXPECT_EQ(card->m_closeButton->bubbleType, Zorvik::BubbleType::Select);
    SetHeight(rect, 80);
    w.h.StepFrames(1);
    // The bubble's y is half the card's height, 80 / 2 = 40, and is updated by the frame after the
    // resize.
    EXPECT_EQ(card->m_closeButton->isolatedPosition, Engine::Vector2(170, 40));
    // Called directly, as a touch on the bubble would. The card is switched off and not destroyed,
    // so Init could open it again.
    card->m_closeButton->OnSelect(Zorvik::SupportedControls::ScreenTouch);
    EXPECT_FALSE(go->activeSelf());
}

TEST(LocalStringLabels, ANameOrNumberLocalisesTheLabelAndAMissIsLoggedEachTimeItIsEnabled) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    // The expected text comes from the same lookup the labels use, so the test does not depend on
    // the wording of the message.
    const std::string close = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_Close).value();
    struct Case {
        const char* name;
        bool found;
    };
    // The number 1068 must give the same text as the name Menu_Close. Names match exactly: a
    // different case or a trailing space is a miss. 99999999999 is a miss too, and is larger than
    // a 32-bit integer can hold.
    const Case cases[] = {{"Menu_Close", true}, {"1068", true}, {"menu_close", false}, {"Menu_Close ", false},
                          {"", false}, {"99999999999", false}};
    for (const Case& c : cases) {
        for (bool rich : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rich ? " rich" : " plain"));
            auto* go = Engine::GameObject::Create(rich ? "RichLabel" : "Label");
            // Inactive until EnumToFind is set, because the lookup runs when the label is enabled
            // and would otherwise run without the name.
            go->SetActive(false);
            // Points at the text inside whichever label is made, so both kinds share the checks
            // below. It dangles once the object is destroyed at the end of the pass.
            std::string* shown = nullptr;
            if (rich) {
                auto* label = go->AddComponent<Engine::RichTextLabel>();
                // A known text to start from, so a miss can be seen to leave the label as it was.
                label->SetText("before");
                shown = &label->text;
                go->AddComponent<Zorvik::LocalStringUIRichText>()->EnumToFind = c.name;
            } else {
                auto* text = go->AddComponent<Engine::Text>();
                text->text = "before";
                shown = &text->text;
                go->AddComponent<Zorvik::LocalStringUI>()->EnumToFind = c.name;
            }
            h.ClearLog();
            go->SetActive(true);
            // The message names the object, which is why the two kinds of label are given
            // different object names.
            const std::string miss =
                std::string("The enum \"") + c.name + "\" for " + (rich ? "RichLabel" : "Label") + " can't be found!";
            if (c.found) {
                EXPECT_EQ(*shown, close);
                EXPECT_EQ(h.LogCount(miss), 0);
            } else {
                EXPECT_EQ(*shown, "before");
                EXPECT_EQ(h.LogCount(miss), 1);
                // Switching the object off and on repeats the lookup, and a miss is logged again:
                // one message becomes two.
                go->SetActive(false);
                go->SetActive(true);
                EXPECT_EQ(h.LogCount(miss), 2);
            }
            Engine::Object::DestroyImmediate(go);
        }
    }
}

// A PNG of w x h pixels, every pixel (r, g, b).
std::vector<std::uint8_t> Png(const std::filesystem::path& folder, int width, int height, std::uint8_t r) {
    // Three bytes a pixel with no padding between rows, matching the stride of width * 3 given to
    // WritePng. An image of 4 by 2 takes 24 bytes in rows of 12.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3));
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        // Only red is the caller's choice; green and blue are fixed at 20 and 30.
        rgb[i] = r;
        rgb[i + 1] = 20;
        rgb[i + 2] = 30;
    }
    // The encoder writes to a path, so the image goes through a file that is read back. A second
    // call with the same folder overwrites it. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    const auto path = folder / "image.png";
    EXPECT_TRUE(Engine::NativeImageCodec::WritePng(path.string(), rgb.data(), width, height, width * 3));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(Engine::NativeImageCodec::ReadFile(path.string().c_str(), bytes));
    return bytes;
}

TEST(LoadImageFromNet, APictureReplacesTheTextureAndAFailedDownloadKeepsIt) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    const auto png = Png(h.dataPath(), 4, 2, 200);
    // Built from a pair of iterators, so zero bytes inside the PNG do not end the string.
    const std::string pngBody(png.begin(), png.end());
    struct Case {
        const char* what;
        ZorvikTest::ScriptedAnswer answer;
        bool replaced;
    };
    const std::vector<Case> cases{
        {"a PNG", {.status = 200, .body = pngBody, .contentType = "image/png"}, true},
        {"a 404 with a picture for a body", {.status = 404, .body = pngBody, .contentType = "image/png"}, false},
        {"an empty body", {.status = 200, .body = "", .contentType = "image/png"}, false},
        {"an error page", {.status = 200, .body = "<html>gone</html>", .contentType = "text/html"}, false},
        {"bytes cut short", {.status = 200, .body = pngBody.substr(0, pngBody.size() / 2), .contentType = "image/png"},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A path of its own for each case keeps the request count below starting at zero.
        const std::string path = "/images/" + std::to_string(n++) + ".png";
        backend.Script("GET", path, c.answer);
        // The test keeps its own reference to the old texture, so its address cannot be reused and
        // comparing pointers is reliable.
        auto old = std::make_shared<Engine::Texture2D>(1, 1);
        Zorvik::LoadImageFromNet* loader = nullptr;
        Engine::MeshRenderer* renderer = nullptr;
        h.Build([&] {
            // Posters of earlier cases are still in the scene and the loader finds its target by
            // name, so the name must differ. Since n has already been raised, the first is Poster1
            // while its path is /images/0.png.
            auto* target = Engine::GameObject::Create("Poster" + std::to_string(n));
            renderer = target->AddComponent<Engine::MeshRenderer>();
            auto material = std::make_shared<Engine::Material>();
            material->SetMainTexture(old);
            renderer->SetSharedMaterials({material});
            loader = Engine::GameObject::Create("Loader")->AddComponent<Zorvik::LoadImageFromNet>();
            loader->SourceTexture = backend.URL() + path;
            loader->TargetObject = target->name();
        });
        h.ClearLog();
        // The count shows that the request has reached the server, not that the answer has been
        // used. The extra frames give the loader time to decode and apply it.
        h.RunUntil([&] { return backend.Count("GET", path) == 1; }, 60);
        h.StepFrames(3);
        ASSERT_EQ(loader->TargetSceneObject.get(), renderer->gameObject());
        auto shown = renderer->materials().front()->mainTexture();
        if (c.replaced) {
            // The new texture must have the picture's 4 by 2 size and its red of 200, which PNG
            // keeps exactly, being lossless.
            ASSERT_NE(shown, old);
            auto* texture = dynamic_cast<Engine::Texture2D*>(shown.get());
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->width(), 4);
            EXPECT_EQ(texture->height(), 2);
            EXPECT_EQ(texture->UploadedPixels32()[0].r, 200);
            h.ExpectNoErrors();
        } else {
            EXPECT_EQ(shown, old);
            bool logged = false;
            // A search with rfind from position 0 matches only at the start, so the reason after
            // the address may be worded freely.
            for (const auto& m : h.Messages())
                logged = logged || m.rfind("LoadImageFromNet: " + loader->SourceTexture, 0) == 0;
            EXPECT_TRUE(logged);
        }
    }
    backend.Stop();
}

TEST(LoadImageFromNet, NothingIsFetchedWithoutTheTargetObject) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    h.Build([&] {
        auto* loader = Engine::GameObject::Create("Loader")->AddComponent<Zorvik::LoadImageFromNet>();
        loader->SourceTexture = backend.URL() + "/images/x.png";
        loader->TargetObject = "NoSuchObject";
    });
    // There is no event to wait for when nothing should happen, so a few frames give the loader
    // its chance to send a request.
    h.StepFrames(5);
    EXPECT_EQ(backend.Count("GET", "/images/x.png"), 0u);
    backend.Stop();
}

}  // namespace
