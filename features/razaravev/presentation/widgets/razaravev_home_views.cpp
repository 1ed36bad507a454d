/*
 * Draws the resting states of the home and chat screens: a greeting with a picture, a wavy
 * background and a grey outline of an answer. The greeting is a fixed arrangement of labels, and
 * the waves and the underline are painted from fractions of a size. The answer outline is the one
 * part that rebuilds itself: a filter on its viewport reports each new width to
 * ShimmerBody::layoutFor, which replaces all its bars. These pieces share no state with each
 * other.
 */
#include "features/razaravev/presentation/widgets/razaravev_home_views.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tovik::razaravev {

// ---- home empty ---------------------------------------------------------------------------------

namespace {

class RobotPicture : public QWidget {
  public:
    explicit RobotPicture(QWidget* parent) : QWidget(parent) {
        setFixedSize(196, 196);
        // Has to run before the path is resolved on the next line.
        ensureRAzaravevAssets();
        QImageReader reader(ui::resolveAsset(QStringLiteral("assets/images/razaravev_robot.webp")));
        // Decodes at twice the 196 px of the widget, so the picture stays sharp on a screen with a
        // scale of 2.
        reader.setScaledSize(QSize(392, 392));
        _image = reader.read();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // If the image can't be read, nothing is drawn, but the fixed size still keeps its place
        // in the column.
        if (_image.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), _image);
    }

  private:
    QImage _image;
};

}  // namespace

