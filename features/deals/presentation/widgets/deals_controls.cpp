/*
 * Builds the controls around the store list: a scrolling strip of letter chips, a category
 * dropdown and the panel of instant search results. Each takes its data and a callback when built
 * and reports a choice only through that callback; a changed selection or result list is not
 * pushed into existing widgets here. The result rows share one `DealLogos`, which they ask while
 * painting and whose `changed` signal repaints them. Colours come from the current scheme, read at
 * paint time by chips and rows but at build time by dividers and panel texts.
 */
#include "features/deals/presentation/widgets/deals_controls.h"

#include "features/deals/presentation/widgets/deal_logos.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "features/deals/presentation/widgets/deals_grid.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace tovik::deals {
namespace {

const QColor& kIndigo = core::tokens::color::indigo;

// One letter button, painted by hand. Its selected state is set once in the constructor, so
// showing another selection takes a new chip.
class LetterChip : public QAbstractButton {
  public:
    LetterChip(const QString& letter, bool selected) : _selected(selected) {
        setText(letter);
        setObjectName(QStringLiteral("deals-letter"));
        setAccessibleName(letter);
        // Square for a single letter, wider for a longer label such as "0-9".
        setFixedSize(letter.size() > 1 ? 48 : 40, 40);
        setCursor(Qt::PointingHandCursor);
        setCheckable(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        // Inset by half the 1.5-pixel pen, so the outline is not cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(_selected ? kIndigo : (underMouse() ? s.primary : s.outline), 1.5));
        p.setBrush(_selected ? kIndigo : QColor(Qt::transparent));
        p.drawRoundedRect(r, 12, 12);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(f);
        p.setPen(_selected ? QColor(Qt::white) : s.onSurface);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    bool _selected;
};

// A chevron that scrolls the letters: no disc, no ink, the icon in the muted text colour.
ui::TovikRoundIconButton* arrowButton(char32_t glyph) {
    // The icon box centres the 22-pixel icon in the 28 by 44 button: (28 - 22) / 2 = 3 and (44 -
    // 22) / 2 = 11. The empty action at the end leaves the click to the caller, which connects to
    // `clicked`.
    return new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph),
        {.disc = ui::TovikRoundIconButton::Disc::plain,
         .box = QSize(28, 44),
         .iconSize = 22,
         .iconBox = QRectF(3, 11, 22, 22),
         .iconColor = [](const QAbstractButton*) { return ui::schemeOf(nullptr).onSurfaceVariant; },
         .hoverInk = 0,
         .pressInk = 0,
         .focusRing = false},
        {});
}

// One store of the panel: logo box (the logo, else the initial), name over "category · Direct
// link", the pill.
class ResultRow : public QAbstractButton {
  public:
    ResultRow(const DealEntity& d, DealLogos* logos) : _deal(d), _logos(logos) {
        // The signal does not say which logo changed, so every row repaints on it, including on
        // each shimmer tick.
        connect(logos, &DealLogos::changed, this, qOverload<>(&QWidget::update));
        setObjectName(QStringLiteral("deals-search-result"));
        setAccessibleName(d.name);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(58);
        // Makes Qt repaint the row when the pointer enters or leaves, which the `underMouse` fill
        // in `paintEvent` depends on.
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        if (underMouse()) p.fillRect(rect(), s.surfaceContainerHighest);
        // All positions here assume the fixed height of 58: the logo box has 10 above and below
        // its 38, the pill 18 above and below its 22.
        const QRectF logo(12, 10, 52, 38);
        p.setPen(QPen(s.outlineVariant, 1));
        p.setBrush(s.surfaceContainerLow);
        p.drawRoundedRect(logo, 8, 8);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        // The first paint of a row is what starts its logo's fetch; a row that is never painted
        // requests nothing.
        const DealLogos::Logo shown = _logos->logo(_deal.imageUrl);
        const QRectF inside = logo.adjusted(4, 3, -4, -3);
        if (shown.phase == DealLogos::Phase::loaded) {
            DealLogos::paintLogo(p, shown.image, inside, 6);
        } else if (shown.phase == DealLogos::Phase::loading) {
            _logos->paintShimmer(p, inside, 6);
        } else {
            // Reached both when the store has no address and when its fetch failed.
            p.setPen(s.onSurface);
            p.drawText(logo, Qt::AlignCenter, _deal.name.left(1).toUpper());
        }
        const QString pill = QStringLiteral("Up to ") + _deal.cashback + QStringLiteral(" Cashback");
        QFont pf = font();
        pf.setPixelSize(11);
        pf.setWeight(QFont::DemiBold);
        // The pill is measured first and held 12 pixels from the right edge, because the texts get
        // only what it leaves. In a row 360 wide with a 120-pixel pill, the pill starts at 228,
        // the texts at 76, and they are cut to 228 - 10 - 76 = 142 pixels.
        const double pw = QFontMetricsF(pf).horizontalAdvance(pill) + 14;
        const QRectF pr(width() - 12 - pw, 18, pw, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(s.surfaceContainerHighest);
        p.drawRoundedRect(pr, 8, 8);
        p.setFont(pf);
        p.setPen(s.primary);
        p.drawText(pr, Qt::AlignCenter, pill);
        const double textLeft = logo.right() + 12;
        const double textWidth = pr.left() - 10 - textLeft;
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(s.onSurface);
        p.drawText(QRectF(textLeft, 10, textWidth, 20), Qt::AlignVCenter,
                   QFontMetricsF(f).elidedText(_deal.name, Qt::ElideRight, textWidth));
        QFont sf = font();
        sf.setPixelSize(12);
        p.setFont(sf);
        p.setPen(s.onSurfaceVariant);
        p.drawText(QRectF(textLeft, 30, textWidth, 18), Qt::AlignVCenter,
                   QFontMetricsF(sf).elidedText(_deal.displaySubtitle() + QStringLiteral(" · Direct link"),
                                                Qt::ElideRight, textWidth));
    }

  private:
    DealEntity _deal;
    DealLogos* _logos;
};

// A one-pixel line drawn as a widget's background, which is why auto-fill must be on. The colour
// is copied into the palette now, so a later theme change does not reach an existing line.
QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ui::schemeOf(nullptr).outlineVariant);
    line->setPalette(pal);
    return line;
}

}  // namespace

