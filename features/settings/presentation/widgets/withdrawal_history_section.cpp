/*
 * Builds the widgets that show past withdrawals. Two free functions each turn a list of entries
 * into a new widget tree, one as cards and one as a table, and both put a WithdrawalStatusBadge on
 * each entry. The page bar is separate: it knows nothing of the entries and passes clicks on to
 * the callbacks in its options. Texts, row numbers and enabled states are set while building, so
 * new data or a page change needs new widgets.
 */
#include "features/settings/presentation/widgets/withdrawal_history_section.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QPainter>

namespace tovik::settings {
namespace {

constexpr char32_t kChevronLeft = 0xe5cb;
constexpr char32_t kChevronRight = 0xe5cc;

// The line is a borderless, square-cornered panel held to a height of 1. Its colour is worked out
// here once, from the scheme in force at the time of the call.
QWidget* hairline(double opacity) {
    auto* line = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = paint::withAlpha(ui::schemeOf(nullptr).outlineVariant, opacity),
                              .border = QColor(Qt::transparent),
                              .radius = 0});
    line->setFixedHeight(1);
    return line;
}

// Both forms use this text under the same object name, so a lookup finds it in either; only the
// weight differs, 400 in the list and 300 in the table.
QWidget* nothingYet(int weight) {
    auto* t = ui::styledText(QStringLiteral("No withdrawals yet."), 14, weight,
                             ui::schemeOf(nullptr).onSurfaceVariant, 1, Qt::AlignCenter);
    t->setObjectName(QStringLiteral("withdraw-history-empty"));
    return t;
}

// flex is the stretch factor for header and body cells alike. alignEnd is read for the header
// only: tableRow right-aligns the amount itself, so a change of alignment has to be made in both
// places.
struct Column {
    const char* header;
    int flex;
    bool alignEnd;
};
// The order must match the cells array in tableRow, which also counts to 6 by hand. The stretch
// factors add up to 12: a row 872 wide loses 32 to margins and 40 to five gaps, and of the
// remaining 800 the account column gets about 3/12, or 200.
constexpr Column kColumns[] = {{"#", 1, false},       {"Date", 2, false},
                               {"Gateway", 2, false}, {"Account ID / Email", 3, false},
                               {"Status", 2, false},  {"Amount", 2, true}};

// number is printed as given, so the caller must already have counted from 1 and added the offset
// of the page.
QWidget* tableRow(const WithdrawalItem& item, int number) {
    const auto& s = ui::schemeOf(nullptr);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("withdraw-table-row"));
    auto* l = ui::hbox(row, 8, QMargins(16, 12, 16, 12));
    auto* n = ui::styledText(QString::number(number), 14, 400, s.onSurface, 1);
    n->setObjectName(QStringLiteral("withdraw-row-number"));
    // Slot 4 stays null until the badge cell is stored in it below. That has to happen before the
    // loop, which dereferences all six entries.
    QWidget* cells[] = {
        n,
        ui::styledText(formatWithdrawalDate(item.date), 14, 400, s.onSurface, 1),
        ui::styledText(QStringLiteral("PayPal"), 14, 400, s.onSurface, 1),
        ui::styledText(item.accountLabel(), 14, 400, s.onSurface, 1),
        nullptr,
        ui::styledText(formatWithdrawalAmount(item.amount), 14, 700, s.onSurface, 1, Qt::AlignRight)};
    cells[3]->setObjectName(QStringLiteral("withdraw-row-account"));
    // The badge has a fixed size, so a plain wrapper takes the column's width and the badge sits
    // at its left edge.
    auto* badgeCell = new QWidget;
    ui::hbox(badgeCell)->addWidget(new WithdrawalStatusBadge(item), 0, Qt::AlignLeft | Qt::AlignVCenter);
    cells[4] = badgeCell;
    for (int i = 0; i < 6; ++i) {
        // With no minimum and an ignored size hint, width follows flex and not the length of the
        // text. The header cells get the same treatment, margins and gaps, and that keeps the
        // columns lined up from row to row.
        cells[i]->setMinimumWidth(0);
        cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(cells[i], kColumns[i].flex);
    }
    return row;
}

QWidget* listTile(const WithdrawalItem& item) {
    const auto& s = ui::schemeOf(nullptr);
    auto* inner = new QWidget;
    auto* r = ui::hbox(inner, 12);
    auto* left = new QWidget;
    auto* lc = ui::vbox(left, 4);
    lc->addWidget(ui::styledText(formatWithdrawalDate(item.date), 14, 600, s.onSurface, 1));
    lc->addWidget(ui::styledText(QStringLiteral("PayPal"), 12, 500, s.onSurfaceVariant, 1));
    lc->addWidget(ui::styledText(item.accountLabel(), 12, 500, s.onSurfaceVariant, 1));
    // Only the left column stretches, so date and account take the spare width while the badge and
    // amount keep their natural size at the right.
    r->addWidget(left, 1);
    auto* right = new QWidget;
    auto* rc = ui::vbox(right, 6);
    rc->addWidget(new WithdrawalStatusBadge(item), 0, Qt::AlignRight);
    rc->addWidget(
        ui::styledText(formatWithdrawalAmount(item.amount), 14, 700, s.onSurface, 1, Qt::AlignRight), 0,
        Qt::AlignRight);
    r->addWidget(right, 0, Qt::AlignTop);
    ui::TovikCard::Options o;
    // The 10 below each card sets it apart from the next; the last card has it too.
    o.margin = QMargins(0, 0, 0, 10);
    auto* card = new ui::TovikCard(inner, o);
    card->setObjectName(QStringLiteral("withdraw-history-tile"));
    return card;
}

