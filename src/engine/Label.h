// Text labels: UTF-8 text with colour markup, wrap, alignment, sizes, bold and best fit, drawn from
// textures rasterised once per run and cached until the text or its geometry changes.
#pragma once

#include <string>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Ref.h"
#include "engine/TextLayout.h"
#include "platform/Renderer.h"

namespace engine {

class LabelSizeGroup;

// A text label. text() returns the raw text with its markup; markup is drawn as colour, never as
// characters. Sizes are in canvas units (scaled to pixels for rasterising). Each coloured run of
// each line is rasterised once with renderer.renderText and cached on the label; the cache is
// rebuilt only when the text, size, boldness, wrap width or scale changes. Colour and alpha
// changes only change the tint.
class Label : public Graphic {
public:
    Label() = default;
    // A copy starts with an empty texture cache (textures are owned by one label).
    Label(const Label& other);
    ~Label() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The text without markup.
    std::string plainText() const { return stripMarkup(text_); }
    // Font size in own units (default 40).
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    bool bold() const { return bold_; }
    void setBold(bool on);
    // Placement of the text block in the rectangle (default UpperLeft).
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    // Word wrap at the rectangle's width (default true).
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    // Whether <color> markup is interpreted (default true).
    bool richText() const { return richText_; }
    void setRichText(bool on);
    // Line distance as a multiple of the font's line height (default 1).
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    // Best fit: shrink (or grow) the size within [min, max] so the text fits the rectangle.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on, float minSize = 10, float maxSize = 40);
    // Other texts the label takes turns to show: best fit then gives the size at which each of
    // them fits as well as the text shown, so the size stays put when the text changes among them.
    // Costs one more measurement per text each time the fit is made again (text, size or scale).
    void setBestFitTexts(std::vector<std::string> texts);
    const std::vector<std::string>& bestFitTexts() const { return bestFitTexts_; }
    // The size the text is drawn at after best fit and its size group (own units); fontSize
    // without either.
    float resolvedFontSize() const;
    // The size best fit alone gives this label (fontSize without best fit), before its group.
    float bestFitSize() const;
    // The group whose members share one size (see LabelSizeGroup::add), or nullptr.
    LabelSizeGroup* sizeGroup() const;
    // Engine-internal: set by LabelSizeGroup::add and remove.
    void setSizeGroup(LabelSizeGroup* group);

    // Width and height of the laid-out text in own units (at the resolved size).
    Vec2 preferredSize() const;
    // Number of times this label has rasterised runs (for tests and benchmarks).
    int rasterizeCount() const { return rasterizeCount_; }
    // The laid-out lines (after the last layout; laid out on demand).
    const std::vector<TextLine>& lines() const;

    void draw(DrawContext& ctx) override;
    void onDestroy() override;

private:
    struct CachedRun {
        platform::TextureId texture = 0;
        float widthPx = 0;
        float heightPx = 0;
        bool made = false;  // rasterised (texture may be 0 when the renderer failed)
    };
    void invalidateLayout();
    void ensureLayout(platform::Renderer& r, float pixelScale) const;
    // Own best fit for the rectangle and scale given (cached until one of them or the text changes).
    float fitSize(platform::Renderer& r, float pixelScale, Rect rect) const;
    // Largest whole size in [min, max] at which `text` fits the rectangle; the minimum otherwise.
    float fitOneText(platform::Renderer& r, float pixelScale, Rect rect, const std::string& text) const;
    void releaseTextures();

    std::string text_;
    float fontSize_ = 40;
    bool bold_ = false;
    Alignment alignment_ = Alignment::UpperLeft;
    bool wrap_ = true;
    bool richText_ = true;
    float lineSpacing_ = 1;
    bool bestFit_ = false;
    float bestMin_ = 10, bestMax_ = 40;
    std::vector<std::string> bestFitTexts_;
    Ref<LabelSizeGroup> sizeGroup_;

    // Layout cache (mutable: computed lazily by const readers and the draw pass).
    mutable bool layoutValid_ = false;
    mutable std::vector<TextLine> lines_;
    mutable float layoutScale_ = 0;     // pixels per unit the layout was made for
    mutable float layoutWidth_ = -1;    // wrap width (px) the layout was made for
    mutable float layoutHeight_ = -1;   // rectangle height (px) best fit was made for
    mutable WrapWidthRange sameLayoutWidths_;  // wrap widths (px) giving the current lines
    mutable float resolvedSize_ = 40;   // size after best fit and the group (own units)
    mutable bool fitValid_ = false;     // fitSize_ is the best fit for the keys below
    mutable float fitSize_ = 40;
    mutable float fitScale_ = 0, fitWidth_ = -1, fitHeight_ = -1;
    mutable float lineHeightPx_ = 0;
    mutable float ascentPx_ = 0;
    mutable std::vector<std::vector<CachedRun>> textures_;
    mutable platform::Renderer* textureOwner_ = nullptr;
    mutable int rasterizeCount_ = 0;
};

}  // namespace engine