QStringList dealsLetters() {
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c) out << QString(QChar::fromLatin1(c));
    out << kDigitsLetter;
    return out;
}

// Builds one chip per entry of `dealsLetters` between two arrows that move the strip by 200
// pixels. `selected` is compared by exact text, so a value that is not in the list leaves no chip
// marked.
DealsAlphabetBar::DealsAlphabetBar(const QString& selected, std::function<void(const QString&)> onSelect,
                                   QWidget* parent)
    : QWidget(parent), _strip(new QScrollArea) {
    setObjectName(QStringLiteral("deals-alphabet"));
    setFixedHeight(44);
    auto* row = ui::hbox(this, 4);
    auto* left = arrowButton(ui::MaterialIcons::chevronLeft);
    left->setObjectName(QStringLiteral("deals-letters-left"));
    connect(left, &QAbstractButton::clicked, this, [this] { scrollBy(-200); });
    row->addWidget(left);
    auto* chips = new QWidget;
    auto* cl = ui::hbox(chips, 6, QMargins(0, 2, 0, 2));
    for (const QString& letter : dealsLetters()) {
        auto* chip = new LetterChip(letter, letter == selected);
        // Captures copies, since the click comes long after the constructor's references and the
        // loop variable are gone.
        connect(chip, &QAbstractButton::clicked, this, [onSelect, letter] {
            if (onSelect) onSelect(letter);
        });
        cl->addWidget(chip);
    }
    // Set only after the chips are in their layout, because the scroll area sizes a non-resizable
    // widget from its size hint at this point.
    _strip->setWidget(chips);
    // The chips keep their natural width instead of being squeezed into the strip; the overflow is
    // what gives the scroll bar a range.
    _strip->setWidgetResizable(false);
    _strip->setFrameShape(QFrame::NoFrame);
    // Hidden, but the bar still holds the position and range that `scrollBy` works with.
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    _strip->setFixedHeight(44);
    row->addWidget(_strip, 1);
    auto* right = arrowButton(ui::MaterialIcons::chevronRight);
    right->setObjectName(QStringLiteral("deals-letters-right"));
    connect(right, &QAbstractButton::clicked, this, [this] { scrollBy(200); });
    row->addWidget(right);
}

