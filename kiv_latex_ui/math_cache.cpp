/*
 * Memoises the two steps a formula goes through before drawing, parsing its source and preparing
 * it for layout, in two process-wide least-recently-used maps. A caller takes a result from
 * parse() and hands that same pointer to prepared(), whose key compares it by address. The maps
 * and the miss counter are plain statics without a lock, so calls belong on one thread.
 */
#include "kiv_latex_ui/math_cache.h"

#include <list>
#include <unordered_map>

namespace tovik::latex_ui {

using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {

// An insertion-ordered map kept as a least-recently-used cache: a hit moves to the recent end.
template <typename K, typename V, typename Hash>
class Lru {
  public:
    // Returns a copy of the value, so a later eviction cannot pull it away from the caller.
    // compute() runs only on a miss and before anything is stored, so an exception from it leaves
    // the cache unchanged.
    template <typename F>
    V get(const K& key, F&& compute) {
        if (auto it = _index.find(key); it != _index.end()) {
            // Splicing relinks the node without copying it, so the iterator held in _index stays
            // valid.
            _order.splice(_order.end(), _order, it->second);
            return it->second->second;
        }
        V value = compute();
        _order.emplace_back(key, value);
        _index.emplace(key, std::prev(_order.end()));
        // With 256 entries held, a new one makes 257 and the front, the least recently used, goes.
        // The index entry is erased first because its key is read from that front node.
        while (int(_order.size()) > MathCache::kLimit) {
            _index.erase(_order.front().first);
            _order.pop_front();
        }
        return value;
    }
    int size() const { return int(_order.size()); }
    void clear() {
        _index.clear();
        _order.clear();
    }

  private:
    std::list<std::pair<K, V>> _order;
    std::unordered_map<K, typename std::list<std::pair<K, V>>::iterator, Hash> _index;
};

struct ParseKey {
    QString tex;
    ParseOptions options;
    bool operator==(const ParseKey& o) const { return tex == o.tex && options == o.options; }
};
struct ParseKeyHash {
    size_t operator()(const ParseKey& k) const { return qHashMulti(0, k.tex, k.options); }
};

// The parse result is held (and compared) by identity, so a prepared formula is reused exactly
// while its parse result is the cached one.
struct LayoutKey {
    // Owning the result keeps its address from being reused by another parse while the entry
    // lives, which comparing by pointer relies on.
    std::shared_ptr<const ParseResult> result;
    LayoutOptions options;
    MathTextFonts fonts;
    size_t fallbackFonts = 0;  // the theme's fallback math fonts, hashed
    bool operator==(const LayoutKey& o) const {
        return result == o.result && options == o.options && fonts == o.fonts && fallbackFonts == o.fallbackFonts;
    }
};
struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const {
        return qHashMulti(0, quintptr(k.result.get()), k.options, k.fonts, k.fallbackFonts);
    }
};

Lru<ParseKey, std::shared_ptr<const ParseResult>, ParseKeyHash>& parseMap() {
    static Lru<ParseKey, std::shared_ptr<const ParseResult>, ParseKeyHash> m;
    return m;
}
Lru<LayoutKey, std::shared_ptr<PreparedFormula>, LayoutKeyHash>& layoutMap() {
    static Lru<LayoutKey, std::shared_ptr<PreparedFormula>, LayoutKeyHash> m;
    return m;
}
int misses = 0;

}  // namespace

std::shared_ptr<const ParseResult> MathCache::parse(const QString& tex, const ParseOptions& options) {
    return parseMap().get(ParseKey{tex, options}, [&] {
        // Counted inside the compute step, so hits leave it alone; clear() does not reset it.
        ++misses;
        return std::make_shared<const ParseResult>(parseLatex(tex, options));
    });
}

std::shared_ptr<PreparedFormula> MathCache::prepared(
    const std::shared_ptr<const ParseResult>& result, const LayoutOptions& options,
    const MathTextFonts& fonts, size_t fallbackFontsKey,
    const std::function<std::shared_ptr<PreparedFormula>()>& compute) {
    return layoutMap().get(LayoutKey{result, options, fonts, fallbackFontsKey}, compute);
}

int MathCache::parses() {
    return parseMap().size();
}
int MathCache::preparedCount() {
    return layoutMap().size();
}
int MathCache::parseMisses() {
    return misses;
}
void MathCache::clear() {
    parseMap().clear();
    layoutMap().clear();
}

}  // namespace tovik::latex_ui