// A round chevron: primary when it acts, dimmed and inert otherwise.
ui::TovikRoundIconButton* pageArrow(char32_t glyph, bool enabled, std::function<void()> action) {
    // The colour callback holds its own copy of enabled, so calling setEnabled later would not
    // recolour the arrow. An arrow built disabled also gets an empty callback in place of the
    // action.
    auto* button = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph),
        {.disc = ui::TovikRoundIconButton::Disc::plain,
         .box = QSize(36, 36),
         .iconSize = 24,
         .iconBox = QRectF(6, 6, 24, 24),
         .iconColor =
             [enabled](const QAbstractButton*) {
                 const auto& s = ui::schemeOf(nullptr);
                 return enabled ? s.primary : paint::withAlpha(s.onSurfaceVariant, 0.4);
             },
         .hoverInk = 0,
         .pressInk = 0,
         .focusRing = false},
        enabled ? std::move(action) : std::function<void()>());
    button->setEnabled(enabled);
    button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return button;
}

}  // namespace

WithdrawalStatusBadge::WithdrawalStatusBadge(const WithdrawalItem& item, QWidget* parent) : QWidget(parent) {
    const auto& s = ui::schemeOf(nullptr);
    const QString name = item.statusName.trimmed();
    // Trimming only decides whether the name is blank, in which case a dash is shown; any other
    // name appears exactly as it came.
    _label = name.isEmpty() ? QStringLiteral("—") : item.statusName;
    // A substring match without regard to case: "Failed" and "PAYMENT FAILURE" both take the error
    // colour, and any name without "fail" takes the primary one.
    _color = item.statusName.toLower().contains(u"fail") ? s.error : s.primary;
    _fill = item.isFailed() ? 0.12 : 0.08;
    setObjectName(QStringLiteral("withdraw-status"));
    setAccessibleName(_label);
    auto* l = ui::hbox(this, 0, QMargins(10, 4, 10, 4));
    l->addWidget(ui::styledText(_label, 12, 500, _color, 1));
    // Keeps a layout from stretching the pill beyond its label and padding.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Paints only the tinted background; the label is a child widget and is drawn on top afterwards. A
// radius of half the height makes the ends round, for example 12 for a height of 24.
void WithdrawalStatusBadge::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::withAlpha(_color, _fill));
    const QRectF box = rect();
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// The widget comes back without a parent, so the caller has to place it in a layout or otherwise
// own it.
QWidget* withdrawalHistoryList(const QList<WithdrawalItem>& items) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("withdraw-history-list"));
    auto* c = ui::vbox(w);
    if (items.isEmpty()) {
        c->addSpacing(24);
        c->addWidget(nothingYet(400));
        c->addSpacing(24);
    }
    for (const auto& item : items) c->addWidget(listTile(item));
    return w;
}

QWidget* withdrawalHistoryTable(const QList<WithdrawalItem>& items, int startIndex) {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                          .radius = core::tokens::radius::xl});
    card->setObjectName(QStringLiteral("withdraw-history-table"));
    auto* c = ui::vbox(card, 0, QMargins(0, 4, 0, 4));
    auto* header = new QWidget;
    auto* hl = ui::hbox(header, 8, QMargins(16, 12, 16, 12));
    for (const auto& col : kColumns) {
        auto* t = ui::styledText(QString::fromUtf8(col.header), 12, 500, s.onSurfaceVariant, 1,
                                 col.alignEnd ? Qt::AlignRight : Qt::AlignLeft);
        t->setMinimumWidth(0);
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        hl->addWidget(t, col.flex);
    }
    c->addWidget(header);
    c->addWidget(hairline(0.5));
    if (items.isEmpty()) {
        c->addSpacing(20);
        c->addWidget(nothingYet(300));
        c->addSpacing(20);
    }
    // Numbers run on across pages: with startIndex 10 the first row is 10 + 0 + 1 = 11. A line
    // goes before each row but the first, which already has the header's line above it.
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) c->addWidget(hairline(0.35));
        c->addWidget(tableRow(items[i], startIndex + i + 1));
    }
    return card;
}

// options has been moved from by the time the body runs, so everything below reads _options. The
// arrows receive copies of the callbacks, and the can-go flags are taken as given, without a check
// against currentPage or pageCount. The stretches at both ends keep the group centred.
HistoryPaginationBar::HistoryPaginationBar(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("history-pagination"));
    auto* l = ui::hbox(this, 8);
    l->addStretch();
    _previous = pageArrow(kChevronLeft, _options.canGoPrevious, _options.onPrevious);
    _previous->setObjectName(QStringLiteral("history-page-previous"));
    _previous->setAccessibleName(QStringLiteral("Previous page"));
    l->addWidget(_previous);
    l->addWidget(ui::styledText(caption(), 14, 500, ui::schemeOf(nullptr).onSurface, 1), 0, Qt::AlignVCenter);
    _next = pageArrow(kChevronRight, _options.canGoNext, _options.onNext);
    _next->setObjectName(QStringLiteral("history-page-next"));
    _next->setAccessibleName(QStringLiteral("Next page"));
    l->addWidget(_next);
    l->addStretch();
}

// currentPage counts from 0 and the text from 1, so page 0 of 3 reads "Page 1/3".
QString HistoryPaginationBar::caption() const {
    return QStringLiteral("Page %1/%2").arg(_options.currentPage + 1).arg(_options.pageCount);
}

}  // namespace tovik::settings
