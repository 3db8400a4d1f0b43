// Drawing pieces shared by several sprites: glossy pins, holes, the question mark and gold shading.
#pragma once

#include "Canvas.h"

namespace art {

// A glossy round peg seen from above: drop shadow, darker rim, domed top and a
// soft highlight, centred on c with outer radius r.
void drawPin(Canvas& canvas, Vec2 c, float r, Color base);

// A recessed round hole; `withLip` adds the light raised ring around it.
void drawHole(Canvas& canvas, Vec2 c, float r, bool withLip);

// An empty hint position: a flat socket lighter than the row, so a BLACK pin stands out from it.
void drawHintSlot(Canvas& canvas, Vec2 c, float r);

// A smaller peg with a broad contrasting rim, for hint pins.
void drawHintPin(Canvas& canvas, Vec2 c, float r, Color body, Color rim);

// A "?" made of strokes, centred on c, `height` pixels tall.
void drawQuestionMark(Canvas& canvas, Vec2 c, float height, Color color);

// Metallic gold across a rounded body: t runs from -1 (left edge) to 1 (right edge).
Color goldAcross(float t);

}  // namespace art
