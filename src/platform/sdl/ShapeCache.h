// A byte-bounded LRU cache of anti-aliased shape textures, keyed by shape kind and quantised geometry.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace platform::sdl {

// The geometry a cached shape texture was rasterised for, in 1/64 pixel units. The position is the
// shape's offset inside its texture (the fraction of a pixel plus the half-pixel fringe), so one
// texture serves every copy of the shape that sits at the same sub-pixel offset. Colour is not
// part of it: textures are white and tinted when drawn. A ScaledSprite entry is a sprite resampled
// once to a drawn size in whole pixels (x holds the sprite's handle), for renderers that scale on
// the CPU.
struct ShapeKey {
    enum class Kind : std::uint8_t { Fill, Stroke, Ellipse, ScaledSprite };
    Kind kind = Kind::Fill;
    std::int32_t x = 0, y = 0, w = 0, h = 0, radius = 0, thickness = 0;

    bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const noexcept;
};

// Owns the textures it holds (they belong to the SDL_Renderer passed to the constructor's owner's
// calls) and destroys the least recently used ones once their pixel bytes pass the budget. The
// entry just inserted is never evicted, so a single shape larger than the budget still draws.
class ShapeCache {
public:
    explicit ShapeCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
    ~ShapeCache() { clear(); }
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The texture for a key, marked most recently used; nullptr when absent. O(1).
    SDL_Texture* find(const ShapeKey& key);
    // Takes ownership of a texture of w x h pixels for the key, then evicts down to the budget.
    void insert(const ShapeKey& key, SDL_Texture* texture, int w, int h);
    // Destroys every texture (e.g. before its renderer goes, or after the device lost them).
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return map_.size(); }
    std::size_t budget() const { return budget_; }

private:
    struct Entry {
        ShapeKey key;
        SDL_Texture* texture;
        std::size_t bytes;
    };
    using List = std::list<Entry>;  // front is the most recently used

    std::size_t budget_;
    std::size_t bytes_ = 0;
    List lru_;
    std::unordered_map<ShapeKey, List::iterator, ShapeKeyHash> map_;
};

}  // namespace platform::sdl
