// Colour markup parsing, line layout and the label's rasterised-run cache.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Label.h"
#include "engine/LabelSizeGroup.h"
#include "engine/TextLayout.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

struct MarkupCase {
    const char* text;
    std::vector<std::pair<std::string, std::string>> spans;  // text, colour as "#rrggbbaa" or ""
};

// Gives an empty string for a span without its own colour. Adding 0.5 before the cast rounds, so
// 128 / 255 comes back as 80 in hex instead of falling to 7f. The buffer holds exactly "#", eight
// digits and the terminating zero, which requires channels from 0 to 1.
std::string hex(const std::optional<Color>& c) {
    if (!c) return "";
    char buf[10];
    auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", ch(c->r), ch(c->g), ch(c->b), ch(c->a));
    return buf;
}

// Colours nest, so a closing tag returns to the colour outside it, and an unclosed colour runs to
// the end. A malformed opening tag stays in the text, but the closing tag after it then has no
// partner and is dropped like any stray one. Other tags are plain text.
TEST(Markup, ColourTagsBecomeSpansAndNeverText) {
    const MarkupCase cases[] = {
        {"plain", {{"plain", ""}}},
        {"a <color=#ff0000>red</color> b", {{"a ", ""}, {"red", "#ff0000ff"}, {" b", ""}}},
        {"<color=#00FF0080>half</color>", {{"half", "#00ff0080"}}},
        {"<color=#ff0000>r<color=#0000ff>b</color>r</color>", {{"r", "#ff0000ff"}, {"b", "#0000ffff"}, {"r", "#ff0000ff"}}},
        {"<color=#ff0000>open to the end", {{"open to the end", "#ff0000ff"}}},
        {"stray </color>close", {{"stray close", ""}}},
        {"<color=red>named</color>", {{"<color=red>named", ""}}},
        {"<color=#12345>short</color>", {{"<color=#12345>short", ""}}},
        {"1 < 2 <b>x</b>", {{"1 < 2 <b>x</b>", ""}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto spans = parseMarkup(c.text);
        // This must stop the test on a mismatch, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].first);
            EXPECT_EQ(hex(spans[i].color), c.spans[i].second);
        }
    }
    EXPECT_EQ(stripMarkup("Time <color=#DB3F00>0:05</color>"), "Time 0:05");
    // With false as second argument the markup is not parsed and the tags come back as text in a
    // single span.
    EXPECT_EQ(parseMarkup("<color=#ff0000>x</color>", false)[0].text, "<color=#ff0000>x</color>");
}

TEST(TextLayoutTest, WrapsAtSpacesBreaksLongWordsAndKeepsUtf8Whole) {
    // At 10 px per byte the limits are easy to work out: "one two" takes 70 of 75 px, while adding
    // "three" would need 130. The space at the break is on neither line.
    MeasureFn measure = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
    auto texts = [](const std::vector<TextLine>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            std::string s;
            for (const auto& r : l.runs) s += r.text;
            out.push_back(s);
        }
        return out;
    };
    EXPECT_EQ(texts(layoutText(parseMarkup("one two three"), measure, 75)),
              (std::vector<std::string>{"one two", "three"}));
    // A width of 0 means no limit, so the line break alone splits the text.
    EXPECT_EQ(texts(layoutText(parseMarkup("first\nsecond"), measure, 0)),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(texts(layoutText(parseMarkup("abcdefgh"), measure, 30)),
              (std::vector<std::string>{"abc", "def", "gh"}));
    // "é" is two bytes: a break never splits it.
    auto lines = texts(layoutText(parseMarkup("\xC3\xA9\xC3\xA9\xC3\xA9"), measure, 30));
    // Each character is 20 px wide, so 30 px would hold one and a half. An odd byte count would
    // mean that a character was cut in two.
    for (const auto& l : lines) EXPECT_EQ(l.size() % 2, 0u) << l;

    auto coloured = layoutText(parseMarkup("ab<color=#ff0000>cd</color>"), measure, 0);
    ASSERT_EQ(coloured.size(), 1u);
    ASSERT_EQ(coloured[0].runs.size(), 2u);
    // The second run starts where "ab" ends, at 2 × 10 = 20 px, and the line width covers both
    // runs.
    EXPECT_FLOAT_EQ(coloured[0].runs[1].x, 20);
    EXPECT_FLOAT_EQ(coloured[0].width, 40);
}

// layoutText can report the range of widths that wrap the same way, which lets a caller skip a new
// layout while the width stays inside it. The test compares every pair of whole widths from 1 to
// 120, so a range that is too wide shows up as differing lines.
TEST(TextLayoutTest, EveryWidthOfTheReportedRangeGivesTheSameLayout) {
    // Uneven glyph widths, so wrap points fall at many different widths.
    MeasureFn measure = [](std::string_view s) {
        float w = 0;
        for (char c : s) w += c == 'i' || c == ' ' ? 3.0f : c == 'm' ? 11.0f : 7.0f;
        return w;
    };
    auto texts = [](const std::vector<TextLine>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            std::string s;
            // The bar marks where each run ends, so a different split into runs counts as a
            // difference even if the joined text is the same.
            for (const auto& r : l.runs) s += r.text + "|";
            out.push_back(s);
        }
        return out;
    };
    for (const char* text : {"mim imm mimi <color=#ff0000>mmmm</color> i  mm\nmmmmmmmmmmmm i", "single", ""}) {
        const auto spans = parseMarkup(text);
        for (int w = 1; w <= 120; ++w) {
            WrapWidthRange range;
            const auto lines = texts(layoutText(spans, measure, static_cast<float>(w), &range));
            // A range must at least contain the width it was computed for.
            EXPECT_TRUE(range.contains(static_cast<float>(w))) << text << " at " << w;
            for (int w2 = 1; w2 <= 120; ++w2) {
                // Widths outside the range are skipped because nothing is promised for them; they
                // may still give the same lines.
                if (!range.contains(static_cast<float>(w2))) continue;
                EXPECT_EQ(texts(layoutText(spans, measure, static_cast<float>(w2))), lines)
                    << text << " at " << w << " and " << w2;
            }
        }
    }
}

