/*
 * Paints small introduction pictures from plain shapes, in colours worked out from the current
 * theme. The file name in an asset path picks a scene function from a table; paintIntroArtwork()
 * then maps the fixed 118 by 144 drawing box onto the card and calls the scene with a fresh
 * palette. Scenes paint from back to front, starting with a ground that fills the whole box. The
 * shape helpers leave their pen and brush set on the painter, so the order of calls matters for
 * what follows them.
 */
#include "ui_kit/components/artwork/intro_artwork.h"

#include "core/theme/theme_data.h"
#include "core/theme/theme_extensions.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace tovik::ui {
namespace {

// Every scene is drawn in a box of the card's own size at scale 1, then scaled onto the card.
constexpr double kW = 118, kH = 144;

// Blends each channel in a straight line, alpha included: t = 0 gives a, t = 1 gives b, and black
// to white at 0.35 gives a grey of 0.35.
QColor mixed(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The scenes' colours: paper and ink from the scheme, grounds from the sidebar's washes, and the
// accents of the design tokens, softened on a dark theme so that they do not glare.
struct Palette {
    QColor paper, ink, soft, line, screen, screenInk;
    QColor blue, violet, green, amber, cyan, rose;
    QColor washBlue, washPink, washYellow;

    explicit Palette(const core::ThemeData& t) {
        const auto& s = t.scheme;
        // The theme counts as dark by the lightness of its surface colour, not by a flag.
        const bool dark = s.surface.lightnessF() < 0.5;
        // On a dark theme paper is lifted 14% towards the text colour, so sheets stand out from
        // grounds that may be based on the same surface.
        paper = dark ? mixed(s.surface, s.onSurface, 0.14) : s.surface;
        ink = s.onSurface;
        soft = paint::scaleAlpha(s.onSurface, 0.16);
        line = paint::scaleAlpha(s.onSurface, 0.28);
        screen = dark ? mixed(s.surface, Qt::black, 0.35) : mixed(s.onSurface, Qt::white, 0.1);
        screenInk = paint::scaleAlpha(Qt::white, 0.85);
        const auto accent = [&](const QColor& c) { return dark ? mixed(c, s.surface, 0.18) : c; };
        blue = accent(core::tokens::color::promptRing[0]);
        violet = accent(core::tokens::color::promptRing[1]);
        green = accent(core::tokens::color::publicGreen);
        amber = accent(core::tokens::color::statusAmber);
        cyan = accent(core::tokens::color::homeSpark[2]);
        rose = accent(mixed(core::tokens::color::trendDownLight, Qt::white, 0.35));
        // Themes without a sidebar wash fall back to the surface. The washes are mixed from
        // accents already softened above, so they have to be computed after them.
        const QColor base = t.sidebarWash ? t.sidebarWash->base : s.surface;
        const auto wash = [&](const QColor& c) { return mixed(base, c, dark ? 0.22 : 0.16); };
        washBlue = wash(blue);
        washPink = wash(rose);
        washYellow = wash(amber);
    }
};

// Covers the whole box, so it has to be a scene's first call.
void ground(QPainter& p, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, 0, 0, kH);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(0, 0, kW, kH), g);
}

