#pragma once
// One entry of a history list: a card with the kind's tinted tile and glyph, the title, a line
// with an optional badge, a clock and the date, then the caller's trailing buttons.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tovik::assistant_kit {

struct HistoryEntryCard {
    QColor kindColor;
    double tileBorderAlpha = 0.25;  // the tile: the kind colour at 0.12, its border at this
    char32_t kindGlyph = 0;
    char32_t clockGlyph = 0;
    QString title;
    std::optional<QString> badge;  // a small pill in the kind colour before the clock
    QString date;
    QString dateObjectName;
    QList<QWidget*> trailing;  // download and delete buttons, or spinners while they run
    std::function<void()> onTap;
    QString objectName;
    QString accessibleName;
};
QWidget* historyEntryCard(const HistoryEntryCard& card, const QWidget* themed);

}  // namespace tovik::assistant_kit
