/*
 * Wraps an optional child without margins and strokes a dashed shape over the widget's own
 * rectangle. Each paint builds the shape as a path for the current size, cuts it into one short
 * path per dash and draws these with a solid pen. The two path functions are static and use
 * nothing but their arguments, so they also work without a widget.
 */
#include "ui_kit/components/picker/tovik_dotted_border.h"

#include <QPainter>
#include <QVBoxLayout>
#include "platform/paint/smooth_painter.h"

namespace tovik::ui {

TovikDottedBorder::TovikDottedBorder(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

QPainterPath TovikDottedBorder::outline(DottedBorderType type, const QSizeF& size, double radius) {
    const double w = size.width(), h = size.height();
    QPainterPath path;
    switch (type) {
        case DottedBorderType::rect:
            path.addRect(0, 0, w, h);
            break;
        case DottedBorderType::rRect:
            path.addRoundedRect(0, 0, w, h, radius, radius);
            break;
        case DottedBorderType::circle: {
            // The shorter side sets the diameter and the circle is centred: 100x60 gives a
            // diameter of 60 starting at x 20.
            const double d = std::min(w, h);
            path.addEllipse(QRectF((w - d) / 2, (h - d) / 2, d, d));
            break;
        }
        case DottedBorderType::oval:
            path.addEllipse(QRectF(0, 0, w, h));
            break;
        case DottedBorderType::bottomLine:
            path.moveTo(0, h), path.lineTo(w, h);
            break;
        case DottedBorderType::topLine:
            path.moveTo(0, 0), path.lineTo(w, 0);
            break;
        case DottedBorderType::leftLine:
            path.moveTo(0, 0), path.lineTo(0, h);
            break;
        case DottedBorderType::rightLine:
            path.moveTo(w, 0), path.lineTo(w, h);
            break;
    }
    return path;
}

QList<QPainterPath> TovikDottedBorder::dashes(const QPainterPath& outline, double dash, double gap) {
    QList<QPainterPath> pieces;
    // Written as a negation so that NaN is refused along with zero and negative values. A positive
    // dash, with a negative gap taken as 0, makes every step move forward, without which the loop
    // below would not end.
    if (!(dash > 0)) return pieces;
    const double step = dash + std::max(0.0, gap);
    // Curves arrive as straight segments. `at` holds the length from the contour's start to each
    // of its points, and each contour begins with a new dash.
    for (const QPolygonF& contour : outline.toSubpathPolygons()) {
        // Walk the flattened contour by length.
        std::vector<double> at{0};
        for (int i = 1; i < contour.size(); ++i) {
            const QPointF d = contour[i] - contour[i - 1];
            at.push_back(at.back() + std::hypot(d.x(), d.y()));
        }
        const double length = at.back();
        // Finds the point at length `s` by interpolating within its segment. `seg` moves forward
        // only, so callers ask for growing lengths and no dash searches from the start. Repeated
        // points give a zero span, which must not be divided by.
        auto pointAt = [&](double s, int& seg) {
            while (seg + 1 < int(at.size()) - 1 && at[seg + 1] < s) ++seg;
            const double span = at[seg + 1] - at[seg];
            const double f = span > 0 ? (s - at[seg]) / span : 0;
            return contour[seg] + (contour[seg + 1] - contour[seg]) * f;
        };
        // pointAt needs at least one segment.
        if (contour.size() < 2) continue;
        int seg = 0;
        // Length 25 with dash 6 and gap 4 gives pieces 0 to 6, 10 to 16 and 20 to 25.
        for (double d = 0; d < length; d += step) {
            const double end = std::min(d + dash, length);
            QPainterPath piece;
            piece.moveTo(pointAt(d, seg));
            // Contour points inside the dash are added too, so that it bends round corners instead
            // of cutting across them.
            for (int i = seg + 1; i < int(at.size()) && at[i] < end; ++i)
                if (at[i] > d) piece.lineTo(contour[i]);
            int e2 = seg;
            piece.lineTo(pointAt(end, e2));
            pieces.append(piece);
        }
    }
    return pieces;
}

void TovikDottedBorder::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    // Flat caps end each dash at its computed length; square or round caps would reach into the
    // gaps.
    p.setPen(QPen(_options.color, _options.strokeWidth, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // A missing entry falls back to 6 or 4, and entries after the second are not used.
    const double dash = _options.dashPattern.size() > 0 ? _options.dashPattern[0] : 6;
    const double gap = _options.dashPattern.size() > 1 ? _options.dashPattern[1] : 4;
    for (const QPainterPath& piece : dashes(outline(_options.borderType, size(), _options.radius), dash, gap))
        p.drawPath(piece);
}

}  // namespace tovik::ui
