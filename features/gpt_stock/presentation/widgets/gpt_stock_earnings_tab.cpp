/*
 * Builds the earnings calendar from the home state: a heading with a date button, the strip of
 * days, then the list for the chosen day. The list area takes one of three forms: loading
 * placeholders, a notice that nothing is scheduled, or a page of cards with pager buttons. Clicks
 * leave through the action callbacks, and a new day or page shows once the tab is built again from
 * the changed state. The strip keeps only the chosen chip's index and the screen width, which it
 * needs after construction, when its scroll range is known.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_earnings_date_strip.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock {

using namespace home_parts;

// If the selected day is not among the days, _index stays -1: no chip is outlined and the strip
// rests at its start.
GptStockEarningsDateStripWidget::GptStockEarningsDateStripWidget(const QList<QDate>& days,
                                                                 const QDate& selected, int screenWidth,
                                                                 std::function<void(const QDate&)> onSelect)
    : _screenWidth(screenWidth) {
    setFrameShape(QFrame::NoFrame);
    // The row fills the window when there are few chips and keeps its minimum width when there are
    // many, and that overflow is what gives the hidden scroll bar a range.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chip's height of 60 plus the row's margins of 2 above and 2 below; a change to any of
    // these has to be made here too.
    setFixedHeight(64);
    setObjectName(QStringLiteral("stock-date-strip"));
    const auto& s = ui::schemeOf(nullptr);
    QHBoxLayout* r = nullptr;
    QWidget* strip = hbox(12, QMargins(24, 2, 24, 2), &r);
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int i = 0; i < days.size(); ++i) {
        const QDate d = days[i];
        const bool on = d == selected;
        // The first match wins: a day listed twice would be outlined twice, but the scroll goes to
        // the earlier chip.
        if (on && _index < 0) _index = i;
        QVBoxLayout* cc = nullptr;
        QWidget* body = vbox(2, {}, &cc);
        // dayOfWeek() counts from 1 for Monday, so Wednesday is 3 and reads weekdays[2]. An
        // invalid date gives 0 and would index before the array, so the days must be valid.
        cc->addWidget(ui::styledText(QString::fromLatin1(weekdays[d.dayOfWeek() - 1]), 11, 400,
                                     on ? s.onSurface : s.onSurfaceVariant, 1, Qt::AlignCenter));
        cc->addWidget(ui::styledText(english.toString(d, QStringLiteral("dd MMM")), 14, 600, s.onSurface, 1,
                                     Qt::AlignCenter));
        // The callback and the day are captured by value because the click comes after the loop
        // and the constructor have ended.
        auto* chip = new GptStockCard(
            body,
            [onSelect, d] {
                // Calling an empty std::function throws, so a strip built without a callback just
                // ignores the click.
                if (onSelect) onSelect(d);
            },
            QMargins(6, 6, 6, 6));
        chip->setStyle(ui::TovikPanel::Style{.fill = on ? s.surfaceContainerHighest : s.surface,
                                             .border = on ? s.onSurface : s.outlineVariant,
                                             .radius = core::tokens::radius::xl});
        // Equal widths give an even step of 112, the chip's 100 plus the gap of 12. stripTarget is
        // given the index but no chip size, so check it when changing this.
        chip->setFixedSize(100, 60);
        chip->setObjectName(on ? QStringLiteral("stock-date-chip-selected")
                               : QStringLiteral("stock-date-chip"));
        // The visible text leaves out the year; the ISO name carries the full date.
        chip->setAccessibleName(d.toString(Qt::ISODate));
        r->addWidget(chip);
    }
    // Takes up spare width, so a short row of chips stays packed at the left.
    r->addStretch();
    setWidget(strip);
    dragScroll(this);
    // Centring waits for the event loop, since the scroll bar has no range before layout and a
    // value set now would be clamped to 0. The guarded pointer covers a strip that is destroyed
    // before the timer fires.
    QTimer::singleShot(0, this, [self = QPointer<GptStockEarningsDateStripWidget>(this)] {
        if (self) self->centre();
    });
}

// Reads the scroll bar's maximum at the time of the call, so the result changes with the layout
// and means little before it. The width is the one given at construction, not the viewport's.
double GptStockEarningsDateStripWidget::target() const {
    return home_rules::stripTarget(_index, _screenWidth, horizontalScrollBar()->maximum());
}

void GptStockEarningsDateStripWidget::centre() {
    if (_index < 0) return;
    // The fraction is cut off, 187.6 becoming 187, and the scroll bar itself clamps the value to
    // its range.
    horizontalScrollBar()->setValue(int(target()));
}

namespace {

QWidget* earningsCard(const EarningsItem& e) {
    const auto& s = ui::schemeOf(nullptr);
    const QString shown = e.symbol.isEmpty() ? QStringLiteral("-") : e.symbol;
    // Only ASCII letters count, at most three: "BRK.B" gives "BRK" and "7203.T" gives "T". With no
    // letters the first character shown stands in, so "0700" gives "0" and an empty symbol gives
    // "-".
    QString initials;
    for (QChar ch : e.symbol)
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) initials.append(ch);
    initials = initials.left(3);
    if (initials.isEmpty()) initials = shown.left(1);
    const QString date = e.date ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      .toString(*e.date, QStringLiteral("MMM dd, yyyy"))
                                : QStringLiteral("-");
    QHBoxLayout* r = nullptr;
    QWidget* body = hbox(12, {}, &r);
    r->addWidget(ui::TovikPanel::disc(45, s.onSurface,
                                      ui::styledText(initials, 12, 600, s.surface, 1, Qt::AlignCenter)));
    QVBoxLayout* nc = nullptr;
    QWidget* names = vbox(2, {}, &nc);
    nc->addWidget(ui::styledText(shown, 15, 600, s.onSurface, 1));
    nc->addWidget(ui::styledText(e.symbol + QStringLiteral(" • ") + date, 12, 400, s.onSurfaceVariant, 1));
    r->addWidget(names, 1);
    QVBoxLayout* vc = nullptr;
    QWidget* values = vbox(2, {}, &vc);
    vc->addWidget(
        ui::styledText(QStringLiteral("EPS Est: ") +
                           (e.epsEstimated ? num_format::toCurrency(e.epsEstimated) : QStringLiteral("N/A")),
                       12, 600, s.onSurface, 1, Qt::AlignRight));
    vc->addWidget(ui::styledText(
        QStringLiteral("Rev Est: ") +
            (e.revenueEstimated ? u'$' + num_format::compact(e.revenueEstimated) : QStringLiteral("N/A")),
        12, 600, s.onSurface, 1, Qt::AlignRight));
    r->addWidget(values);
    // The empty callback leaves the row without a click action.
    auto* card = new GptStockCard(body, {}, QMargins(16, 14, 16, 14));
    card->setObjectName(QStringLiteral("stock-earnings-card"));
    return card;
}

}  // namespace

QWidget* gptStockEarningsTab(const GptStockHomeState& st, int screenWidth, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    QVBoxLayout* c = nullptr;
    // There is no side margin here: the heading and the list bring their own 24, while the strip
    // can scroll right to the edges.
    QWidget* w = vbox(12, QMargins(0, 24, 0, 24), &c);
    w->setObjectName(QStringLiteral("stock-earnings"));
    QHBoxLayout* hr = nullptr;
    QWidget* head = hbox(8, QMargins(24, 0, 24, 0), &hr);
    hr->addWidget(ui::styledText(QStringLiteral("Earnings Calendar"), 18, 700, s.onSurface, 1), 1);
    ui::TovikAppButton::Options o;
    o.width = 38;
    o.height = 38;
    o.outlineColor = s.outline;
    o.backgroundColor = QColor(Qt::transparent);
    auto* pick =
        ui::TovikAppButton::icon(ui::TovikIcon::material(homeGlyph::dateRange).withSize(20), a.pickDate, o);
    pick->setObjectName(QStringLiteral("stock-earnings-pick"));
    hr->addWidget(pick);
    c->addWidget(head);
    // The window of days and the chosen day are separate state, so choosing a day need not move
    // the window, and the chosen day may lie outside it.
    c->addWidget(new GptStockEarningsDateStripWidget(home_rules::stripDays(st.earningsDateWindowCenter),
                                                     st.earningsDate, screenWidth, a.selectEarningsDate));
    c->addSpacing(12);
    QVBoxLayout* lc = nullptr;
    QWidget* list = vbox(14, QMargins(24, 0, 24, 0), &lc);
    const QString day = QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(st.earningsDate, QStringLiteral("MMM dd, yyyy"));
    // Loading is tested first, so rows still held from before are hidden behind the placeholders.
    if (st.earningsLoading) {
        list->setObjectName(QStringLiteral("stock-earnings-loading"));
        // Ten cards shaped as the day's rows: the badge, two bars at the left, two at the right.
        for (int i = 0; i < 10; ++i) {
            QHBoxLayout* r = nullptr;
            QWidget* body = hbox(12, {}, &r);
            r->addWidget(shimmer::shimmerBox(40, 40, 20));
            QVBoxLayout* left = nullptr;
            QWidget* texts = vbox(8, {}, &left);
            left->addWidget(shimmer::shimmerBox(70, 18));
            left->addWidget(shimmer::shimmerBox(128, 12));
            r->addWidget(texts);
            r->addStretch();
            QVBoxLayout* right = nullptr;
            QWidget* values = vbox(8, {}, &right);
            right->addWidget(shimmer::shimmerBox(92, 12), 0, Qt::AlignRight);
            right->addWidget(shimmer::shimmerBox(104, 12), 0, Qt::AlignRight);
            r->addWidget(values);
            auto* card = new GptStockCard(body, {}, QMargins(14, 14, 14, 14));
            card->setObjectName(QStringLiteral("stock-earnings-shimmer"));
            lc->addWidget(card);
        }
    } else if (st.earnings.isEmpty()) {
        lc->addWidget(
            new GptStockCard(ui::styledText(QStringLiteral("No earnings scheduled for ") + day + u'.', 14,
                                            600, s.onSurfaceVariant),
                             {}, QMargins(16, 16, 16, 16)));
    } else {
        // Fetched once for both the count line and the cards. The count is this page's rows, not
        // those seen so far: a last page of 3 out of 23 reads "Showing 3 of 23".
        const QList<EarningsItem> page = st.visibleEarnings();
        auto* line = ui::styledText(QStringLiteral("Showing %1 of %2 earnings for %3")
                                        .arg(page.size())
                                        .arg(st.earnings.size())
                                        .arg(day),
                                    14, 600, s.onSurfaceVariant);
        line->setObjectName(QStringLiteral("stock-earnings-showing"));
        lc->addWidget(line);
        for (const EarningsItem& e : page) lc->addWidget(earningsCard(e));
        // Pages count from 0, and an empty function stands for a direction that is not available.
        // With three pages, page 0 gets only the next step and page 2 only the previous one, as 2
        // < 2 fails. The page number is fixed in the callbacks, so they are right only until the
        // page changes and the tab is rebuilt.
        const int p = st.earningsPage;
        auto go = a.earningsPage;
        lc->addWidget(
            pagerButtons(p >= 1 ? std::function<void()>([go, p] { go(p - 1); }) : std::function<void()>(),
                         p < st.earningsPageCount() - 1 ? std::function<void()>([go, p] { go(p + 1); })
                                                        : std::function<void()>(),
                         54, QStringLiteral("stock-earnings")));
    }
    c->addWidget(list);
    c->addStretch();
    return w;
}

}  // namespace tovik::gpt_stock
