// Triangle meshes for anti-aliased rounded rectangles, outlines and ellipses (SDL_RenderGeometry).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Renderer.h"

namespace platform::sdl {

// Builds one shape at a time into reusable vertex and index buffers, so drawing a shape does not
// allocate once the buffers have grown. Anti-aliasing comes from a one-pixel fringe around every
// edge whose alpha falls from the shape's alpha to zero; the GPU (or the software rasteriser)
// interpolates it across the fringe.
class ShapeMesh {
public:
    // A filled rectangle with corners rounded by radius (clamped to half the shorter side).
    void fillRoundedRect(const RectF& rect, float radius, Color color);
    // The outline of a rounded rectangle, drawn inside rect, thickness pixels wide.
    void strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color);
    // A filled ellipse inscribed in rect.
    void fillEllipse(const RectF& rect, Color color);

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }

    // Corner segments for a radius: enough that no chord strays more than a quarter pixel from the arc.
    static int segmentsForRadius(float radius);

private:
    // Appends one closed ring of points: the rounded rect offset outward by d (negative: inward),
    // whose corner radius is radius + d (at least 0). Returns the index of its first vertex.
    int ring(const RectF& rect, float radius, float d, int segments, SDL_Color color);
    int ellipseRing(const RectF& rect, float d, int count, SDL_Color color);
    void triangle(int a, int b, int c);
    void fan(int first, int count);
    void strip(int inner, int outer, int count);
    void clear();

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform::sdl