// The label's box is 400 x 200 at the canvas's top-left corner, so positions in the box equal
// screen positions. The fake backend's text is half the font size wide per byte, which makes 10 px
// at size 20.
class LabelTest : public EngineTest {
protected:
    View* view = nullptr;
    Label* label = nullptr;
    void SetUp() override {
        View& canvas = makeCanvas();
        view = &View::create("Label", &canvas);
        view->rect().place({0, 1}, {0, 1}, {0, 0}, {400, 200});
        view->rect().setPivot({0, 1});
        view->rect().setAnchoredPosition({0, 0});
        label = &view->addComponent<Label>();
        label->setFontSize(20);
    }
};

TEST_F(LabelTest, MarkupIsDrawnAsColourAndTheRawTextStaysReadable) {
    label->setText("Left <color=#ff000080>5</color>");
    label->setColor({0, 0, 1, 1});
    frame();
    EXPECT_EQ(label->text(), "Left <color=#ff000080>5</color>");
    EXPECT_EQ(label->plainText(), "Left 5");
    auto drawn = window.fake.drawnTexts();
    // Each coloured run is drawn on its own. The label's blue applies to the part without a tag,
    // while the tag's colour replaces it, alpha included: 80 in hex is 128 of 255.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].first, "Left ");
    EXPECT_FLOAT_EQ(drawn[0].second.b, 1.0f);
    EXPECT_EQ(drawn[1].first, "5");
    EXPECT_FLOAT_EQ(drawn[1].second.r, 1.0f);
    EXPECT_NEAR(drawn[1].second.a, 128.0f / 255.0f, 1e-3f);
}