// Turns the outline off and leaves the fill set; chatBubble() relies on that to draw its tail in
// the same colour.
void box(QPainter& p, const QRectF& r, double radius, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void dot(QPainter& p, const QPointF& c, double r, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// `n` bars of text, the last one shorter.
void textBars(QPainter& p, const QRectF& r, int n, const QColor& color, double gap = 7) {
    // Only the left, top and width of the rectangle are used, which is why callers pass a height
    // of 0. Four bars in a width of 32 are three of 32 and one of 19.2, with tops 7 apart; a
    // single bar counts as the last and is short too.
    for (int i = 0; i < n; ++i) {
        const double w = i == n - 1 ? r.width() * 0.6 : r.width();
        box(p, QRectF(r.left(), r.top() + i * gap, w, 3.4), 1.7, color);
    }
}

// A four-pointed sparkle.
void sparkle(QPainter& p, const QPointF& c, double r, const QColor& color) {
    // Each side is a curve whose control point is the centre, which pulls it inwards and leaves
    // four sharp tips at distance r.
    QPainterPath s;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c.x(), c.y(), c.x() + r, c.y());
    s.quadTo(c.x(), c.y(), c.x(), c.y() + r);
    s.quadTo(c.x(), c.y(), c.x() - r, c.y());
    s.quadTo(c.x(), c.y(), c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(s);
}

// A round portrait: head and shoulders inside a disc of `ground`.
void person(QPainter& p, const QPointF& c, double r, const QColor& groundColor, const QColor& body,
            const QColor& face, const QColor& ring) {
    // The ring is drawn before the clip is set, so its outer half is not cut away. The body
    // reaches 1.58 r below the centre and relies on the clip to trim it to the disc; restore()
    // then lifts the clip for later shapes.
    p.save();
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    p.setPen(QPen(ring, 2.5));
    p.setBrush(groundColor);
    p.drawPath(disc);
    p.setClipPath(disc);
    box(p, QRectF(c.x() - r * 0.72, c.y() + r * 0.28, r * 1.44, r * 1.3), r * 0.6, body);
    dot(p, QPointF(c.x(), c.y() - r * 0.12), r * 0.36, face);
    p.restore();
}

// A radius of half the height gives a pill shape. The tail starts 1 px above the bottom edge so
// that no seam shows. The three dots span 2 * 7 + 2 * 2.2 = 18.4 px, so a bubble has to be wider
// than that.
void chatBubble(QPainter& p, const QRectF& r, const QColor& fill, const QColor& dots) {
    box(p, r, r.height() / 2, fill);
    QPainterPath tail;
    tail.moveTo(r.left() + r.width() * 0.22, r.bottom() - 1);
    tail.lineTo(r.left() + r.width() * 0.16, r.bottom() + 6);
    tail.lineTo(r.left() + r.width() * 0.36, r.bottom() - 1);
    p.drawPath(tail);
    for (int i = -1; i <= 1; ++i) dot(p, QPointF(r.center().x() + i * 7, r.center().y()), 2.2, dots);
}

// ---- the agent's introduction

void files(QPainter& p, const Palette& c) {
    ground(p, c.washBlue, c.paper);
    // The back sheet is drawn around its own origin, so the turn of 8 degrees anticlockwise
    // happens about (58, 56). The restore() brings the following shapes back to the box's
    // coordinates.
    p.save();
    p.translate(58, 56);
    p.rotate(-8);
    box(p, QRectF(-26, -30, 48, 60), 6, c.paper);
    textBars(p, QRectF(-18, -20, 32, 0), 4, c.soft);
    p.restore();
    box(p, QRectF(38, 30, 48, 60), 6, c.paper);
    textBars(p, QRectF(46, 40, 32, 0), 5, c.line);
    box(p, QRectF(20, 68, 30, 14), 5, mixed(c.blue, c.ink, 0.2));
    // The folder's front starts at 74 and hides the foot of the straight sheet, which reaches down
    // to 90. That sheet's last text bar ends at 71.4 and stays in view.
    box(p, QRectF(20, 74, 78, 50), 9, c.blue);
    box(p, QRectF(30, 94, 26, 4), 2, paint::scaleAlpha(Qt::white, 0.7));
    sparkle(p, QPointF(94, 26), 8, c.amber);
    sparkle(p, QPointF(24, 46), 5, c.violet);
}

void laptop(QPainter& p, const Palette& c) {
    ground(p, c.washPink, c.paper);
    box(p, QRectF(16, 36, 86, 58), 7, c.screen);
    chatBubble(p, QRectF(24, 46, 40, 13), c.blue, paint::scaleAlpha(Qt::white, 0.9));
    box(p, QRectF(44, 66, 50, 12), 6, paint::scaleAlpha(Qt::white, 0.22));
    box(p, QRectF(50, 70.5, 30, 3), 1.5, c.screenInk);
    // The base is a trapezoid, 102 wide at the top and 86 at the bottom, starting 2 px below the
    // screen.
    QPainterPath base;
    base.moveTo(8, 96);
    base.lineTo(110, 96);
    base.lineTo(102, 106);
    base.lineTo(16, 106);
    base.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(mixed(c.screen, c.paper, 0.35));
    p.drawPath(base);
    box(p, QRectF(48, 97, 22, 3), 1.5, c.soft);
    sparkle(p, QPointF(92, 24), 7, c.violet);
    sparkle(p, QPointF(28, 120), 5, c.amber);
}

void schedule(QPainter& p, const Palette& c) {
    ground(p, c.washYellow, c.paper);
    box(p, QRectF(18, 28, 80, 76), 9, c.paper);
    box(p, QRectF(18, 28, 80, 20), 9, c.amber);
    // A square strip over the lower part of the rounded header, so that only its top corners look
    // round.
    box(p, QRectF(18, 40, 80, 8), 0, c.amber);
    for (int x : {36, 80}) box(p, QRectF(x - 2, 22, 4, 12), 2, c.ink);
    // Day cells step by 17 across and 14 down; the highlighted one, row 1 and column 2, is at (60,
    // 70).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            box(p, QRectF(26 + col * 17, 56 + row * 14, 11, 9), 3, row == 1 && col == 2 ? c.violet : c.soft);
    dot(p, QPointF(86, 106), 19, c.green);
    // The pen has to be set after dot(), which turns it off; without it the clock's hands would
    // not show.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(86, 106), QPointF(86, 95));
    p.drawLine(QPointF(86, 106), QPointF(94, 110));
}

// ---- the image library's introduction

void mountains(QPainter& p, const Palette& c, const QColor& back, const QColor& front) {
    // The slopes run past the sides of the box, to x = -4 and x = 130, so no foot ends inside the
    // picture; the caller has to cover the base line.
    QPainterPath far;
    far.moveTo(-4, 118);
    far.lineTo(44, 54);
    far.lineTo(92, 118);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(30, 124);
    near.lineTo(80, 64);
    near.lineTo(130, 124);
    p.setBrush(front);
    p.drawPath(near);
    QPainterPath snow;
    // The snow's outer points lie on the front mountain's slopes: 12 px below the top, a slope of
    // 50 across for 60 down is 10 px out, at 70 and 90.
    snow.moveTo(80, 64);
    snow.lineTo(70, 76);
    snow.lineTo(76, 74);
    snow.lineTo(80, 79);
    snow.lineTo(85, 74);
    snow.lineTo(90, 76);
    snow.closeSubpath();
    p.setBrush(c.paper);
    p.drawPath(snow);
}

void peaks(QPainter& p, const Palette& c) {
    ground(p, mixed(c.cyan, c.paper, 0.45), c.paper);
    dot(p, QPointF(88, 36), 12, c.amber);
    mountains(p, c, c.violet, c.blue);
    // Drawn after the mountains because its top at 116 hides their feet at 118 and 124.
    box(p, QRectF(0, 116, kW, 28), 0, c.green);
}

void portrait(QPainter& p, const Palette& c) {
    ground(p, c.washPink, mixed(c.violet, c.paper, 0.7));
    dot(p, QPointF(59, 62), 34, mixed(c.violet, c.paper, 0.45));
    QPainterPath shoulders;
    shoulders.moveTo(16, kH);
    shoulders.cubicTo(18, 104, 38, 96, 59, 96);
    shoulders.cubicTo(80, 96, 100, 104, 102, kH);
    shoulders.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.blue);
    p.drawPath(shoulders);
    // The neck overlaps both the shoulders and the head, so no gap shows between them; it comes
    // after the shoulders to lie on top of them.
    box(p, QRectF(52, 82, 14, 18), 6, mixed(c.amber, Qt::white, 0.45));
    dot(p, QPointF(59, 66), 19, mixed(c.amber, Qt::white, 0.45));
    QPainterPath hair;
    // The hair runs from 40 to 78, which is exactly the width of the head (59 plus and minus 19).
    // A change to the head's size or place has to be made here too.
    hair.moveTo(40, 66);
    hair.cubicTo(40, 40, 78, 40, 78, 66);
    hair.cubicTo(72, 54, 52, 52, 40, 66);
    p.setBrush(mixed(c.ink, c.amber, 0.25));
    p.drawPath(hair);
    sparkle(p, QPointF(96, 28), 7, c.amber);
    sparkle(p, QPointF(20, 34), 5, c.paper);
}

void valley(QPainter& p, const Palette& c) {
    ground(p, c.washBlue, mixed(c.amber, c.paper, 0.7));
    dot(p, QPointF(30, 34), 10, mixed(c.amber, Qt::white, 0.3));
    const QColor greens[3] = {mixed(c.green, c.paper, 0.55), mixed(c.green, c.paper, 0.25), c.green};
    // Hills go from far and pale to near and strong, at 74, 92 and 110. Each is filled down to the
    // bottom of the box, so the next one covers its lower part. The odd hill starts 10 lower on
    // the left and does not rise by 8 on the right, so the outlines do not run in parallel.
    for (int i = 0; i < 3; ++i) {
        const double y = 74 + i * 18;
        QPainterPath hill;
        hill.moveTo(0, y + (i % 2 ? 10 : 0));
        hill.cubicTo(30, y - 14, 80, y + 20, kW, y - (i % 2 ? 0 : 8));
        hill.lineTo(kW, kH);
        hill.lineTo(0, kH);
        hill.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(greens[i]);
        p.drawPath(hill);
    }
    QPainterPath river;
    river.moveTo(64, 92);
    river.cubicTo(40, 108, 90, 118, 56, kH);
    p.setPen(QPen(c.cyan, 7, Qt::SolidLine, Qt::RoundCap));
    // Without this the river would also be filled with the last hill's green, as its path encloses
    // an area.
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    for (const QPointF& t : {QPointF(22, 96), QPointF(96, 102), QPointF(86, 88)}) {
        // The crown is centred on the trunk's top and hides its upper 6 px, leaving 2 px in view.
        box(p, QRectF(t.x() - 1.5, t.y(), 3, 8), 1, mixed(c.ink, c.amber, 0.4));
        dot(p, t, 6, mixed(c.green, c.ink, 0.25));
    }
}

// ---- the spaces' introduction

void board(QPainter& p, const Palette& c) {
    ground(p, c.washBlue, c.paper);
    box(p, QRectF(12, 26, 94, 92), 10, c.paper);
    const QColor notes[3][2] = {{c.amber, c.rose}, {c.green, c.cyan}, {c.violet, c.blue}};
    for (int col = 0; col < 3; ++col) {
        const double x = 18 + col * 30;
        box(p, QRectF(x, 32, 24, 5), 2.5, c.line);
        // The first two columns get three notes and the last gets two, which leaves room for the
        // portrait at the lower right. Colours alternate, so a third note repeats the first
        // colour.
        for (int i = 0; i < 2 - (col == 2 ? 1 : 0) + 1; ++i)
            box(p, QRectF(x, 44 + i * 24, 24, 19), 4, notes[col][i % 2]);
    }
    box(p, QRectF(18, 44 + 24 + 24, 24, 19), 4, paint::scaleAlpha(c.amber, 0.5));
    person(p, QPointF(96, 116), 13, c.paper, c.blue, mixed(c.amber, Qt::white, 0.45), c.paper);
}

void team(QPainter& p, const Palette& c) {
    ground(p, c.washYellow, c.paper);
    chatBubble(p, QRectF(34, 22, 50, 20), c.paper, c.line);
    const QColor face = mixed(c.amber, Qt::white, 0.45);
    person(p, QPointF(34, 80), 21, mixed(c.blue, c.paper, 0.55), c.blue, face, c.paper);
    person(p, QPointF(84, 80), 21, mixed(c.green, c.paper, 0.55), c.green, face, c.paper);
    // The front person comes last and overlaps both others; the paper coloured ring keeps the
    // discs apart.
    person(p, QPointF(59, 104), 23, mixed(c.violet, c.paper, 0.55), c.violet, face, c.paper);
    sparkle(p, QPointF(100, 40), 6, c.amber);
}

void desk(QPainter& p, const Palette& c) {
    ground(p, c.washPink, c.paper);
    box(p, QRectF(24, 40, 60, 40), 6, c.screen);
    textBars(p, QRectF(32, 50, 30, 0), 3, c.screenInk);
    box(p, QRectF(32, 70, 22, 5), 2.5, c.blue);
    box(p, QRectF(50, 80, 8, 14), 2, mixed(c.screen, c.paper, 0.4));
    box(p, QRectF(38, 92, 32, 4), 2, mixed(c.screen, c.paper, 0.4));
    // The table top starts at 96, the line on which the monitor's foot, the plant pot and the cup
    // all end; moving it means moving them too.
    box(p, QRectF(6, 96, 106, 8), 4, mixed(c.amber, c.ink, 0.35));
    box(p, QRectF(16, 104, 6, 36), 3, mixed(c.amber, c.ink, 0.45));
    box(p, QRectF(96, 104, 6, 36), 3, mixed(c.amber, c.ink, 0.45));
    box(p, QRectF(88, 78, 16, 18), 4, c.rose);
    for (const QPointF& leaf : {QPointF(92, 70), QPointF(100, 66), QPointF(96, 60)}) dot(p, leaf, 6, c.green);
    box(p, QRectF(10, 84, 10, 12), 3, c.paper);
    sparkle(p, QPointF(98, 26), 7, c.violet);
}

using Scene = void (*)(QPainter&, const Palette&);

// The table is built on the first call and then kept. A key has to equal the asset's file name
// without its extension, capitals included.
const std::map<QString, Scene>& scenes() {
    static const std::map<QString, Scene> table = {
        {QStringLiteral("rovivod_intro_files"), files},
        {QStringLiteral("rovivod_intro_laptop"), laptop},
        {QStringLiteral("rovivod_intro_schedule"), schedule},
        {QStringLiteral("library_intro_peaks"), peaks},
        {QStringLiteral("library_intro_portrait"), portrait},
        {QStringLiteral("library_intro_valley"), valley},
        {QStringLiteral("space_intro_board"), board},
        {QStringLiteral("space_intro_team"), team},
        {QStringLiteral("space_intro_desk"), desk},
    };
    return table;
}

Scene sceneFor(const QString& assetPath) {
    // Drops the folders and only the last extension, so "assets/library_intro_peaks.png" is looked
    // up as "library_intro_peaks" and any image type matches.
    const auto it = scenes().find(QFileInfo(assetPath).completeBaseName());
    return it == scenes().end() ? nullptr : it->second;
}

}  // namespace

// Uses the same lookup as paintIntroArtwork(), so it is true exactly when that would draw
// something.
bool hasIntroArtwork(const QString& assetPath) {
    return sceneFor(assetPath) != nullptr;
}

// Returns false for an unknown name before touching the painter. Otherwise the painter gets its
// state back at the end.
bool paintIntroArtwork(QPainter& p, const QRectF& card, const QString& assetPath,
                       const core::ThemeData& theme) {
    const Scene scene = sceneFor(assetPath);
    if (!scene) return false;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the translation because the card is in the caller's coordinates. Intersecting
    // adds to a clip the caller has set instead of replacing it.
    p.setClipRect(card, Qt::IntersectClip);
    p.translate(card.topLeft());
    // Width and height are scaled separately, so a card of other proportions stretches the
    // picture: 236 by 288 doubles both, while 236 by 144 doubles only the width.
    p.scale(card.width() / kW, card.height() / kH);
    // The palette is made anew for each paint, so the picture follows a theme change at the next
    // repaint.
    scene(p, Palette(theme));
    p.restore();
    return true;
}

}  // namespace tovik::ui
