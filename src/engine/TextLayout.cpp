// Colour markup parsing and word-wrapping line layout of UTF-8 text.
#include "engine/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace engine {

namespace {
// Turns marked-up text into lines of coloured runs in two stages. parseMarkup cuts the text into
// spans of one colour, with a stack for nested tags; layoutText splits the spans into words,
// spaces and breaks, gathers them in a LineBuilder and closes each line with finish. Widths come
// solely from the measure callback, so no font knowledge is held here. Empty text is skipped and
// neighbours of one colour are joined as spans are appended, so parseMarkup never returns an empty
// span.
void appendSpan(std::vector<StyledSpan>& out, std::string_view text, const std::optional<Color>& color) {
    if (text.empty()) return;
    if (!out.empty()) {
        const auto& last = out.back().color;
        // The colours are compared only when both are set: equal has_value results plus a set last
        // colour imply that the new one is set too.
        bool same = last.has_value() == color.has_value() && (!last || sameColor(*last, *color));
        if (same) {
            out.back().text.append(text);
            return;
        }
    }
    out.push_back(StyledSpan{std::string(text), color});
}

// Only s is lowered, so the prefix must be given in lower case. The cast to unsigned char is
// needed because tolower is undefined for negative values, which UTF-8 bytes can be.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Length of the UTF-8 sequence starting with byte c (1 for stray continuation bytes).
std::size_t utf8Length(unsigned char c) {
    // Tested from the highest threshold down, since a longer lead byte also passes the lower
    // tests: 0xE2 is above 0xC0 but starts 3 bytes.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}
}  // namespace

// Scans for '<' and emits the plain text between recognised tags. For "a<color=#ff0000>b</color>c"
// it gives "a" without colour, "b" with the parsed colour and "c" without colour again.
std::vector<StyledSpan> parseMarkup(std::string_view text, bool richText) {
    std::vector<StyledSpan> out;
    if (!richText) {
        appendSpan(out, text, std::nullopt);
        return out;
    }
    std::vector<Color> stack;
    auto current = [&]() -> std::optional<Color> {
        if (stack.empty()) return std::nullopt;
        return stack.back();
    };
    std::size_t plainStart = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        std::size_t tagLen = 0;
        bool open = false;
        Color openColor;
        if (startsWithNoCase(rest, "</color>")) {
            tagLen = 8;
        } else if (startsWithNoCase(rest, "<color=")) {
            std::size_t close = rest.find('>');
            if (close != std::string_view::npos) {
                // In "<color=#ff0000>" the '>' is at index 14, so the value is the 7 characters
                // from index 7 and the whole tag is 15 long. One pair of matching quotes around
                // the value is taken off below.
                std::string_view value = rest.substr(7, close - 7);
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                if (auto c = parseHexColor(value)) {
                    tagLen = close + 1;
                    open = true;
                    openColor = *c;
                }
            }
        }
        if (tagLen == 0) {
            ++i;  // not a tag we know: the '<' is text
            continue;
        }
        // The text before the tag must be emitted before the stack changes, because it still
        // belongs to the colour in force until here.
        appendSpan(out, text.substr(plainStart, i - plainStart), current());
        if (open) stack.push_back(openColor);
        else if (!stack.empty()) stack.pop_back();
        i += tagLen;
        plainStart = i;
    }
    appendSpan(out, text.substr(plainStart), current());
    return out;
}

std::string stripMarkup(std::string_view text) {
    std::string out;
    for (const auto& s : parseMarkup(text)) out += s.text;
    return out;
}

namespace {
struct Piece {
    std::string text;
    std::optional<Color> color;
};

// Collects one line. text must stay equal to the joined pieces, since wrap decisions and the line
// width are measured on it, so add is the way to extend either.
struct LineBuilder {
    std::vector<Piece> pieces;
    std::string text;  // all pieces joined, for measuring

