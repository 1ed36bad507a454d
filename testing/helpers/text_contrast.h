#pragma once
// Whether a window's texts can be read: each shown text against the colour most pixels under it
// have, measured on the rendered window (the text's most distant pixel against that colour).
#include "ui_kit/src/theme/contrast.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <string>

namespace tovik::test {

inline double pixelContrast(QRgb a, QRgb b) {
    return ui::contrastRatio(QColor(a), QColor(b));
}

// The text a widget shows, when it is one that shows text.
inline QString shownText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->pixmap().isNull() ? l->text() : QString();
    if (auto* t = qobject_cast<const ui::TovikText*>(w)) return t->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    return {};
}

// What of `w` the window shows (its parents clip it).
inline QRect visibleRect(const QWidget* w) {
    QWidget* window = w->window();
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

struct Shortfall {
    QString text;
    double ratio;
};

// The colour most pixels of `r` (window coordinates) have in `shot`; `counts`, when given, gets
// every colour's count.
inline QRgb mostCommonColour(const QImage& shot, const QRect& r, double scale, QHash<QRgb, int>* counts = nullptr) {
    QHash<QRgb, int> local;
    QHash<QRgb, int>& c = counts ? *counts : local;
    const QRect px(QPoint(int(r.left() * scale), int(r.top() * scale)),
                   QPoint(int(r.right() * scale), int(r.bottom() * scale)));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x) ++c[shot.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.value() > count) count = it.value(), most = it.key();
    return most;
}

// The shown texts of `window` that stand out from what is behind them by less than 4.5:1.
inline QList<Shortfall> lowContrastTexts(QWidget* window) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = shot.width() / double(window->width());
    QList<Shortfall> low;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window) continue;
        const QString text = shownText(w).trimmed();
        if (text.isEmpty()) continue;
        const QRect r = visibleRect(w);
        if (r.height() < 8 || r.width() < 8) continue;
        QHash<QRgb, int> counts;
        const QRgb background = mostCommonColour(shot, r, scale, &counts);
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, pixelContrast(it.key(), background));
        if (best < 4.5) low.append({text.left(40), best});
    }
    return low;
}

// One line a text, with its ratio, for a failure's message.
inline std::string describeShortfalls(const QList<Shortfall>& low) {
    std::string out;
    for (const auto& s : low) out += "\n  \"" + s.text.toStdString() + "\" " + std::to_string(s.ratio);
    return out;
}

}  // namespace tovik::test
