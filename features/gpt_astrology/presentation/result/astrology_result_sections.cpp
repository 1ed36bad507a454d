/*
 * Turns the result of a reading into cards and appends them to a column that the caller owns. Each
 * section function reads its result from the state, adds a summary, heading or cards, and leaves
 * out parts that have no data. The small builders above them make the shared pieces, and `ctx`
 * serves as the source of theme colours. Nothing here keeps a reference to the state, so a changed
 * result needs the section to be built again.
 */
#include "features/gpt_astrology/presentation/result/astrology_result_sections.h"

#include "features/gpt_astrology/presentation/gpt_astrology_state.h"
#include "features/gpt_astrology/presentation/result/astrology_house_grid.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "features/gpt_astrology/presentation/widgets/tarot_cards.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QLabel>
#include <QPainter>

namespace tovik::gpt_astrology {
namespace {

using ui::RoundPanel;

// Fixed two decimals, so degrees line up in style: 7.5 becomes "7.50".
QString two(double v) {
    return QString::number(v, 'f', 2);
}

// The sign and accent colour that a planet's card uses for its circle and its small icons.
struct PlanetTheme {
    QString symbol;
    QColor colour;
};

// Looks for a known word inside the lower-cased name, so "North Node" matches "north" and gets the
// same look as "Rahu". The first match in table order wins, so a new word that is part of another
// name needs care about its place.
PlanetTheme planetTheme(const std::optional<QString>& name) {
    const QString n = name.value_or(QString()).toLower();
    // Static, so the table is built on the first call and reused. The words must stay lower case,
    // because the name is lower-cased before the search.
    static const std::pair<const char*, PlanetTheme> table[] = {
        {"sun", {QStringLiteral("☉"), QColor(0xF5, 0x9E, 0x0B)}},
        {"moon", {QStringLiteral("☽"), QColor(0x02, 0x84, 0xC7)}},
        {"mars", {QStringLiteral("♂"), QColor(0xE1, 0x1D, 0x48)}},
        {"mercury", {QStringLiteral("☿"), QColor(0x10, 0xB9, 0x81)}},
        {"jupiter", {QStringLiteral("♃"), QColor(0xFF, 0x8A, 0x00)}},
        {"venus", {QStringLiteral("♀"), QColor(0xEC, 0x48, 0x99)}},
        {"saturn", {QStringLiteral("♄"), QColor(0x7C, 0x3A, 0xED)}},
        {"rahu", {QStringLiteral("☊"), QColor(0x63, 0x66, 0xF1)}},
        {"north", {QStringLiteral("☊"), QColor(0x63, 0x66, 0xF1)}},
        {"ketu", {QStringLiteral("☋"), QColor(0xF5, 0x9E, 0x0B)}},
        {"south", {QStringLiteral("☋"), QColor(0xF5, 0x9E, 0x0B)}},
        {"uranus", {QStringLiteral("♅"), QColor(0x06, 0xB6, 0xD4)}},
        {"neptune", {QStringLiteral("♆"), QColor(0x3B, 0x82, 0xF6)}},
        {"pluto", {QStringLiteral("♇"), QColor(0xA8, 0x55, 0xF7)}},
    };
    for (const auto& [word, theme] : table)
        if (n.contains(QLatin1String(word))) return theme;
    const QColor other(0x01, 0x83, 0xFF);
    // An unlisted name shows its first letter: "chiron" gives "C". A non-empty `n` also proves
    // that `name` holds a value, so the dereference is valid.
    if (!n.isEmpty()) return {name->left(1).toUpper(), other};
    return {QStringLiteral("✦"), other};
}

// One card for each paragraph; the caller adds them in reading order.
QWidget* paragraphCard(const QString& t, QWidget* ctx) {
    const auto& cs = ui::schemeOf(ctx);
    auto* body = new QWidget;
    ui::vbox(body)->addWidget(plain(t, cs.onSurface));
    return card(body, QStringLiteral("astro-paragraph"), QMargins(16, 14, 16, 14));
}

QWidget* headerCard(QWidget* ctx, char32_t g, const QColor& colour, const QString& title,
                    const QString& line = {}) {
    const auto& cs = ui::schemeOf(ctx);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    r->addWidget(assistant_kit::iconTile(g, 40, 22, colour, paint::withAlpha(colour, 0.12)), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 2);
    auto* t = assistant_kit::assistantText(title, 15, 700, cs.onSurface, 2);
    t->setObjectName(QStringLiteral("astro-result-title"));
    tv->addWidget(t);
    // The second line is optional. Without text no label is added, so the title has no empty gap
    // beneath it.
    if (!line.isEmpty()) tv->addWidget(assistant_kit::assistantText(line, 12, 400, cs.onSurfaceVariant, 3));
    // The texts take the spare width, which leaves the icon tile at its fixed size.
    r->addWidget(texts, 1);
    return card(body, QStringLiteral("astro-result-header"), QMargins(16, 14, 16, 14));
}

QWidget* sectionHeading(const QString& t, QWidget* ctx) {
    return assistant_kit::assistantText(t, 15, 700, ui::schemeOf(ctx).onSurface, 1);
}

// Builds the card in two rows: symbol, name and an optional retrograde badge above, and a row of
// equal boxes for sign, degree and lord below. Missing values become a dash or drop out, so a
// partly filled planet still gets a card.
QWidget* planetCard(const PlanetEntity& p, QWidget* ctx) {
    const auto& cs = ui::schemeOf(ctx);
    const PlanetTheme theme = planetTheme(p.name);
    auto* body = new QWidget;
    auto* v = ui::vbox(body, 10);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 10);
    // The radius of 18 is half of the 36 px side, which makes the panel a circle.
    auto* circle = new RoundPanel(paint::withAlpha(theme.colour, 0.08), QColor(Qt::transparent), 18);
    circle->setFixedSize(36, 36);
    auto* sym = assistant_kit::assistantText(theme.symbol, 18, 700, theme.colour, 1, Qt::AlignCenter);
    sym->setObjectName(QStringLiteral("astro-planet-symbol"));
    ui::vbox(circle)->addWidget(sym, 0, Qt::AlignCenter);
    tr->addWidget(circle);
    auto* names = new QWidget;
    auto* nv = ui::vbox(names, 0);
    nv->addWidget(assistant_kit::assistantText(p.name.value_or(kDash), 14, 700, cs.onSurface, 1));
    // Tests whether a house is present, not its value; without one the name stands alone.
    if (p.house)
        nv->addWidget(assistant_kit::assistantText(QStringLiteral("House %1").arg(*p.house), 11, 500,
                                                   cs.onSurfaceVariant, 1));
    // The stretch pushes the badge, when there is one, to the right edge.
    tr->addWidget(names, 1);
    if (p.isRetrograde()) {
        auto* badge = new RoundPanel(paint::withAlpha(kAmber, 0.14), QColor(Qt::transparent), 8);
        badge->setObjectName(QStringLiteral("astro-retro"));
        auto* bl = ui::hbox(badge, 4, QMargins(8, 3, 8, 3));
        bl->addWidget(new ui::GlyphView(glyph::replay, 12, kOrange));
        bl->addWidget(assistant_kit::assistantText(QStringLiteral("Retro"), 11, 700, kOrange, 1));
        tr->addWidget(badge, 0, Qt::AlignTop);
    }
    v->addWidget(top);
    auto* attrs = new QWidget;
    auto* ar = ui::hbox(attrs, 8);
    // Appends one captioned box to the attribute row. It captures by reference and is used only
    // inside this function, while the row and theme still exist.
    const auto attribute = [&](char32_t g, const QString& caption, const QString& value) {
        auto* box = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.7),
                                   paint::withAlpha(cs.outline, 0.15), 10);
        auto* bv = ui::vbox(box, 2, QMargins(10, 8, 10, 8));
        auto* capRow = new QWidget;
        auto* cr = ui::hbox(capRow, 4);
        cr->addWidget(new ui::GlyphView(g, 12, paint::withAlpha(theme.colour, 0.8)));
        cr->addWidget(assistant_kit::assistantText(caption, 10, 500, cs.onSurfaceVariant, 1), 1);
        bv->addWidget(capRow);
        bv->addWidget(assistant_kit::assistantText(value, 13, 600, cs.onSurface, 1));
        // Equal stretch shares the row evenly, whether it holds two boxes or three.
        ar->addWidget(box, 1);
    };
    attribute(glyph::sparkle, QStringLiteral("Sign"), p.sign.value_or(kDash));
    // Prefers the normalised degree and falls back to the full one. With 12.5 and 102.5 the box
    // shows "12.50°". The test is for presence, so a degree of 0 is still shown and not replaced.
    const auto degree = p.normDegree ? p.normDegree : p.fullDegree;
    attribute(glyph::northEast, QStringLiteral("Degree"),
              degree ? two(*degree) + QStringLiteral("°") : kDash);
    // Unlike sign and degree, a missing lord adds no box at all, and the other two widen to fill
    // the row.
    if (p.signLord && !p.signLord->isEmpty()) attribute(glyph::person, QStringLiteral("Lord"), *p.signLord);
    v->addWidget(attrs);
    return card(body, QStringLiteral("astro-planet"), QMargins(14, 12, 14, 12));
}

