// Text markup parsing (<color=#..>…</color>) and line layout into coloured runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A piece of text with one colour; colour none means "the label's own colour".
struct StyledSpan {
    std::string text;
    std::optional<Color> color;
};

// Splits text with <color=#rrggbb>…</color> / <color=#rrggbbaa>…</color> markup (nestable) into
// spans; the tags never appear in the spans. A tag that is not well-formed (unknown name, bad
// colour) stays as literal text; a </color> without an opening tag is dropped; an unclosed tag
// colours up to the end. Adjacent spans of one colour are merged.
std::vector<StyledSpan> parseMarkup(std::string_view text, bool richText = true);
// The text without markup (what a player reads).
std::string stripMarkup(std::string_view text);

// One run of one colour on one line, placed at x from the line's start.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    float x = 0;
    float width = 0;
};

// One laid-out line.
struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
};

// Measures one line of plain UTF-8 text at the layout's size (the renderer's measureText).
using MeasureFn = std::function<float(std::string_view)>;

// Wrap widths that give the same layout: every width w with minWidth <= w < maxWidth makes each
// wrap decision the same way (maxWidth is +infinity when nothing wrapped).
struct WrapWidthRange {
    float minWidth = 0;
    float maxWidth = 0;
    bool contains(float w) const { return w >= minWidth && w < maxWidth; }
};

// Lays out spans into lines: '\n' breaks a line; with wrapWidth > 0 words wrap at spaces (a word
// longer than the width is broken between UTF-8 characters). Spaces at a wrap point are dropped.
// Never splits a UTF-8 sequence. With wrapWidth > 0 and sameLayout set, it receives the widths
// for which the result would be the same (so a resized label can keep its lines and textures).
std::vector<TextLine> layoutText(const std::vector<StyledSpan>& spans, const MeasureFn& measure,
                                 float wrapWidth, WrapWidthRange* sameLayout = nullptr);

}  // namespace engine
