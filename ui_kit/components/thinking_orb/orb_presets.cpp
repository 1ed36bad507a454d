/*
 * Turns a mood and a size class into the finished parameters of a drawing mode. resolvePreset maps
 * the mood to its mode, copies that mode's base values, scales counts and radii, and lays the
 * overrides on top. The result is cached per pair and handed out by reference. The tables are
 * indexed by enum value without a bounds check, so their order must follow the enum declarations.
 */
#include "ui_kit/components/thinking_orb/orb_presets.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>

namespace tovik::ui::orb {

namespace {

// The factors multiply base values, and a factor of 1 skips that step. Overrides replace or add
// values as they stand.
struct Preset {
    double speed, countFactor, radiusFactor;
    OrbParams overrides;
};

const Preset& presetOf(ModeKey mode, OrbSizeKey size) {
    // Rows follow ModeKey; in each row the large preset comes before the small one, as in
    // OrbSizeKey. The override keys are absent from the base lists, so they reach the draw
    // functions only from here.
    static const Preset table[6][2] = {
        {{1.885, 1.0, 1.0, {}}, {3.9, 0.238, 2.4, {}}},
        {{2.015, 0.42, 1.15, {{"scanMul", 4.08}, {"dimBase", 0.45}}},
         {2.665, 0.105, 1.75, {{"scanMul", 4.335}, {"dimBase", 0.45}}}},
        {{1.82, 0.35, 1.05, {}}, {1.95, 0.088, 1.9, {}}},
        {{4.388, 0.341, 1.0, {}}, {3.998, 0.105, 1.6, {}}},
        {{2.34, 0.25, 0.85, {{"spin", 0.0}, {"bandMul", 3.9}, {"wobMul", 1.0}}},
         {3.12, 0.051, 1.073, {{"spin", 0.0}, {"bandMul", 4.94}, {"wobMul", 1.0}}}},
        {{2.405, 0.54, 0.395, {{"spread", 1.45}}}, {2.08, 0.53, 1.011, {{"spread", 1.45}}}},
    };
    return table[int(mode)][int(size)];
}

}  // namespace

QString name(OrbState s) {
    // These words also form the cache key in resolvePreset, so two moods with the same word would
    // share one entry.
    static const char* names[] = {"working", "searching", "solving", "listening", "composing", "shaping"};
    return QString::fromLatin1(names[int(s)]);
}
QString name(ModeKey m) {
    static const char* names[] = {"orbits", "globe", "rubik", "wave", "ribbon", "morph"};
    return QString::fromLatin1(names[int(m)]);
}
QString name(OrbSizeKey s) {
    return s == OrbSizeKey::large ? QStringLiteral("large") : QStringLiteral("small");
}

ModeKey modeOf(OrbState state) {
    static const ModeKey table[] = {ModeKey::orbits, ModeKey::globe,  ModeKey::rubik,
                                    ModeKey::wave,   ModeKey::ribbon, ModeKey::morph};
    return table[int(state)];
}

OrbSizeKey sizeKeyFor(double size) {
    // Exactly 40 already counts as large.
    return size < 40 ? OrbSizeKey::small : OrbSizeKey::large;
}

// Values before scaling. The scale functions work on copies, so these shared lists stay unchanged.
const OrbParams& baseParams(ModeKey mode) {
    static const OrbParams bases[] = {
        {{"orbitN", 12},
         {"ghostN", 40},
         {"ghostR", 0.9},
         {"ghostA", 0.5},
         {"particles", 3},
         {"partR", 1.2},
         {"partRDepth", 1.6},
         {"rsPow", 0.6},
         {"rMin", 0.3}},
        {{"latRings", 17},
         {"lonDensity", 44},
         {"rBase", 0.6},
         {"rDepth", 1.7},
         {"rBoost", 1.0},
         {"inkFar", 0.62},
         {"inkSpan", 0.54},
         {"rsPow", 0.6},
         {"rMin", 0.3}},
        {{"latRings", 15},
         {"lonDensity", 40},
         {"moveCount", 14},
         {"rBase", 0.6},
         {"rDepth", 1.7},
         {"rActive", 0.3},
         {"inkFar", 0.62},
         {"inkSpan", 0.54},
         {"rsPow", 0.6},
         {"rMin", 0.3}},
        {{"rings", 15}, {"lonDensity", 40}, {"rBase", 0.6}, {"rDepth", 1.7}, {"rsPow", 0.6}, {"rMin", 0.3}},
        {{"lanes", 5},
         {"segs", 88},
         {"ghostN", 150},
         {"rBase", 1.1},
         {"rDepth", 1.7},
         {"rsPow", 0.6},
         {"rMin", 0.3}},
        {{"rDot", 0.021}, {"iconD", 1.0}, {"rMin", 0.25}},
    };
    return bases[int(mode)];
}

// A grid's two counts are each multiplied by the square root, so that their product follows the
// factor. With 0.42, 17 by 44 becomes 11 by 29, or 319 in place of 748. Single counts take the
// factor itself.
OrbParams scaleCounts(const OrbParams& params, double factor) {
    OrbParams out = params;
    QSet<QString> scaled;
    const double root = std::sqrt(factor);
    const std::pair<const char*, const char*> pairs[] = {
        {"latRings", "lonDensity"}, {"rings", "lonDensity"}, {"lanes", "segs"}};
    for (const auto& [a, b] : pairs) {
        // lonDensity occurs in two pairs; the set keeps it from being scaled twice if a list holds
        // both latRings and rings.
        if (!out.contains(a) || !out.contains(b) || scaled.contains(a) || scaled.contains(b)) continue;
        for (const char* key : {a, b}) {
            // Rounding to at least 2 keeps a grid from collapsing to one line or to nothing.
            out.set(key, double(std::max<long long>(2, roundHalfAway(out.get(key, 0) * root))));
            scaled.insert(key);
        }
    }
    // Orbits hold both keys, so their ghost dots shrink by more than the factor: 0.238 turns 12
    // rings of 40 into 3 rings of 10.
    for (const char* key : {"orbitN", "ghostN"})
        if (out.contains(key) && !scaled.contains(key))
            out.set(key, double(std::max<long long>(1, roundHalfAway(out.get(key, 0) * factor))));
    // Stays a fraction, because morphN does the rounding to whole dots later.
    if (out.contains("iconD")) out.set("iconD", std::max(0.02, out.get("iconD", 0) * factor));
    return out;
}

OrbParams scaleRadii(const OrbParams& params, double factor) {
    OrbParams out = params;
    // Absent keys are not added, which leaves the draw function's own fallback in force. The lower
    // limit rMin is deliberately not among the scaled keys.
    for (const char* key : {"rBase", "rDepth", "rActive", "rDot", "ghostR", "partR", "partRDepth"})
        if (out.contains(key)) out.set(key, out.get(key, 0) * factor);
    // Set even when absent and multiplied on each call, so factors of 2 and 1.5 in turn leave 3.
    out.set("rSizeMul", out.get("rSizeMul", 1) * factor);
    return out;
}

const Resolved& resolvePreset(OrbState state, OrbSizeKey size) {
    // The map holds pointers, so when it grows only the pointers move and references given out
    // earlier stay valid. OrbPainter::shouldRepaint compares these addresses. No lock guards the
    // map, so calls belong on one thread.
    static QHash<QString, std::shared_ptr<const Resolved>> cache;  // never cleared
    const QString key = name(state) + QLatin1Char('-') + name(size);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return **it;
    const ModeKey mode = modeOf(state);
    const Preset& preset = presetOf(mode, size);
    OrbParams params = baseParams(mode);
    if (preset.countFactor != 1) params = scaleCounts(params, preset.countFactor);
    if (preset.radiusFactor != 1) params = scaleRadii(params, preset.radiusFactor);
    // Comes after both scalings, so an override is the final value: a bandMul of 3.9 is used as
    // 3.9 whatever the factors are.
    for (const auto& [k, v] : preset.overrides.entries()) params.set(k, v);
    auto resolved = std::make_shared<const Resolved>(Resolved{mode, preset.speed, std::move(params)});
    cache.insert(key, resolved);
    return *resolved;
}

}  // namespace tovik::ui::orb
