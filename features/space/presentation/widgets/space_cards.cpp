/*
 * Builds the widgets of the spaces list: the row card, the grid tile, the grid that holds tiles,
 * the create card and the hero card with its launch templates. The factories turn a SpaceEntity
 * and a caller-supplied now into labels, and wire the callbacks of SpaceCardActions to the card's
 * tap and to its menu. The grid tile and the template tiles share HoverFrame, whose eased value
 * drives their painting. Labels and style sheets take their colours from the theme when they are
 * built, while the painted tiles read it at each paint. The hero card rearranges itself as its
 * width changes.
 */
#include "features/space/presentation/widgets/space_cards.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "features/space/presentation/widgets/space_card_parts.h"
#include "features/space/presentation/widgets/space_widgets.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_elided_label.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tovik::space {
namespace {

// The card glyphs the icon kit does not name.
namespace card_glyphs {
// The hero card uses bolt beside its template caption and gridView in its badge; the others mark
// the launch templates. These are private use code points, so they draw as icons only in a font
// that maps them.
inline constexpr char32_t menuBook = 0xea19;
inline constexpr char32_t terminal = 0xeb8e;
inline constexpr char32_t insights = 0xf092;
inline constexpr char32_t bolt = 0xea0b;
inline constexpr char32_t gridView = 0xe9b0;
}  // namespace card_glyphs

// A frame that eases a hover value between 0 and 1 over `ms` and repaints as it goes; a left
// click released inside runs `onClick`.
class HoverFrame : public QFrame {
  public:
    HoverFrame(int ms, std::function<void()> onClick, QWidget* parent) : QFrame(parent) {
        setCursor(Qt::PointingHandCursor);
        // The tap filter goes in only when onClick holds a function, so an empty one leaves a
        // frame that still shows the hand cursor and hovers but does nothing on a click.
        if (onClick) installEventFilter(new ui::TapFilter(this, std::move(onClick)));
        setAttribute(Qt::WA_Hover);
        _motion = new QVariantAnimation(this);
        _motion->setDuration(ms);
        _motion->setEasingCurve(QEasingCurve::OutCubic);
        connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // The value is stored before onHover runs and the repaint is requested last, so the
            // subclass hook and the paintEvent that follows work from the same number.
            _t = v.toDouble();
            onHover(_t);
            update();
        });
    }
    double hoverValue() const { return _t; }
    bool isHovered() const { return _hovered; }

  protected:
    // Hook for state kept outside paintEvent, such as GridCard's shadow. A subclass that needs it
    // applied at rest calls it itself, as no animation starts until the pointer enters.
    virtual void onHover(double) {}
    void enterEvent(QEnterEvent*) override { animateTo(true); }
    void leaveEvent(QEvent*) override { animateTo(false); }

  private:
    // Starts from the current value, not from 0 or 1, so a pointer that leaves midway causes no
    // jump: left at 0.6, the frame eases from 0.6 to 0 and takes the full duration for it.
    void animateTo(bool hovered) {
        _hovered = hovered;
        _motion->stop();
        _motion->setStartValue(_t);
        _motion->setEndValue(hovered ? 1.0 : 0.0);
        _motion->start();
    }
    QVariantAnimation* _motion = nullptr;
    double _t = 0;
    bool _hovered = false;
};

// The visibility pill: people and "Shared" in the primary colour on a light tint of it, or a lock
// and "Private" in the muted colour on a light outline tint. As wide as its text.
QWidget* visibilityPill(const SpaceEntity& space, QWidget* parent) {
    const auto& c = ui::schemeOf(parent);
    const QColor ink = space.isPublic ? c.primary : c.onSurfaceVariant;
    // A panel keeps its ends round at any type scale; a style sheet radius past half the height draws square.
    const QColor tint = space.isPublic ? paint::scaleAlpha(c.primary, 0.10) : paint::scaleAlpha(c.outlineVariant, 0.35);
    auto* pill = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = tint, .border = QColor(Qt::transparent), .radius = 10}, parent);
    pill->setObjectName(QStringLiteral("space-visibility"));
    // Mouse events on the pill pass through to the card beneath, so the pill leaves no dead spot
    // in the card's tap area.
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = ui::hbox(pill, 4, QMargins(8, 3, 9, 3));
    row->addWidget(
        ui::glyphLabel(space.isPublic ? ui::MaterialIcons::people : ui::MaterialIcons::lock, 12, ink, pill));
    row->addWidget(ui::styledLabel(space.isPublic ? QStringLiteral("Shared") : QStringLiteral("Private"),
                                   ui::sizedFont(pill->font(), 11, 500), ink, pill, {.wrap = false}));
    pill->setAccessibleName(space.isPublic ? QStringLiteral("Shared") : QStringLiteral("Private"));
    return pill;
}