// A see-through child laid over its parent to draw a rounded outline on top of the parent's own
// painting. The parent owns it, so callers need not keep the pointer.
class CardBorder : public QWidget {
  public:
    CardBorder(QWidget* parent, QColor c, double w, double radius)
        : QWidget(parent), _c(c), _w(w), _r(radius) {
        // Clicks and hovers pass through to the widget underneath, which the overlay covers
        // completely.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is taken once and not followed later, so the parent must already have its final
        // size when the border is made.
        setGeometry(parent->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(QPen(_c, _w));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the width. At width 2 the
        // rectangle shrinks by 1 px on each side and the whole stroke stays inside the widget
        // instead of being cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(_w / 2, _w / 2, -_w / 2, -_w / 2), _r, _r);
    }

  private:
    QColor _c;
    double _w, _r;
};

}  // namespace

// Puts the number in a circle beside the subtype, name and birth date, then adds one card for each
// report paragraph. The number, name and date are optional and are checked one by one.
void numerologySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.numerologyResult;
    const auto& cs = ui::schemeOf(ctx);
    auto* body = new QWidget;
    auto* row = ui::hbox(body, 16);
    auto* circle = new RoundPanel(paint::withAlpha(kViolet, 0.10), QColor(Qt::transparent), 30);
    // A 60 px side with a radius of 30 gives a full circle.
    circle->setFixedSize(60, 60);
    // Only a missing number becomes a dash; a number of 0 would still be printed.
    auto* num = assistant_kit::assistantText(r.number ? QString::number(*r.number) : kDash, 24, 800, kViolet,
                                             1, Qt::AlignCenter);
    num->setObjectName(QStringLiteral("astro-number"));
    ui::vbox(circle)->addWidget(num, 0, Qt::AlignCenter);
    row->addWidget(circle);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 2);
    tv->addWidget(assistant_kit::assistantText(label(s.numerologySubtype), 13, 700, kViolet, 1));
    if (r.name && !r.name->isEmpty())
        tv->addWidget(assistant_kit::assistantText(*r.name, 16, 700, cs.onSurface, 1));
    // The date uses a fixed pattern and not the system's locale, for example "Born: 1990-04-07".
    if (r.birthDate)
        tv->addWidget(assistant_kit::assistantText(
            QStringLiteral("Born: ") + r.birthDate->toString(QStringLiteral("yyyy-MM-dd")), 12, 400,
            cs.onSurfaceVariant, 1));
    row->addWidget(texts, 1);
    l->addWidget(card(body, QStringLiteral("astro-numerology-summary"), QMargins(16, 16, 16, 16)));
    // The heading is added together with the paragraphs, so an empty report leaves no heading over
    // nothing.
    if (!r.report.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Reading Analysis"), ctx));
        for (const QString& p : r.report) l->addWidget(paragraphCard(p, ctx));
    }
}

