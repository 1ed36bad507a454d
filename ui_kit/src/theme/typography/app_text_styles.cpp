/*
 * Builds the type scale from one table of tokens and caches a finished set for each window size
 * class and bold-text setting. resolve() looks in the cache first and otherwise runs build() on
 * each token, so callers asking for the same pair share one object. AppTheme relies on that
 * identity to see whether its styles changed.
 */
#include "ui_kit/src/theme/typography/app_text_styles.h"

#include <QHash>
#include <array>
#include <map>

namespace tovik::ui {

namespace {

// Row order must match the field list in resolve(), which pairs them by index.
constexpr AppTextToken kTokens[19] = {
    {10, 10, 10, 400, 1.4, 0.2},   {11, 11, 11, 400, 1.4, 0.2},   {12, 12, 12, 400, 1.4, 0.2},
    {13, 13, 13, 400, 1.45, 0},    {14, 14, 14, 400, 1.5, 0},     {15, 15, 15, 400, 1.5, 0},
    {16, 16, 16, 400, 1.5, 0},     {17, 17, 17, 500, 1.35, 0},    {18, 18, 18, 500, 1.35, 0},
    {20, 20, 20, 500, 1.3, -0.1},  {21, 21, 21, 600, 1.3, -0.4},  {24, 25, 26, 600, 1.3, -0.1},
    {28, 29, 30, 600, 1.25, -0.2}, {32, 35, 37, 600, 1.2, -0.3},  {36, 39, 41, 600, 1.2, -0.3},
    {40, 43, 46, 600, 1.2, -0.3},  {48, 52, 55, 600, 1.15, -0.5}, {56, 60, 64, 600, 1.15, -0.5},
    {64, 69, 74, 600, 1.15, -0.5},
};

AppTextStyle build(const AppTextToken& t, AppWindowSize size, bool bold) {
    const double px = size == AppWindowSize::compact  ? t.compactSize
                      : size == AppWindowSize::medium ? t.mediumSize
                                                      : t.expandedSize;
    // Bold text lifts only the regular weight, 400 to 500; steps already at 500 or 600 stay as
    // they are.
    const int weight = bold && t.weight == 400 ? 500 : t.weight;
    // Spacing grows with the size: the last step at the expanded size gets -0.5 * 74 / 64, about
    // -0.58. The zero test on compactSize guards the division.
    const double spacing =
        (t.letterSpacing == 0 || t.compactSize == 0) ? 0 : t.letterSpacing * px / t.compactSize;
    return AppTypography::textStyle(weight, px, t.height, spacing);
}

}  // namespace

const AppTextToken (&AppTextStyles::tokens())[19] {
    return kTokens;
}

std::shared_ptr<const AppTextStyles> AppTextStyles::resolve(AppWindowSize size, bool boldText) {
    static std::map<std::pair<int, bool>, std::shared_ptr<const AppTextStyles>> cache;  // at most six
    const auto key = std::make_pair(static_cast<int>(size), boldText);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto s = std::make_shared<AppTextStyles>();
    // Same order as kTokens; a swapped pair would compile and silently give two fields each
    // other's style.
    AppTextStyle* fields[19] = {&s->text10, &s->text11, &s->text12, &s->text13, &s->text14,
                                &s->text15, &s->text16, &s->text17, &s->text18, &s->text20,
                                &s->text21, &s->text24, &s->text28, &s->text32, &s->text36,
                                &s->text40, &s->text48, &s->text56, &s->text64};
    for (int i = 0; i < 19; ++i) *fields[i] = build(kTokens[i], size, boldText);
    // Stored only once all fields are filled, and never erased, so references into a set stay
    // valid.
    cache.emplace(key, s);
    return s;
}

size_t qHash(const AppTextStyles& s, size_t seed) {
    // Each field's hash seeds the next, so the same styles in a different order generally hash
    // differently.
    for (const AppTextStyle* f : {&s.text10, &s.text11, &s.text12, &s.text13, &s.text14, &s.text15, &s.text16,
                                  &s.text17, &s.text18, &s.text20, &s.text21, &s.text24, &s.text28, &s.text32,
                                  &s.text36, &s.text40, &s.text48, &s.text56, &s.text64})
        seed = qHash(*f, seed);
    return seed;
}

}  // namespace tovik::ui