QWidget* ageLine(const SpaceEntity& space, const QDateTime& now, QWidget* parent) {
    // The age is measured against the caller's now, so cards built with the same value agree on
    // one moment.
    auto* l = ui::elidedLabel(QStringLiteral("Updated ") + space.formattedTimeAgo(now),
                              ui::sizedFont(parent->font(), 12, 400), ui::schemeOf(parent).onSurfaceVariant, parent);
    l->setObjectName(QStringLiteral("space-age"));
    return l;
}

QLabel* titleLine(const QString& title, int size, QWidget* parent) {
    // One line ending in an ellipsis where the card cuts it; readers get the whole name.
    auto* l = ui::elidedLabel(title, ui::sizedFont(parent->font(), size, 600), ui::schemeOf(parent).onSurface, parent);
    l->setObjectName(QStringLiteral("space-title"));
    return l;
}

// "Edit Space", "Share Space" (a divider after it) and a destructive "Delete Space", in the card colour.
QWidget* cardMenu(const SpaceCardActions& actions, QWidget* parent) {
    // Each entry holds a copy of its callback, so the menu does not depend on actions after this
    // call returns. The two flags after the glyph are destructive and dividerAfter.
    auto* menu = actionMenu(QStringLiteral("Space options"),
                            {{QStringLiteral("edit"), QStringLiteral("Edit Space"), ui::MaterialIcons::edit,
                              false, false, actions.edit},
                             {QStringLiteral("share"), QStringLiteral("Share Space"),
                              ui::MaterialIcons::shareRounded, false, true, actions.share},
                             {QStringLiteral("delete"), QStringLiteral("Delete Space"),
                              ui::MaterialIcons::deleteBin, true, false, actions.remove}},
                            ui::cardColorOf(ui::themeOf(parent)), parent);
    menu->setObjectName(QStringLiteral("space-menu"));
    return menu;
}

// The frame of the row card and the create card. GridCard::paintEvent draws its own with the same
// 16 px corners and card colour, so a change here has to be made there too for the cards to match.
ui::BoxDecoration cardFrame(const QWidget* context) {
    const auto& theme = ui::themeOf(context);
    ui::BoxDecoration d;
    d.color = ui::cardColorOf(theme);
    d.borderColor = theme.scheme.outlineVariant;
    d.borderWidth = 1;
    d.radii = ui::CornerRadii::all(16);
    return d;
}

// The grid tile: at rest a 1 px outline border and a small shadow, hovered a 1.5 px border in the
// primary colour at half alpha and a deeper shadow.
class GridCard final : public HoverFrame {
  public:
    GridCard(std::function<void()> onClick, QWidget* parent) : HoverFrame(160, std::move(onClick), parent) {
        // The shadow has to exist before onHover(0), which writes to it and gives the tile its
        // resting look. The base constructor could not do this, since a virtual call there would
        // not reach GridCard.
        _shadow = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(_shadow);
        onHover(0);
    }