RAzaravevHelpUnderline::RAzaravevHelpUnderline(QWidget* parent) : QWidget(parent) {
    setFixedSize(92, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RAzaravevHelpUnderline::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const double w = width(), h = height();
    QPainterPath path(QPointF(0, 0.55 * h));
    // The first control point pulls the line up and the second pulls it down, which makes a flat
    // S. At a height of 8 it starts at y = 4.4 and ends at 2.8, leaving room for half of the 3.4
    // px pen.
    path.cubicTo(QPointF(0.22 * w, 0.05 * h), QPointF(0.48 * w, 0.95 * h), QPointF(w, 0.35 * h));
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, core::tokens::color::homeSpark[0]);
    g.setColorAt(0.5, core::tokens::color::homeSpark[1]);
    g.setColorAt(1, core::tokens::color::homeSpark[2]);
    QPen pen(QBrush(g), 3.4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

RAzaravevHomeEmpty::RAzaravevHomeEmpty(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("razaravev-home-empty"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(this);
    body->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(body);
    // Together with the stretch at the end this centres the column vertically. It works because
    // the resizable scroll area makes the body at least as tall as the viewport.
    outer->addStretch(1);
    auto* column = new QWidget(body);
    column->setMaximumWidth(kMaxWidth);
    auto* col = ui::vbox(column, 0, QMargins(16, 16, 16, 16));
    col->addWidget(new RobotPicture(column), 0, Qt::AlignHCenter);
    col->addSpacing(8);
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    const auto& c = ui::schemeOf(this);
    auto* heading = ui::styledLabel(QStringLiteral("What can I help with?"), s.text28, c.onSurface, column);
    rzThemeColour(heading, &core::ColorScheme::onSurface);
    heading->setObjectName(QStringLiteral("razaravev-help-heading"));
    heading->setAlignment(Qt::AlignHCenter);
    col->addWidget(heading);
    col->addWidget(new RAzaravevHelpUnderline(column), 0, Qt::AlignHCenter);
    col->addSpacing(14);
    ui::AppTextStyle lead = ui::withWeight(s.text14, 300);
    lead.height = 1.45;
    auto* line = ui::styledLabel(QStringLiteral("Type your idea.\nI'm here to help, anytime."), lead,
                                 c.onSurfaceVariant, column);
    rzThemeColour(line, &core::ColorScheme::onSurfaceVariant);
    line->setAlignment(Qt::AlignHCenter);
    col->addWidget(line);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The column gets about ten twelfths of the row, roughly 500 of 600 px, until kMaxWidth stops
    // it; the side stretches share the rest and keep it centred.
    row->addWidget(column, 10);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    setWidget(body);
    rzTransparent(this);
}

// ---- waves --------------------------------------------------------------------------------------

RAzaravevWaveBackdrop::RAzaravevWaveBackdrop(bool mirrored, QWidget* parent)
    : QWidget(parent), _mirrored(mirrored) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

// Works in fractions of the given size and restores the painter afterwards, so neither the
// mirroring nor the brush reaches what the caller draws next.
void RAzaravevWaveBackdrop::paintWaves(QPainter& p, const QSizeF& size, bool mirrored) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (mirrored) {
        // Turns x into w - x: with a width of 400, 100 becomes 300. In the opposite order the
        // shape would land left of the visible area.
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    auto pt = [w, h](double x, double y) { return QPointF(x * w, y * h); };
    auto colour = [](QRgb rgb, double opacity) {
        QColor c(rgb);
        c.setAlphaF(opacity);
        return c;
    };
    p.setPen(Qt::NoPen);
    // Path and gradient come in by value, because both are changed here: the outline is closed and
    // the stops are set.
    const auto fill = [&p](QPainterPath path, QLinearGradient g, const QGradientStops& stops) {
        path.closeSubpath();
        g.setStops(stops);
        p.setBrush(g);
        p.drawPath(path);
    };
    // The two hills run down to the bottom edge; the ribbon over them has a lower edge of its own.
    const auto toBottom = [&pt](QPainterPath& path) {
        path.lineTo(pt(1, 1));
        path.lineTo(pt(0, 1));
    };
    {
        // y grows downwards, so this hill has its crest at 0.30 and its dip at 0.50. The control
        // points around each joint have the height of the joint, which makes the curve level
        // there; moving one of them alone puts a kink in the line.
        QPainterPath path(pt(0, 0.58));
        path.cubicTo(pt(0.14, 0.58), pt(0.20, 0.30), pt(0.40, 0.30));
        path.cubicTo(pt(0.55, 0.30), pt(0.58, 0.50), pt(0.72, 0.50));
        path.cubicTo(pt(0.86, 0.50), pt(0.90, 0.34), pt(1, 0.34));
        toBottom(path);
        fill(path, QLinearGradient(pt(0, 1), pt(1, 0)),
             {{0, colour(0xFFC4B5FD, 0.35)}, {0.5, colour(0xFFC7D2FE, 0.35)}, {1, colour(0xFFFFD1DC, 0.35)}});
    }
    {
        // The nearer hill lies lower, with its crest at 0.48, and is painted over the first. The
        // low opacity lets the first one show through.
        QPainterPath path(pt(0, 0.72));
        path.cubicTo(pt(0.18, 0.72), pt(0.26, 0.48), pt(0.46, 0.48));
        path.cubicTo(pt(0.62, 0.48), pt(0.66, 0.64), pt(0.80, 0.64));
        path.cubicTo(pt(0.90, 0.64), pt(0.94, 0.54), pt(1, 0.54));
        toBottom(path);
        fill(path, QLinearGradient(pt(0, 1), pt(1, 1)),
             {{0, colour(0xFFC4B5FD, 0.245)},
              {0.5, colour(0xFFCCE5FF, 0.1925)},
              {1, colour(0xFFFFD1DC, 0.252)}});
    }
    {
        // The ribbon runs along its upper edge to the right and back along the lower one. Each
        // lower point is 0.16 below its partner (0.16 and 0.32, 0.36 and 0.52), so both edges have
        // to be changed together to keep the thickness even.
        QPainterPath path(pt(0, 0.46));
        path.cubicTo(pt(0.16, 0.46), pt(0.22, 0.16), pt(0.42, 0.16));
        path.cubicTo(pt(0.58, 0.16), pt(0.60, 0.36), pt(0.74, 0.36));
        path.cubicTo(pt(0.86, 0.36), pt(0.90, 0.22), pt(1, 0.22));
        path.lineTo(pt(1, 0.38));
        path.cubicTo(pt(0.90, 0.38), pt(0.86, 0.52), pt(0.74, 0.52));
        path.cubicTo(pt(0.60, 0.52), pt(0.58, 0.32), pt(0.42, 0.32));
        path.cubicTo(pt(0.22, 0.32), pt(0.16, 0.62), pt(0, 0.62));
        fill(path, QLinearGradient(pt(0, 0), pt(1, 1)),
             {{0, colour(0xFFFDF2F8, 0.322)}, {1, colour(0xFFF3E8FF, 0.1225)}});
    }
    p.restore();
}

void RAzaravevWaveBackdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintWaves(p, QSizeF(size()), _mirrored);
}

// ---- answer placeholder -------------------------------------------------------------------------

namespace {

QWidget* bar(QWidget* parent, double width, double height, double radius) {
    shimmer::AppShimmer::Options o;
    // Callers pass fractions of a width that may be tiny: at a body width of 10 the bullet rows
    // ask for a negative length and get 1 px.
    o.width = std::max(1.0, width);
    o.height = height;
    o.radius = radius;
    auto* s = new shimmer::AppShimmer(o, parent);
    s->setFixedSize(int(std::round(o.width)), int(height));
    return s;
}

class ShimmerBody : public QWidget {
  public:
    explicit ShimmerBody(QWidget* parent) : QWidget(parent) {}
    void layoutFor(double available) {
        const double w = RAzaravevAnswerShimmer::bodyWidth(available);
        // Changes under half a pixel don't rebuild. The starting value of -1 lets the first call
        // through, since bodyWidth is above 0.
        if (std::abs(w - _width) < 0.5) return;
        _width = w;
        // Direct children take their own children with them. The layout must go too, because a
        // widget accepts no second layout while it has one.
        qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        delete layout();
        auto* col = ui::vbox(this, 0);
        // The prompt bubble at the right.
        const double bubbleW = 0.82 * w;
        // With a body 400 wide the bubble may be 328, its first bar is 300 and the second 186.
        const double first = RAzaravevAnswerShimmer::promptLineWidth(w);
        auto* bubble = new ui::TovikPanel(
            {.border = QColor(Qt::transparent),
             .fillOf = [](const QWidget* x) { return ui::schemeOf(x).surfaceContainerHighest; },
             .radius = core::tokens::radius::sheet,
             .borderWidth = 0,
             .corners = std::array<double, 4>{18, 18, 6, 18}},
            this);
        auto* bl = ui::vbox(bubble, 8, QMargins(14, 12, 14, 12));
        bl->addWidget(bar(bubble, first, 14, 7));
        bl->addWidget(bar(bubble, 0.62 * first, 14, 7));
        bubble->setMaximumWidth(int(bubbleW));
        col->addWidget(bubble, 0, Qt::AlignRight);
        auto gap = [col](int px) { col->addSpacing(px); };
        auto left = [col](QWidget* widget) { col->addWidget(widget, 0, Qt::AlignLeft); };
        // Lays out one paragraph: a heading bar, 12 px, then lines with 8 px between them and none
        // before the first. At a width of 400, block(0.5, ...) gives a heading of 200 and lines of
        // 400, 388, 368 and 280.
        auto block = [&](double heading, std::initializer_list<double> lines) {
            left(bar(this, w * heading, 18, 8));
            gap(12);
            bool firstLine = true;
            for (double f : lines) {
                if (!firstLine) gap(8);
                firstLine = false;
                left(bar(this, w * f, 14, 7));
            }
        };
        gap(22);
        left(bar(this, 128, 14, 7));
        gap(18);
        block(0.5, {1.0, 0.97, 0.92, 0.7});
        gap(18);
        block(0.38, {1.0, 0.94, 0.8});
        gap(14);
        bool firstRow = true;
        for (double f : {0.86, 0.74, 0.9, 0.58}) {
            if (!firstRow) gap(10);
            firstRow = false;
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            row->addWidget(bar(this, 8, 8, 4));
            // The 18 px are the bullet of 8 plus the spacing of 10, so a fraction of 1 would just
            // fill the row. At 400 wide, 0.86 gives 329.
            row->addWidget(bar(this, (w - 18) * f, 14, 7));
            row->addStretch(1);
            col->addLayout(row);
        }
        gap(18);
        block(0.44, {1.0, 0.96, 0.88, 0.52});
        gap(20);
        left(bar(this, 84, 14, 7));
        col->addStretch(1);
        // Rebuilds happen while the body is already visible, and Qt doesn't show children created
        // then by itself. The search is recursive, so it reaches the bars inside the bubble.
        for (QWidget* child : findChildren<QWidget*>()) child->show();
    }

  private:
    double _width = -1;
};

}  // namespace

double RAzaravevAnswerShimmer::bodyWidth(double available) {
    // A width of zero or less means the viewport hasn't been measured yet, and 280 stands in for
    // it.
    return available > 0 ? available : 280;
}

double RAzaravevAnswerShimmer::promptLineWidth(double width) {
    // 28 is the bubble's left and right margin of 14 each. On a very narrow body nothing would be
    // left: 30 gives -3.4, so half the width, 15, is used.
    const double c = 0.82 * width - 28;
    return c > 0 ? c : 0.5 * width;
}

RAzaravevAnswerShimmer::RAzaravevAnswerShimmer(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("razaravev-answer-shimmer"));
    setAccessibleName(QStringLiteral("Loading chat"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(this);
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(16, 12, 16, 28);
    auto* body = new ShimmerBody(holder);
    l->addWidget(body);
    setWidget(holder);
    rzTransparent(this);
    // Fills the body with the 280 px version right away, before any resize arrives.
    body->layoutFor(0);
    // Lives as a child of the scroll area and reacts to the viewport, whose width also changes
    // when the vertical scroll bar comes or goes. The 32 px are the holder's side margins, so a
    // viewport of 432 gives a body of 400. It returns false because the scroll area has to see the
    // resize as well.
    struct Resizer : QObject {
        ShimmerBody* body;
        Resizer(QObject* parent, ShimmerBody* b) : QObject(parent), body(b) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize)
                body->layoutFor(static_cast<QResizeEvent*>(e)->size().width() - 32);
            return false;
        }
    };
    viewport()->installEventFilter(new Resizer(this, body));
}

}  // namespace tovik::razaravev
