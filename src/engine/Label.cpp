// Label text layout, best fit and the per-run texture cache drawn through the renderer.
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/LabelSizeGroup.h"
#include "engine/View.h"

namespace engine {

// Setters store a value and clear flags; the layout is made on the next read or draw. ensureLayout
// picks a size from fitSize and the group, breaks the text into lines and makes one empty texture
// slot per run, which draw fills on first use. The fit and the layout are cached apart, each with
// its own keys. Textures belong to the renderer in textureOwner_ and go back to it before a new
// layout is made or when the label goes. A copy takes the settings and starts with default caches.
Label::Label(const Label& other)
    : Graphic(other),
      text_(other.text_),
      fontSize_(other.fontSize_),
      bold_(other.bold_),
      alignment_(other.alignment_),
      wrap_(other.wrap_),
      richText_(other.richText_),
      lineSpacing_(other.lineSpacing_),
      bestFit_(other.bestFit_),
      bestMin_(other.bestMin_),
      bestMax_(other.bestMax_),
      bestFitTexts_(other.bestFitTexts_),
      sizeGroup_(other.sizeGroup_) {}

Label::~Label() { releaseTextures(); }

// The destructor may run this again; the second call finds no owner and releases nothing.
void Label::onDestroy() { releaseTextures(); }

void Label::releaseTextures() {
    if (textureOwner_) {
        // Release only into the renderer that made the textures, and only while it is in use.
        Engine* e = Engine::current();
        if (e && &e->renderer() == textureOwner_) {
            for (auto& line : textures_)
                for (auto& run : line)
                    if (run.texture) textureOwner_->releaseTexture(run.texture);
        }
    }
    textures_.clear();
    textureOwner_ = nullptr;
}

// Old lines and textures stay until ensureLayout next runs, so several setters in a row cost one
// new layout.
void Label::invalidateLayout() {
    layoutValid_ = false;
    fitValid_ = false;
    requestRedraw();
}

LabelSizeGroup* Label::sizeGroup() const { return sizeGroup_.get(); }

void Label::setSizeGroup(LabelSizeGroup* group) {
    if (sizeGroup_.get() == group) return;
    sizeGroup_ = group;
    invalidateLayout();
}

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidateLayout();
}

// Clamping comes before the comparison, so repeating an out-of-range size such as 0 changes
// nothing once 1 is stored.
void Label::setFontSize(float size) {
    size = std::max(1.0f, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    invalidateLayout();
}

void Label::setBold(bool on) {
    if (on == bold_) return;
    bold_ = on;
    invalidateLayout();
}

void Label::setAlignment(Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    requestRedraw();  // placement only; the runs stay rasterised
}

void Label::setWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    invalidateLayout();
}

void Label::setRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    invalidateLayout();
}

void Label::setLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    invalidateLayout();
}

// Keeps 1 <= bestMin_ <= bestMax_: a call with 20 and 10 stores 20 and 20.
void Label::setBestFit(bool on, float minSize, float maxSize) {
    minSize = std::max(1.0f, minSize);
    maxSize = std::max(minSize, maxSize);
    if (on == bestFit_ && minSize == bestMin_ && maxSize == bestMax_) return;
    bestFit_ = on;
    bestMin_ = minSize;
    bestMax_ = maxSize;
    invalidateLayout();
}

void Label::setBestFitTexts(std::vector<std::string> texts) {
    if (texts == bestFitTexts_) return;
    bestFitTexts_ = std::move(texts);
    invalidateLayout();
}

float Label::fitSize(platform::Renderer& r, float pixelScale, Rect rect) const {
    if (!bestFit_) return fontSize_;
    // The keys cover only scale and rectangle; changes of text, weight, wrap or spacing reach this
    // cache through invalidateLayout.
    if (fitValid_ && fitScale_ == pixelScale && fitWidth_ == rect.w && fitHeight_ == rect.h) return fitSize_;
    float size = fitOneText(r, pixelScale, rect, text_);
    // The tightest text decides: if the shown text fits at 32 and another at 27, the result is 27.
    for (const std::string& other : bestFitTexts_) size = std::min(size, fitOneText(r, pixelScale, rect, other));
    fitSize_ = size;
    fitScale_ = pixelScale;
    fitWidth_ = rect.w;
    fitHeight_ = rect.h;
    fitValid_ = true;
    return fitSize_;
}