// Adds a header, then the ascendant, planets and houses in that order, each block on its own
// condition. A chart with planets but no houses simply ends after the planet cards.
void natalSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.natalChartResult;
    const auto& cs = ui::schemeOf(ctx);
    l->addWidget(headerCard(
        ctx, glyph::sparkle, kViolet, label(s.natalChartSubtype),
        QStringLiteral("Planetary positions and house cusps calculated with astronomical accuracy.")));
    // Checks that the value exists, so an ascendant of exactly 0 still gets its card and reads
    // "0.00°".
    if (r.ascendant) {
        auto* body = new QWidget;
        auto* row = ui::hbox(body, 12);
        row->addWidget(
            assistant_kit::iconTile(glyph::northEast, 36, 20, kAmber, paint::withAlpha(kAmber, 0.12)));
        row->addWidget(
            assistant_kit::assistantText(QStringLiteral("Ascendant (Rising Sign)"), 14, 600, cs.onSurface, 1),
            1);
        auto* v = assistant_kit::assistantText(two(*r.ascendant) + QStringLiteral("°"), 18, 800, kOrange, 1);
        v->setObjectName(QStringLiteral("astro-ascendant"));
        row->addWidget(v);
        l->addWidget(card(body, QStringLiteral("astro-ascendant-card"), QMargins(16, 12, 16, 12)));
    }
    if (!r.planets.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Planetary Positions"), ctx));
        for (const PlanetEntity& p : r.planets) l->addWidget(planetCard(p, ctx));
    }
    if (!r.houses.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Astrological Houses"), ctx));
        // The grid receives the list of houses as its own value and chooses its columns from its
        // own width, so it does not depend on the state afterwards.
        l->addWidget(new AstrologyHouseGrid(r.houses, ctx));
    }
}