  protected:
    void onHover(double t) override {
        const auto& theme = ui::themeOf(this);
        QColor rest = theme.shadowColor.isValid() ? theme.shadowColor : core::tokens::shade(20);
        QColor deep = rest;
        // The hovered shadow is 1.8 times as opaque, capped at 1, the most an alpha can be: a
        // resting alpha of 0.1 deepens to 0.18, while 0.6 would give 1.08 and becomes 1.
        deep.setAlphaF(std::min(1.0, rest.alphaF() * 1.8));
        _shadow->setColor(paint::mix(rest, deep, t));
        // From rest to full hover the blur grows from 8 to 16 and the drop from 2 to 6; halfway,
        // at t = 0.5, they are 12 and 4.
        _shadow->setBlurRadius(8 + 8 * t);
        _shadow->setOffset(0, 2 + 4 * t);
    }
    void paintEvent(QPaintEvent*) override {
        const auto& theme = ui::themeOf(this);
        const double t = hoverValue();
        const double border = 1 + 0.5 * t;
        paint::SmoothPainter p(this);
        // A stroke is centred on its path, so the box is inset by half the border to keep the
        // outer edge inside the widget: 0.5 px at rest, 0.75 px when the border has grown to 1.5.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        p.setPen(QPen(paint::mix(theme.scheme.outlineVariant, paint::withAlpha(theme.scheme.primary, 0.5), t),
                      border));
        p.setBrush(ui::cardColorOf(theme));
        p.drawRoundedRect(box, 16, 16);
    }

  private:
    QGraphicsDropShadowEffect* _shadow = nullptr;
};

// A template of the hero card: its icon, its title and a chevron; hovering tints it over 140 ms.
class TemplateTile final : public HoverFrame {
  public:
    TemplateTile(const SpaceLaunchTemplate& t, std::function<void()> onClick, QWidget* parent)
        : HoverFrame(140, std::move(onClick), parent) {
        setObjectName(QStringLiteral("space-template"));
        setAccessibleName(t.title);
        setFixedHeight(44);
        // The right margin of 34 keeps the title clear of the chevron, which paintEvent draws from
        // 30 px before the right edge. Being painted rather than a child label, the chevron can
        // change colour with the hover value.
        auto* row = ui::hbox(this, 10, QMargins(12, 0, 34, 0));
        const auto& c = ui::schemeOf(this);
        row->addWidget(ui::glyphLabel(t.icon, 18, c.primary, this));
        row->addWidget(titleLine(t.title, 13, this), 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& theme = ui::themeOf(this);
        const double t = hoverValue();
        paint::SmoothPainter p(this);
        p.setPen(
            QPen(paint::mix(theme.scheme.outlineVariant, paint::withAlpha(theme.scheme.primary, 0.5), t), 1));
        p.setBrush(paint::mix(theme.pageBackground, paint::withAlpha(theme.scheme.primary, 0.05), t));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // In the fixed height of 44 the 18 px icon starts at y = 13, and its box ends 12 px from
        // the right edge, the same as the left margin.
        ui::TovikIcon::material(ui::MaterialIcons::chevronRight)
            .paint(p, QRectF(width() - 30, (height() - 18) / 2.0, 18, 18), 18,
                   paint::mix(theme.scheme.onSurfaceVariant, theme.scheme.primary, t));
    }
};

// The create card's 46 px primary circle with a white plus.
class PlusCircle final : public QWidget {
  public:
    explicit PlusCircle(QWidget* parent) : QWidget(parent) { setFixedSize(46, 46); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::schemeOf(this).primary);
        p.drawEllipse(rect());
        // (46 - 22) / 2 = 12 centres the icon, so the circle size, the offset and the icon size
        // have to change together.
        ui::TovikIcon::material(ui::MaterialIcons::add).paint(p, QRectF(12, 12, 22, 22), 22, Qt::white);
    }
};

// A square badge tinted with the primary colour around an icon.
QWidget* badge(char32_t glyph, int size, QWidget* parent) {
    const auto& c = ui::schemeOf(parent);
    // The glyph takes half the badge, so a 44 px badge holds a 22 px icon; the 12 px corner radius
    // does not scale with the size.
    auto* l = ui::glyphLabel(glyph, size / 2, c.primary, parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; border: none; }")
                         .arg(paint::argbName(c.primary, 0.12)));
    return l;
}

}  // namespace