TEST_F(LabelTest, AnUnchangedLabelIsNeverRasterisedAgain) {
    label->setText("one two three four five six seven eight nine ten");  // 480 px: wraps at 400
    frame();
    int made = window.fake.renderTextCalls;
    EXPECT_GT(made, 1);
    // The two counters agree here because this is the sole label so far. Later checks use the
    // label's own count, which the second label does not affect.
    EXPECT_EQ(label->rasterizeCount(), made);

    // Redraws caused by other changes, colour and alpha changes: no new textures.
    View& other = View::create("Other", view->parent());
    other.addComponent<Label>().setText("x");
    frame();
    label->setColor({1, 0, 0, 0.5f});
    frame();
    EXPECT_EQ(label->rasterizeCount(), made);
    // Each of the three frames really drew, so the unchanged count comes from reuse and not from
    // skipped drawing.
    EXPECT_EQ(window.fake.frames, 3);

    // A text change releases the old textures and rasterises once more.
    int liveBefore = static_cast<int>(window.fake.textTextures.size());
    label->setText("changed");
    frame();
    frame();
    EXPECT_EQ(label->rasterizeCount(), made + 1);
    // The label's old textures are gone and one new one is there, while the other label's texture
    // still lives.
    EXPECT_EQ(static_cast<int>(window.fake.textTextures.size()), liveBefore - made + 1);

    // A wrap width that changes the lines relays out and rasterises again; moving the label, or a
    // width that wraps it the same way, does not.
    view->rect().setAnchoredPosition({50, -50});
    frame();
    EXPECT_EQ(label->rasterizeCount(), made + 1);
    view->rect().setSizeDelta({100, 200});  // "changed" (70 px) still fits on one line
    frame();
    EXPECT_EQ(label->rasterizeCount(), made + 1);
    view->rect().setSizeDelta({50, 200});  // broken into "chang" and "ed"
    frame();
    // Two lines mean two new textures on top of made + 1.
    EXPECT_EQ(label->rasterizeCount(), made + 3);
}

TEST_F(LabelTest, ResizingKeepsLinesAndTexturesWhileTheWrapIsUnchanged) {
    label->setText("one two three");  // 10 px per byte at size 20: 130 px on one line
    struct Step {
        float width;
        std::vector<std::string> lines;
    };
    // The widths sit on both sides of each wrap point: 130 px just holds the whole text and 129
    // does not, 70 just holds "one two", and 50 just holds "three". The last step widens the box
    // again, so a layout kept from a narrow width must also be dropped on growth.
    const std::vector<Step> steps = {
        {400, {"one two three"}}, {200, {"one two three"}}, {130, {"one two three"}},
        {129, {"one two", "three"}}, {100, {"one two", "three"}}, {70, {"one two", "three"}},
        {69, {"one", "two", "three"}}, {50, {"one", "two", "three"}}, {49, {"one", "two", "thre", "e"}},
        {29, {"on", "e", "tw", "o", "th", "re", "e"}},
        {400, {"one two three"}},
    };
    std::vector<std::string> previous;
    for (const Step& step : steps) {
        view->rect().setSizeDelta({step.width, 200});
        const int before = label->rasterizeCount();
        frame();
        std::vector<std::string> got;
        for (const TextLine& l : label->lines()) {
            std::string t;
            for (const TextRun& r : l.runs) t += r.text;
            got.push_back(t);
        }
        EXPECT_EQ(got, step.lines) << "width " << step.width;
        // A changed wrap rasterises every line anew, even those whose text stays: from 50 to 49 px
        // "one" and "two" are the same, yet 4 textures are made. Without colour tags each line is
        // one run. The empty starting value makes the first step count as a change.
        const int expectedNew = got == previous ? 0 : static_cast<int>(got.size());
        EXPECT_EQ(label->rasterizeCount() - before, expectedNew) << "width " << step.width;
        std::vector<std::string> drawn;
        for (const auto& d : window.fake.drawnTexts()) drawn.push_back(d.first);
        EXPECT_EQ(drawn, step.lines) << "width " << step.width;
        previous = got;
    }
}