// Animates the hidden scroll bar from where it stands. With the value at 100 and a maximum of 250,
// a step of 200 stops at 250. The target counts from the current value, not from an earlier
// target, so a click while the bar passes 120 aims for 320.
void DealsAlphabetBar::scrollBy(int distance) {
    QScrollBar* bar = _strip->horizontalScrollBar();
    const int target = qBound(bar->minimum(), bar->value() + distance, bar->maximum());
    // No start value is set, so the animation begins at the bar's present value. It deletes itself
    // when it ends, and as the bar's child it goes with the bar if that is destroyed first.
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(300);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* dealsCategoryDropdown(const QStringList& categories, const QString& selected,
                               std::function<void(const QString&)> onSelect) {
    ui::TovikDropdown::Options o;
    for (const QString& c : categories) o.items << c;
    o.value = selected;
    o.label = QStringLiteral("Category:");
    o.height = 48;
    o.menuMaxHeightFactor = 0.4;
    // An empty choice is dropped here, so `onSelect` hears only of a category with a name.
    o.onChanged = [onSelect](const QVariant& v) {
        const QString chosen = v.toString();
        if (!chosen.isEmpty() && onSelect) onSelect(chosen);
    };
    auto* d = new ui::TovikDropdown(o);
    d->setObjectName(QStringLiteral("deals-category"));
    return d;
}

// Returns a widget without a parent, which the caller has to place or delete. `isSearching` is
// tested before the results, so the placeholders show even when an older result list is passed
// along.
QWidget* dealsSearchPanel(const QList<DealEntity>& results, bool isSearching,
                          std::function<void(const DealEntity&)> onSelect) {
    const auto& s = ui::schemeOf(nullptr);
    auto* panel = new QWidget;
    auto* c = ui::vbox(panel, 0);
    auto* head = new QWidget;
    auto* hr = new QHBoxLayout(head);
    hr->setContentsMargins(14, 10, 14, 10);
    hr->addWidget(
        ui::styledText(QStringLiteral("MATCHING STORES (INSTANT RESULTS)"), 10, 600, s.onSurfaceVariant, 1),
        1);
    QColor faint = s.onSurfaceVariant;
    faint.setAlphaF(0.6);
    hr->addWidget(ui::styledText(QStringLiteral("PRESS ↵ TO VIEW ALL"), 10, 500, faint, 1));
    c->addWidget(head);
    c->addWidget(divider());
    if (isSearching) {
        // The placeholders follow the shape of a `ResultRow`: 44 by 32 is the inside of its logo
        // box (52 - 8 by 38 - 6), then two text lines and a pill 22 high.
        for (int i = 0; i < 3; ++i) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("deals-search-placeholder"));
            auto* r = ui::hbox(row, 12, QMargins(12, 8, 12, 8));
            r->addWidget(new shimmer::AppShimmer(
                shimmer::AppShimmer::Options{.width = 44, .height = 32, .radius = core::tokens::radius::md}));
            auto* bars = new QWidget;
            auto* bl = ui::vbox(bars, 6);
            bl->addWidget(new shimmer::AppShimmer(shimmer::AppShimmer::Options{
                .width = 120, .height = 14, .radius = core::tokens::radius::xs}));
            bl->addWidget(new shimmer::AppShimmer(
                shimmer::AppShimmer::Options{.width = 80, .height = 10, .radius = core::tokens::radius::xs}));
            r->addWidget(bars, 1);
            r->addWidget(new shimmer::AppShimmer(
                shimmer::AppShimmer::Options{.width = 70, .height = 22, .radius = 11}));
            c->addWidget(row);
        }
        return panel;
    }
    if (results.isEmpty()) {
        auto* none =
            ui::styledText(QStringLiteral("No matching stores found."), 13, 400, s.onSurfaceVariant, 1);
        none->setObjectName(QStringLiteral("deals-search-none"));
        auto* box = new QWidget;
        auto* bl = new QHBoxLayout(box);
        bl->setContentsMargins(14, 18, 14, 18);
        bl->addWidget(none, 0, Qt::AlignCenter);
        c->addWidget(box);
        return panel;
    }
    auto* list = new QWidget;
    auto* ll = ui::vbox(list, 0);
    // One store of logos for the whole list, so an address shared by two rows is fetched once. It
    // is a child of `list` and therefore lives as long as the rows that hold a plain pointer to
    // it. 104 is twice the 52-pixel width of the logo box.
    auto* logos = new DealLogos(list, 104);
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (i > 0) ll->addWidget(divider());
        auto* row = new ResultRow(results[i], logos);
        // The store is copied into the handler, because `results` is only borrowed for the length
        // of this call.
        QObject::connect(row, &QAbstractButton::clicked, row, [onSelect, d = results[i]] {
            if (onSelect) onSelect(d);
        });
        ll->addWidget(row);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("deals-search-scroll"));
    scroll->setWidget(list);
    // The list takes the width of the scroll area, so rows elide their text instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // 59 is a row of 58 plus its divider. Four results need 4 * 59 = 236 pixels and fit; five
    // would need 295, so the height stops at 280 and the list scrolls. Changing the row height
    // means changing this number too.
    scroll->setFixedHeight(qMin(320 - 40, int(results.size()) * 59));
    c->addWidget(scroll);
    return panel;
}

}  // namespace tovik::deals