// The subtype picks both the title and the list of paragraphs, so the two conditions must stay in
// step; otherwise a report would appear under the wrong heading.
void compatibilitySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const bool romantic = s.compatibilitySubtype == CompatibilitySubtype::romanticForecastCouple;
    l->addWidget(headerCard(ctx, glyph::heart, kPink,
                            romantic ? QStringLiteral("Romantic Forecast Couple Report")
                                     : QStringLiteral("Love Compatibility & Synastry Report")));
    for (const QString& p :
         romantic ? s.compatibilityResult->romanticForecast : s.compatibilityResult->loveReport)
        l->addWidget(paragraphCard(p, ctx));
}

// Shows the chosen cards side by side, then up to three readings in a fixed order. Cards and
// readings are independent, so either can be missing without affecting the other.
void tarotSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.tarotResult;
    const auto& cs = ui::schemeOf(ctx);
    if (!r.selectedCards.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Selected Cards"), ctx));
        auto* row = new QWidget;
        auto* rr = ui::hbox(row, 0);
        // One stretch before the row and one after each card space them evenly: three cards give
        // four equal gaps.
        rr->addStretch();
        for (const QString& url : r.selectedCards) {
            auto* img = cardImage(url, 90, 140, 12);
            img->setObjectName(QStringLiteral("astro-result-card"));
            // Created for its effect alone: `img` becomes its parent and deletes it. The radius of
            // 12 matches the one given to the image, so the outline follows its corners.
            new CardBorder(img, paint::withAlpha(kViolet, 0.5), 2, 12);
            rr->addWidget(img);
            rr->addStretch();
        }
        l->addWidget(row);
    }
    // Builds one reading card with a tinted heading. It adds to `l` directly, so the order of the
    // calls below is the order on screen.
    const auto reading = [&](const std::optional<QString>& t, const QString& title, char32_t g,
                             const QColor& colour) {
        // A missing text and an empty one are treated alike: no card, not even a heading.
        if (!t || t->isEmpty()) return;
        auto* body = new QWidget;
        auto* v = ui::vbox(body, 10);
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 10);
        hr->addWidget(assistant_kit::iconTile(g, 34, 18, colour, paint::withAlpha(colour, 0.10)));
        hr->addWidget(assistant_kit::assistantText(title, 14, 700, colour, 1), 1);
        v->addWidget(head);
        v->addWidget(plain(*t, cs.onSurface));
        l->addWidget(card(body, QStringLiteral("astro-tarot-reading"), QMargins(16, 14, 16, 14)));
    };
    reading(r.love, QStringLiteral("Love & Relationships"), glyph::heart, kPink);
    reading(r.career, QStringLiteral("Career & Ambition"), glyph::briefcase, kBlue);
    reading(r.finance, QStringLiteral("Wealth & Finance"), glyph::coin, kAmber);
}

}  // namespace tovik::gpt_astrology