    void add(std::string_view t, const std::optional<Color>& color) {
        if (t.empty()) return;
        bool same = !pieces.empty() && pieces.back().color.has_value() == color.has_value() &&
                    (!color || sameColor(*pieces.back().color, *color));
        if (same) pieces.back().text.append(t);
        else pieces.push_back(Piece{std::string(t), color});
        text.append(t);
    }
    bool empty() const { return text.empty(); }
};

// Moves the pieces out into placed runs and leaves the builder empty, ready for the next line.
TextLine finish(LineBuilder& b, const MeasureFn& measure) {
    TextLine line;
    std::string prefix;
    for (auto& p : b.pieces) {
        TextRun run;
        // The whole prefix is measured rather than summing run widths, because separately measured
        // parts need not add up to the width of the joined text.
        run.x = prefix.empty() ? 0.0f : measure(prefix);
        run.width = measure(p.text);
        run.text = std::move(p.text);
        run.color = p.color;
        prefix += run.text;
        line.runs.push_back(std::move(run));
    }
    line.width = b.text.empty() ? 0.0f : measure(b.text);
    b = LineBuilder{};
    return line;
}

// A token: a word, a run of spaces or a line break, with its colour.
struct Token {
    enum Kind { Word, Space, Break } kind;
    std::string text;
    std::optional<Color> color;
};

// Drops '\r', so "\r\n" gives a single Break, and turns each tab into one space. Each token lies
// within one span and therefore has one colour.
std::vector<Token> tokenize(const std::vector<StyledSpan>& spans) {
    std::vector<Token> tokens;
    for (const auto& span : spans) {
        const std::string& s = span.text;
        std::size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') {
                tokens.push_back(Token{Token::Break, "", span.color});
                ++i;
            } else if (c == '\r') {
                ++i;
            } else if (c == ' ' || c == '\t') {
                std::size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                tokens.push_back(Token{Token::Space, std::string(j - i, ' '), span.color});
                i = j;
            } else {
                std::size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n' && s[j] != '\r') ++j;
                tokens.push_back(Token{Token::Word, s.substr(i, j - i), span.color});
                i = j;
            }
        }
    }
    return tokens;
}
}  // namespace

// Greedy layout: each word goes on the current line if line, waiting spaces and word together
// still fit, otherwise it starts a new line.
std::vector<TextLine> layoutText(const std::vector<StyledSpan>& spans, const MeasureFn& measure, float wrapWidth,
                                 WrapWidthRange* sameLayout) {
    std::vector<TextLine> lines;
    // Every wrap decision is "measured width > wrapWidth"; the widest measure that fitted and the
    // narrowest that did not bound the widths taking the same decisions.
    WrapWidthRange range{0, std::numeric_limits<float>::infinity()};
    auto exceeds = [&](float measured) {
        bool over = measured > wrapWidth;
        // With wrapWidth 100 and measures of 80, 95 and 120, the range becomes 95 to 120: at 95
        // the second still fits, and at 120 the third would fit as well.
        if (over) range.maxWidth = std::min(range.maxWidth, measured);
        else range.minWidth = std::max(range.minWidth, measured);
        return over;
    };
    if (wrapWidth > 0 && sameLayout) *sameLayout = range;  // no text: every width gives no lines
    std::vector<Token> tokens = tokenize(spans);
    if (tokens.empty()) return lines;
    LineBuilder line;
    std::vector<const Token*> pendingSpaces;  // spaces that only count when a word follows
    bool wrapped = false;                      // the current line was started by a wrap
    for (const Token& t : tokens) {
        if (t.kind == Token::Break) {
            // Spaces before an explicit break are kept and count towards the line's width, unlike
            // spaces at a wrap.
            for (const Token* s : pendingSpaces) line.add(s->text, s->color);
            pendingSpaces.clear();
            lines.push_back(finish(line, measure));
            wrapped = false;
            continue;
        }
        if (t.kind == Token::Space) {
            if (!(wrapped && line.empty())) pendingSpaces.push_back(&t);
            continue;
        }
        std::string spaces;
        for (const Token* s : pendingSpaces) spaces += s->text;
        // An empty line is never closed here, so a word that is too wide does not leave a blank
        // line in front of it.
        if (wrapWidth > 0 && !line.empty() && exceeds(measure(line.text + spaces + t.text))) {
            pendingSpaces.clear();
            lines.push_back(finish(line, measure));
            wrapped = true;
        } else {
            for (const Token* s : pendingSpaces) line.add(s->text, s->color);
            pendingSpaces.clear();
        }
        if (wrapWidth > 0 && line.empty() && exceeds(measure(t.text))) {
            // A word wider than the line is broken between characters (at least one per line).
            std::size_t i = 0;
            while (i < t.text.size()) {
                std::size_t len = utf8Length(static_cast<unsigned char>(t.text[i]));
                if (i + len > t.text.size()) len = t.text.size() - i;
                std::string_view ch(t.text.data() + i, len);
                // The first character goes in without a test, which guarantees progress when even
                // one character is too wide. With width 30 and characters of 20, "abc" gives "a"
                // and "b" as closed lines, and "c" stays in the builder so that following words
                // can join it.
                if (!line.empty() && exceeds(measure(line.text + std::string(ch)))) {
                    lines.push_back(finish(line, measure));
                    wrapped = true;
                }
                line.add(ch, t.color);
                i += len;
            }
            continue;
        }
        line.add(t.text, t.color);
    }
    for (const Token* s : pendingSpaces) line.add(s->text, s->color);
    // Pushed even when empty, so "a\n" gives two lines, the second without runs.
    lines.push_back(finish(line, measure));
    if (wrapWidth > 0 && sameLayout) *sameLayout = range;
    return lines;
}

}  // namespace engine