const QList<SpaceLaunchTemplate>& spaceLaunchTemplates() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The hero card makes one tile per entry in this order, so a new entry appears there
    // with no other change.
    static const QList<SpaceLaunchTemplate> templates{
        {QStringLiteral("Academic Paper Synthesis"), card_glyphs::menuBook,
         QStringLiteral(
             "Deep synthesis of research papers, methodology evaluation, and citation cross-referencing."),
         QStringLiteral(
             "Synthesize academic literature with clear citations, methodologies, and quantitative "
             "comparisons.")},
        {QStringLiteral("Codebase Q&A Assistant"), card_glyphs::terminal,
         QStringLiteral(
             "Interactive code search, architectural navigation, and refactoring recommendations."),
         QStringLiteral(
             "Provide idiomatic, well-typed code samples with concise architectural trade-off analysis.")},
        {QStringLiteral("Competitor Intelligence Radar"), card_glyphs::insights,
         QStringLiteral(
             "Track competitor feature releases, pricing shifts, and strategic market positioning."),
         QStringLiteral(
             "Analyze product updates, pricing structures, and unique differentiators in concise bullet "
             "tables.")},
    };
    return templates;
}

QWidget* makeSpaceCard(const SpaceEntity& space, const QDateTime& now, SpaceCardActions actions,
                       QWidget* parent) {
    // The body starts without a parent and is filled before it is handed to the card. That is why
    // the frame below asks parent for the theme when there is one, and falls back to the body.
    auto* body = new QWidget;
    auto* col = ui::vbox(body, 10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SpaceLogo(space, 46, body), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(titleLine(space.title, 15, body));
    names->addWidget(ageLine(space, now, body));
    row->addLayout(names, 1);
    row->addWidget(cardMenu(actions, body), 0, Qt::AlignTop);
    col->addLayout(row);
    col->addWidget(visibilityPill(space, body), 0, Qt::AlignLeft);
    ui::TovikCard::Options o;
    o.onTap = actions.open;
    o.margin = QMargins(0, 0, 0, 0);
    o.padding = QMargins(16, 14, 12, 14);
    o.decoration = cardFrame(parent ? parent : body);
    auto* card = new ui::TovikCard(body, o, parent);
    card->setObjectName(QStringLiteral("space-card"));
    card->setAccessibleName(space.title);
    return card;
}

QWidget* makeSpaceGridCard(const SpaceEntity& space, const QDateTime& now, SpaceCardActions actions,
                           QWidget* parent) {
    auto* card = new GridCard(actions.open, parent);
    card->setObjectName(QStringLiteral("space-card"));
    card->setAccessibleName(space.title);
    const auto& c = ui::schemeOf(card);
    auto* col = ui::vbox(card, 8, QMargins(18, 16, 14, 16));
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new SpaceLogo(space, 44, card));
    top->addWidget(visibilityPill(space, card), 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(cardMenu(actions, card), 0, Qt::AlignTop);
    col->addLayout(top);
    col->addWidget(titleLine(space.title, 15, card));
    // A missing and an empty description are treated alike: no label is added, so the tile has
    // neither a blank line nor an extra 8 px gap.
    if (space.description && !space.description->isEmpty()) {
        auto* d = ui::styledLabel(*space.description, ui::sizedFont(card->font(), 12, 400),
                                  c.onSurfaceVariant, card, {.maxLines = 2});
        d->setObjectName(QStringLiteral("space-description"));
        col->addWidget(d);
    }
    // Takes up spare height, so that the status row stays at the foot of a tile made taller than
    // its content.
    col->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    // The object name scopes the style sheet below, so both must change together. A radius of 3
    // stays under half of the 7 px side, which keeps the corners round.
    auto* dot = new QFrame(card);
    dot->setObjectName(QStringLiteral("space-status-dot"));
    dot->setFixedSize(7, 7);
    dot->setStyleSheet(
        QStringLiteral("QFrame#space-status-dot { background: %1; border-radius: 3px; border: none; }")
            .arg(space.isPublic ? paint::argbName(core::tokens::color::publicGreen)
                                : paint::argbName(c.onSurfaceVariant, 0.6)));
    bottom->addWidget(dot, 0, Qt::AlignVCenter);
    bottom->addWidget(ageLine(space, now, card), 1);
    // This only looks like a link: iconText makes a piece that takes no clicks, so a click on it
    // counts as one on the tile and runs actions.open.
    bottom->addWidget(iconText(ui::MaterialIcons::arrowForwardRounded, 14, QStringLiteral("Open Space"), 12,
                               600, c.primary, card, true));
    col->addLayout(bottom);
    return card;
}

QWidget* makeSpaceCardGrid(int count, const std::function<QWidget*(int)>& item, int columns, int gap,
                           QWidget* parent) {
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("space-grid"));
    auto* l = new QGridLayout(grid);
    l->setContentsMargins(0, 0, 0, 0);
    l->setHorizontalSpacing(gap);
    l->setVerticalSpacing(gap);
    // Raised to at least 1 before the division below, so zero or negative columns give a single
    // column.
    columns = std::max(1, columns);
    // Rounds up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, and the sixth cell stays
    // empty. A count of zero or less makes no cells and never calls item.
    const int rows = count <= 0 ? 0 : (count + columns - 1) / columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            // Past the items an empty cell, so that a lone last tile keeps its column's width.
            QWidget* cell = i < count ? item(i) : new QWidget;
            l->addWidget(cell, r, c, Qt::AlignTop);
        }
    // Equal stretch factors divide the width evenly as long as no column's minimum width asks for
    // more.
    for (int c = 0; c < columns; ++c) l->setColumnStretch(c, 1);
    return grid;
}

