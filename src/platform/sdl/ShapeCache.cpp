// ShapeCache: hash map into an LRU list of shape textures, evicted by pixel bytes.
#include "platform/sdl/ShapeCache.h"

namespace platform::sdl {

std::size_t ShapeKeyHash::operator()(const ShapeKey& k) const noexcept {
    // FNV-1a over the fields; keys differ mostly in small offsets, which this spreads well enough.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(static_cast<std::uint64_t>(k.kind));
    for (std::int32_t v : {k.x, k.y, k.w, k.h, k.radius, k.thickness}) mix(static_cast<std::uint32_t>(v));
    return static_cast<std::size_t>(h ^ (h >> 32));
}

SDL_Texture* ShapeCache::find(const ShapeKey& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->texture;
}

void ShapeCache::insert(const ShapeKey& key, SDL_Texture* texture, int w, int h) {
    if (auto it = map_.find(key); it != map_.end()) {
        bytes_ -= it->second->bytes;
        SDL_DestroyTexture(it->second->texture);
        lru_.erase(it->second);
        map_.erase(it);
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    lru_.push_front(Entry{key, texture, bytes});
    map_.emplace(key, lru_.begin());
    bytes_ += bytes;
    while (bytes_ > budget_ && lru_.size() > 1) {
        Entry& old = lru_.back();
        bytes_ -= old.bytes;
        // SDL flushes queued draws that still use the texture before destroying it.
        SDL_DestroyTexture(old.texture);
        map_.erase(old.key);
        lru_.pop_back();
    }
}

void ShapeCache::clear() {
    for (Entry& e : lru_) SDL_DestroyTexture(e.texture);
    lru_.clear();
    map_.clear();
    bytes_ = 0;
}

}  // namespace platform::sdl