TEST_F(LabelTest, AlignmentPlacesTheTextBlock) {
    label->setText("abcd");  // 4 × 10 px wide, 24 px line
    label->setAlignment(Alignment::MiddleCenter);
    frame();
    ASSERT_EQ(window.fake.draws.size(), 1u);
    // The block is centred at x = 180 and y = 88. For the lower right below, it ends at the box
    // edges: 400 - 40 = 360 and 200 - 24 = 176.
    EXPECT_FLOAT_EQ(window.fake.draws[0].rect.x, (400 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(window.fake.draws[0].rect.y, (200 - 24) / 2.0f);
    label->setAlignment(Alignment::LowerRight);
    frame();
    EXPECT_FLOAT_EQ(window.fake.draws[0].rect.x, 360);
    EXPECT_FLOAT_EQ(window.fake.draws[0].rect.y, 176);
}

TEST_F(LabelTest, BestFitShrinksTheSizeUntilTheTextFits) {
    // Without wrapping the text stays on one line, so its width decides the size between 10 and
    // 60.
    label->setWrap(false);
    label->setBestFit(true, 10, 60);
    label->setText("abcdefghij");  // 10 bytes: 5 × size wide, so the maximum 60 fits (300 px)
    frame();
    EXPECT_FLOAT_EQ(label->resolvedFontSize(), 60);
    label->setText("abcdefghijabcdefghij");  // 20 bytes: 10 × size ≤ 400 px, so 40
    frame();
    EXPECT_FLOAT_EQ(label->resolvedFontSize(), 40);
}

TEST_F(LabelTest, BestFitTextsKeepOneSizeWhicheverOfThemIsShown) {
    label->setWrap(false);
    label->setBestFit(true, 10, 60);
    // The size must suit each listed text as well as the shown one. On its own "abcde" would take
    // 60, but it is held at 40 so that the size does not jump when the text changes.
    label->setBestFitTexts({"abcdefghij", "abcdefghijabcdefghij"});  // the longer fits at 40
    for (const char* shown : {"abcde", "abcdefghij", "abcdefghijabcdefghij", "abcde"}) {
        label->setText(shown);
        frame();
        EXPECT_FLOAT_EQ(label->resolvedFontSize(), 40) << shown;
    }
    // A text longer than all of them still fits itself.
    label->setText("abcdefghijabcdefghijabcdefghijabcdefghij");  // 40 bytes: 20
    frame();
    EXPECT_FLOAT_EQ(label->resolvedFontSize(), 20);
    // An empty list lifts the limit, so the short text goes back to the maximum.
    label->setBestFitTexts({});
    label->setText("abcde");
    frame();
    EXPECT_FLOAT_EQ(label->resolvedFontSize(), 60);
}

TEST_F(LabelTest, LabelsOfASizeGroupDrawAtTheSmallestBestFitOfThoseShown) {
    // Three captions in boxes of 400 x 200 side by side, each fitted on its own first.
    View& row = *view->parent();
    // The return type is spelled out because a lambda would otherwise return the Label by value
    // instead of a reference to the one in the scene.
    auto caption = [&](const char* name, float x, const char* text) -> Label& {
        View& v = View::create(name, &row);
        v.rect().place({0, 1}, {0, 1}, {x, -300}, {400, 200});
        v.rect().setPivot({0, 1});
        Label& l = v.addComponent<Label>();
        l.setWrap(false);
        l.setBestFit(true, 10, 60);
        l.setText(text);
        return l;
    };
    Label& shortText = caption("Short", 0, "Inicio");                     // 60 fits
    Label& longText = caption("Long", 420, "Revisar la Solucion");        // 19 bytes: 42 fits
    Label& hidden = caption("Hidden", 840, "A caption far too long to fit");  // 29 bytes: 27
    frame();
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 60);
    // At half the size per byte, 19 bytes need 9.5 × size ≤ 400, so 42 is the largest whole size
    // that fits.
    EXPECT_FLOAT_EQ(longText.resolvedFontSize(), 42);

    auto& group = row.addComponent<LabelSizeGroup>();
    group.add(shortText);
    group.add(longText);
    group.add(hidden);
    hidden.view().setActive(false);  // a hidden button does not shrink its neighbours
    frame();
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 42);
    EXPECT_FLOAT_EQ(longText.resolvedFontSize(), 42);
    EXPECT_FLOAT_EQ(shortText.bestFitSize(), 60) << "its own fit is kept";
    hidden.view().setActive(true);
    frame();
    // Shown again, the third caption counts at once: 29 bytes need 14.5 × size ≤ 400, which gives
    // 27 for the whole group.
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 27);
    EXPECT_FLOAT_EQ(longText.resolvedFontSize(), 27);
    hidden.view().setActive(false);
    frame();

    // A neighbour's new text relayouts the others at once; so does leaving the group.
    longText.setText("Revisar la Sol");
    frame();
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 57);  // 14 bytes: 57 fits
    longText.setText("Revisar la Solucion");
    frame();
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 42);
    // Outside the group the label returns to its own fit of 60 and no longer refers to the group.
    group.remove(shortText);
    frame();
    EXPECT_FLOAT_EQ(shortText.resolvedFontSize(), 60);
    EXPECT_EQ(shortText.sizeGroup(), nullptr);
}

TEST_F(LabelTest, DestroyingALabelReleasesItsTextures) {
    label->setText("bye now");
    frame();
    ASSERT_FALSE(window.fake.textTextures.empty());
    view->destroy();
    // The check comes after a frame has run, and the fixture's label is the sole one here, so no
    // texture may be left.
    frame();
    EXPECT_TRUE(window.fake.textTextures.empty());
}

}  // namespace