QWidget* makeCreateSpaceCard(std::function<void()> onTap, QWidget* parent) {
    auto* body = new QWidget;
    auto* row = ui::hbox(body, 12);
    row->addWidget(new PlusCircle(body));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    const auto& c = ui::schemeOf(parent ? parent : body);
    names->addWidget(titleLine(QStringLiteral("Create a Space"), 15, body));
    auto* sub =
        ui::styledLabel(QStringLiteral("Set sources, prompt instructions and invite..."),
                        ui::sizedFont(body->font(), 12, 400), c.onSurfaceVariant, body, {.wrap = false});
    // The subtitle does not wrap, so its full width would otherwise widen the whole card. With the
    // hint ignored and a minimum of 0 it takes what the row leaves and is cut off when that is too
    // little.
    sub->setMinimumWidth(0);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(sub);
    row->addLayout(names, 1);
    row->addWidget(ui::glyphLabel(ui::MaterialIcons::arrowForwardRounded, 18, c.onSurfaceVariant, body));
    ui::TovikCard::Options o;
    o.onTap = std::move(onTap);
    o.margin = QMargins(0, 0, 0, 0);
    o.padding = QMargins(16, 14, 16, 14);
    o.decoration = cardFrame(parent ? parent : body);
    auto* card = new ui::TovikCard(body, o, parent);
    card->setObjectName(QStringLiteral("space-create-card"));
    card->setAccessibleName(QStringLiteral("Create a Space"));
    return card;
}

