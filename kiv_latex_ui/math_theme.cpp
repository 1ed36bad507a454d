/*
 * Keeps the themes in one process-wide table keyed by widget and finds a formula's theme by
 * walking up its parents. MathTheme::set() changes the table first and then notifies the Math
 * widgets at and below the given one, since each of them looks its theme up again. The hashes
 * follow the equality operators of the theme types.
 */
#include "kiv_latex_ui/math_theme.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "kiv_latex_ui/math_widget.h"

namespace tovik::latex_ui {

namespace {

size_t colorHash(const std::optional<QColor>& c, size_t seed) {
    return c ? qHashMulti(seed, 1u, c->rgba()) : seed;
}

// Themes by widget; an entry goes with its widget.
QHash<const QWidget*, MathThemeData>& themes() {
    // Allocated once and never freed, so a widget destroyed very late can still remove its entry.
    static auto* map = new QHash<const QWidget*, MathThemeData>;
    return *map;
}

}  // namespace

size_t qHash(const MathClassStyle& s, size_t seed) {
    // Over the colour alone, as equality is: equal styles must hash alike.
    return colorHash(s.color, seed);
}

MathClassStyles MathThemeData::resolvedClassStyles() const {
    MathClassStyles out;
    for (auto it = classColors.constBegin(); it != classColors.constEnd(); ++it)
        out.insert(it.key(), MathClassStyle{it.value()});
    // The second pass overwrites the first: with a class colour red, a style of the same name
    // without a colour stays red, and one with blue becomes blue. Only the colour is carried over;
    // bold and scale take their defaults.
    for (auto it = classStyles.constBegin(); it != classStyles.constEnd(); ++it) {
        std::optional<QColor> color = it->color;
        if (!color && classColors.contains(it.key())) color = classColors.value(it.key());
        out.insert(it.key(), MathClassStyle{color});
    }
    return out;
}

size_t MathThemeData::fallbackFontsKey() const {
    // Depends on the order of the names, so the same fonts in another order give a different key.
    return qHashRange(fallbackFonts.begin(), fallbackFonts.end());
}

size_t qHash(const MathThemeData& d, size_t seed) {
    size_t colors = 0, styles = 0;  // unordered: a sum of the entries' hashes
    for (auto it = d.classColors.constBegin(); it != d.classColors.constEnd(); ++it)
        colors += qHashMulti(0, it.key(), it.value().rgba());
    for (auto it = d.classStyles.constBegin(); it != d.classStyles.constEnd(); ++it)
        styles += qHashMulti(0, it.key(), qHash(it.value()));
    return qHashMulti(seed, colors, styles, d.fallbackFontsKey(), d.highContrast);
}

MathThemeData MathTheme::of(const QWidget* widget) {
    const auto& map = themes();
    for (const QWidget* w = widget; w && !map.isEmpty(); w = w->parentWidget())
        if (auto it = map.constFind(w); it != map.constEnd()) return *it;
    return {};
}

void MathTheme::set(QWidget* widget, std::optional<MathThemeData> data) {
    if (!widget) return;
    auto& map = themes();
    // Connected when an entry is created, not when it is replaced. By the time destroyed() is
    // emitted the QWidget part is gone, so the pointer serves purely as a key.
    if (!map.contains(widget) && data)
        QObject::connect(widget, &QObject::destroyed, [widget] { themes().remove(widget); });
    if (data)
        map.insert(widget, *std::move(data));
    else
        map.remove(widget);
    if (auto* self = qobject_cast<Math*>(widget)) self->themeChanged();
    for (Math* m : widget->findChildren<Math*>()) m->themeChanged();
}

QColor resolvedMathColor(std::optional<QColor> color, bool highContrast) {
    QColor c = color.value_or(QColor::fromRgba(0xFF000000));
    if (highContrast) c.setAlphaF(1.0);
    return c;
}

}  // namespace tovik::latex_ui