float Label::fitOneText(platform::Renderer& r, float pixelScale, Rect rect, const std::string& text) const {
    // Laid out into scratch lines so a label's own drawn layout is never disturbed by a measurement.
    std::vector<StyledSpan> spans = parseMarkup(text, richText_);
    const float wrapPx = wrap_ ? rect.w : 0.0f;
    float size = std::floor(bestMax_);
    // With limits 10 and 40 this tries 40, 39 and so on down to 11; 10 is returned without being
    // measured. Each try lays the text out again, so a wide range costs more.
    for (; size > bestMin_; size -= 1.0f) {
        const float px = size * pixelScale;
        std::vector<TextLine> lines =
            layoutText(spans, [&](std::string_view s) { return r.measureText(s, px, bold_); }, wrapPx, nullptr);
        float widest = 0;
        for (const auto& l : lines) widest = std::max(widest, l.width);
        const float total = r.fontMetrics(px).lineHeight * lineSpacing_ * static_cast<float>(lines.size());
        // The 0.01 pixel margin keeps float rounding from rejecting a text that fits exactly.
        if (total <= rect.h + 0.01f && widest <= rect.w + 0.01f) break;
    }
    // Whole steps can pass a fractional minimum: limits 10.5 and 12 try 12 and 11, then leave the
    // loop at 10, and this returns 10.5.
    return std::max(size, bestMin_);
}

// Uses fitSize and not ensureLayout, so asking for it neither rebuilds the lines nor consults the
// group.
float Label::bestFitSize() const {
    Engine* e = Engine::current();
    if (!e) return fontSize_;
    return fitSize(e->renderer(), view().rect().screenScale().y, view().rect().screenRect());
}

void Label::ensureLayout(platform::Renderer& r, float pixelScale) const {
    Rect rect = view().rect().screenRect();
    // A dimension that cannot affect the layout is keyed as 0, so resizing an unwrapped label
    // without best fit keeps its textures.
    float width = (wrap_ || bestFit_) ? rect.w : 0.0f;
    float height = bestFit_ ? rect.h : 0.0f;
    // The size is worked out before the cache test because the group's shared size can change
    // without any setter being called on this label.
    float size = fitSize(r, pixelScale, rect);
    if (const LabelSizeGroup* group = sizeGroup_.get()) {
        const float shared = group->sharedSize();
        // Zero means no member is shown, so the label keeps its own size. Otherwise the smaller
        // wins: own 34 with shared 28 gives 28.
        if (shared > 0) size = std::min(size, shared);
    }
    if (layoutValid_ && layoutScale_ == pixelScale && layoutHeight_ == height && resolvedSize_ == size) {
        if (layoutWidth_ == width) return;
        // A wrapped label resized to a width that wraps it the same way keeps its lines and its
        // rasterised runs (animated or re-laid-out rows would otherwise re-rasterise every frame).
        if (wrap_ && !bestFit_ && layoutWidth_ > 0 && width > 0 && sameLayoutWidths_.contains(width)) {
            // Storing the new width lets the next call return at the plain comparison. Alignment
            // still follows the resize, since draw reads the rectangle afresh.
            layoutWidth_ = width;
            return;
        }
    }
    // Must run before textureOwner_ is replaced below, or textures of the old renderer would be
    // released into the new one.
    const_cast<Label*>(this)->releaseTextures();
    std::vector<StyledSpan> spans = parseMarkup(text_, richText_);
    float wrapPx = wrap_ ? width : 0.0f;
    resolvedSize_ = size;
    const float px = resolvedSize_ * pixelScale;
    lines_ = layoutText(spans, [&](std::string_view s) { return r.measureText(s, px, bold_); }, wrapPx,
                        &sameLayoutWidths_);
    platform::FontMetrics m = r.fontMetrics(px);
    lineHeightPx_ = m.lineHeight * lineSpacing_;
    ascentPx_ = m.ascent;
    // The table mirrors lines_ run for run; draw indexes both with the same numbers and does no
    // bounds check.
    textures_.assign(lines_.size(), {});
    for (std::size_t i = 0; i < lines_.size(); ++i) textures_[i].resize(lines_[i].runs.size());
    textureOwner_ = &r;
    layoutScale_ = pixelScale;
    layoutWidth_ = width;
    layoutHeight_ = height;
    layoutValid_ = true;
}