SpaceHeroCard::SpaceHeroCard(std::function<void()> onCreate,
                             std::function<void(const SpaceLaunchTemplate&)> onTemplate, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("space-hero"));
    setStyleSheet(spaceCardStyle(parent ? parent : this, QStringLiteral("space-hero")));
    const auto& c = ui::schemeOf(parent ? parent : this);
    _row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _row->setContentsMargins(20, 20, 20, 20);
    _row->setSpacing(0);

    auto* hero = new QWidget(this);
    auto* heroCol = ui::vbox(hero, 12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(badge(card_glyphs::gridView, 44, hero), 0, Qt::AlignTop);
    titleRow->addWidget(
        ui::styledLabel(QStringLiteral("Create an Autonomous Space"), ui::sizedFont(hero->font(), 18, 600),
                        c.onSurface, hero, {.maxLines = 3}),
        1);
    heroCol->addLayout(titleRow);
    heroCol->addWidget(
        ui::styledLabel(QStringLiteral("Centralize documents, web links, and custom system instructions for "
                                       "targeted AI synthesis. Ground agent reasoning with verified vector "
                                       "indexes."),
                        ui::sizedFont(hero->font(), 13, 400), c.onSurfaceVariant, hero, {.maxLines = 4}));
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::medium;
    o.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
    auto* create = ui::TovikAppButton::elevated(QStringLiteral("Create Space"), std::move(onCreate), o);
    create->setObjectName(QStringLiteral("space-hero-create"));
    heroCol->addWidget(create, 0, Qt::AlignLeft);
    heroCol->addStretch(1);

    auto* templates = new QWidget(this);
    auto* tCol = ui::vbox(templates, 8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(ui::glyphLabel(card_glyphs::bolt, 14, c.primary, templates));
    auto* caption =
        ui::styledLabel(QStringLiteral("QUICK LAUNCH TEMPLATES"), ui::sizedFont(templates->font(), 11, 600),
                        c.primary, templates, {.wrap = false});
    // The font is read back from the label so that its size and weight survive; only the letter
    // spacing is added.
    QFont f = caption->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    caption->setFont(f);
    header->addWidget(caption, 1);
    tCol->addLayout(header);
    for (const SpaceLaunchTemplate& t : spaceLaunchTemplates())
        tCol->addWidget(new TemplateTile(
            t,
            [onTemplate, t] {
                // The lambda holds copies of the callback and the template, since the
                // constructor's parameter is gone by the time a tile is clicked. It is itself
                // never empty, so each tile gets its tap filter and an unset onTemplate is caught
                // here.
                if (onTemplate) onTemplate(t);
            },
            templates));
    tCol->addStretch(1);

    // arrange() addresses these five items by index, so their order is fixed: spacers at 1 and 3,
    // stretches on 0 and 4. Side by side, an inner width of 732 less the 32 px gap leaves 700,
    // split 11 to 9 into 385 and 315 when minimum widths allow.
    _row->addWidget(hero, 11);
    _row->addSpacing(32);
    _divider = new QFrame(this);
    _divider->setFixedHeight(1);
    _divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(paint::argbName(c.outlineVariant)));
    _row->addWidget(_divider);
    // Zero wide, but needed: it holds index 3, which arrange() turns into a 20 px vertical gap
    // when the blocks are stacked.
    _row->addSpacing(0);
    _row->addWidget(templates, 9);
    // No real width is known yet. The threshold itself counts as side by side, and resizeEvent
    // decides again from the actual width.
    arrange(kSideBySideWidth);
}

void SpaceHeroCard::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The threshold applies to the width inside the margins: with 20 px on each side, a card 700
    // px wide is judged by 660.
    const QMargins m = _row->contentsMargins();
    arrange(width() - m.left() - m.right());
}

void SpaceHeroCard::arrange(int innerWidth) {
    const bool side = innerWidth >= kSideBySideWidth;
    // Resize events come in quick succession while a window is dragged; when neither the mode nor
    // the direction would change, the layout is left alone.
    if (side == _sideBySide && _row->count() &&
        _row->direction() == (side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    _sideBySide = side;
    // Comes before the spacers are sized, because QBoxLayout swaps the width and height of its
    // fixed spacers when the axis changes, which would turn the new sizes round.
    _row->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Items: hero, gap, divider, gap, templates.
    if (auto* gap = _row->itemAt(1)->spacerItem())
        gap->changeSize(side ? 32 : 0, side ? 0 : 24, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Side by side this gap shrinks to nothing. Stacked, the blocks are 24 + 1 + 20 = 45 px apart,
    // with the divider in between.
    if (auto* gap = _row->itemAt(3)->spacerItem())
        gap->changeSize(0, side ? 0 : 20, QSizePolicy::Fixed, QSizePolicy::Fixed);
    _divider->setVisible(!side);
    // In a stacked layout these factors would divide the height 11 to 9, so they are cleared and
    // the heights follow the blocks' own size hints.
    _row->setStretch(0, side ? 11 : 0);
    _row->setStretch(4, side ? 9 : 0);
    // A spacer resized after it was added takes effect only once its layout is invalidated.
    _row->invalidate();
}

}  // namespace tovik::space