// Without an engine this gives the size of the last layout, or 40 if there was none.
float Label::resolvedFontSize() const {
    if (Engine* e = Engine::current()) ensureLayout(e->renderer(), view().rect().screenScale().y);
    return resolvedSize_;
}

// The reference points into the cache, so the next new layout changes what it shows.
const std::vector<TextLine>& Label::lines() const {
    if (Engine* e = Engine::current()) ensureLayout(e->renderer(), view().rect().screenScale().y);
    return lines_;
}

Vec2 Label::preferredSize() const {
    Engine* e = Engine::current();
    if (!e) return {};
    float scale = view().rect().screenScale().y;
    ensureLayout(e->renderer(), scale);
    if (!(scale > 0)) return {};
    float widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, l.width);
    // Lines are measured in pixels and divided back to units: 300 pixels at scale 1.5 give 200.
    return {widest / scale, lineHeightPx_ * static_cast<float>(lines_.size()) / scale};
}

void Label::draw(DrawContext& ctx) {
    Rect rect = view().rect().screenRect();
    Color c = finalColor(ctx);
    // An invisible or empty label leaves before any layout or rasterising is done.
    if (c.a <= 0 || text_.empty()) return;
    float scale = view().rect().screenScale().y;
    if (!(scale > 0)) return;
    ensureLayout(ctx.renderer, scale);
    float px = resolvedSize_ * scale;
    float total = lineHeightPx_ * static_cast<float>(lines_.size());
    // A 60 pixel block in a 100 pixel rectangle starts 20 pixels down when centred. A block taller
    // than the rectangle gets a negative offset and sticks out equally at both ends.
    float y = rect.y + (rect.h - total) * alignmentY(alignment_);
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        const TextLine& line = lines_[li];
        float x = rect.x + (rect.w - line.width) * alignmentX(alignment_);
        for (std::size_t ri = 0; ri < line.runs.size(); ++ri) {
            const TextRun& run = line.runs[ri];
            CachedRun& cached = textures_[li][ri];
            if (!cached.made) {
                // Set before rendering, so a blank run or a failed one is not tried again each
                // frame.
                cached.made = true;
                if (run.text.find_first_not_of(' ') == std::string::npos) continue;  // blank: nothing to draw
                cached.texture = ctx.renderer.renderText(run.text, px, bold_);
                ++rasterizeCount_;
                platform::TextureSize ts = ctx.renderer.textureSize(cached.texture);
                cached.widthPx = static_cast<float>(ts.w);
                cached.heightPx = static_cast<float>(ts.h);
            }
            if (!cached.texture) continue;
            Color rc = c;
            if (run.color) {
                // Markup colour replaces the label's own but is still multiplied by the tint, and
                // its alpha by the final alpha: 0.5 with 0.8 gives 0.4.
                rc = Color{run.color->r * tint().r, run.color->g * tint().g, run.color->b * tint().b,
                           run.color->a * c.a};
            }
            float h = cached.heightPx > 0 ? cached.heightPx : lineHeightPx_;
            // Centres the run in its line: a 24 pixel texture in a 30 pixel line sits 3 pixels
            // down.
            float top = y + (lineHeightPx_ - h) * 0.5f;
            ctx.renderer.drawTexture(cached.texture, Rect{x + run.x, top, cached.widthPx, h}, rc);
        }
        y += lineHeightPx_;
    }
}

}  // namespace engine
