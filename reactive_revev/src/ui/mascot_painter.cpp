/*
 * Draws one sampled frame in layers, back to front: body, eyes, arcs and badge, with the dots
 * under or over the body as the frame asks. Coordinates are drawing units with the origin at the
 * middle of the widget and 200 units across its width. The body and the eye transforms can come as
 * text or as numbers, and a text that is present wins. Path texts that seldom change go through a
 * per-thread cache, while the body's and the arcs' are read anew in each paint.
 */
#include "reactive_revev/src/ui/mascot_painter.h"

#include "platform/paint/color_alpha.h"
#include "reactive_revev/src/engine/path_data.h"
#include "reactive_revev/src/ui/revev_avatar.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovik::reactive_revev {

namespace {
// Declared ahead because parsePath, defined before the body of this function, calls it.
QPainterPath pathOf(const std::vector<PathOp>& ops);
}  // namespace

QTransform MascotPainter::parseMatrix(const QString& transform) {
    QString text = transform;
    text.remove(QLatin1String("matrix(")).remove(QLatin1Char(')'));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 6) {
        return {};
    }
    double v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) {
            // One unreadable or non-finite number becomes 0 and the other five still count, so a
            // bad shift loses that shift alone.
            v[i] = 0;
        }
    }
    // x' = a·x + c·y + e, y' = b·x + d·y + f
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

QColor MascotPainter::parseColor(const QString& text) {
    return toQColor(colorFromHexText(text));
}

QPainterPath MascotPainter::parsePath(const QString& text) {
    const auto ops = readPathData(text);
    return ops ? pathOf(*ops) : QPainterPath();
}

namespace {

QPainterPath pathOf(const std::vector<PathOp>& ops) {
    QPainterPath path;
    // A cubic takes three elements in a QPainterPath, hence the factor; it saves regrowth while
    // the outline is built.
    path.reserve(int(ops.size()) * 3);
    for (const auto& op : ops) {
        switch (op.kind) {
            case PathOp::Kind::move:
                path.moveTo(op.x, op.y);
                break;
            case PathOp::Kind::line:
                path.lineTo(op.x, op.y);
                break;
            case PathOp::Kind::cubic:
                path.cubicTo(op.x1, op.y1, op.x2, op.y2, op.x, op.y);
                break;
            case PathOp::Kind::close:
                path.closeSubpath();
                break;
        }
    }
    return path;
}

// The eyes' and decorations' path texts change with a state or a skin, not from frame to frame:
// read once each.
const QPainterPath& cachedPath(const QString& text) {
    // One cache per thread needs no lock. A malformed text is kept too, as an empty path, so it is
    // not parsed again.
    thread_local QHash<QString, QPainterPath> paths;
    if (auto it = paths.constFind(text); it != paths.constEnd()) return *it;
    // A full cache is emptied whole. That, or the growth of the hash, ends the life of references
    // returned earlier, so use each one before the next call.
    if (paths.size() >= 256) paths.clear();
    return *paths.insert(text, MascotPainter::parsePath(text));
}

}  // namespace

void MascotPainter::drawDots(QPainter& p, const QColor& color) const {
    for (const auto& dot : _frame.dots) {
        if (dot.alpha <= 0) {
            continue;
        }
        p.setBrush(paint::withAlpha(color, dot.alpha));
        if (dot.path.isEmpty()) {
            p.drawEllipse(QPointF(dot.x, dot.y), dot.radius, dot.radius);
        } else {
            p.save();
            p.translate(dot.x, dot.y);
            // Rotation is stored in radians and QPainter takes degrees: alert's 0.3089 becomes
            // 17.7. Translating first makes the shape turn about its own centre. A dot with a path
            // ignores its radius.
            p.rotate(dot.rotation * 180 / M_PI);
            p.drawPath(cachedPath(dot.path));
            p.restore();
        }
    }
}

void MascotPainter::paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.translate(size.width() / 2, size.height() / 2);
    // Width alone sets the scale: at 40 pixels it is 0.2, so a body radius of 100 units becomes 20
    // pixels and reaches the edges. Height only affects the centring.
    const double scale = size.width() / 200;
    p.scale(scale, scale);
    if (_frame.dotsBehind) {
        drawDots(p, _color);
    }
    if (_frame.bodyAlpha > 0) {
        p.setBrush(paint::withAlpha(_color, _frame.bodyAlpha));
        // A text, when the frame has one, is what is drawn.
        p.drawPath(_frame.path.isEmpty() ? pathOf(_frame.bodyOps) : parsePath(_frame.path));
    }
    if (!_frame.dotsBehind) {
        drawDots(p, _color);
    }
    for (const auto& eye : _frame.eyes) {
        if (eye.alpha <= 0) {
            continue;
        }
        p.save();
        const auto& m = eye.matrix;
        // The final true combines the eye's matrix with the centring and scaling above; without it
        // the matrix would replace them.
        p.setTransform(eye.transform.isEmpty() ? QTransform(m[0], m[1], m[2], m[3], m[4], m[5])
                                               : parseMatrix(eye.transform),
                       true);
        p.setBrush(paint::withAlpha(Qt::white, eye.alpha));
        p.drawPath(cachedPath(eye.path));
        p.restore();
    }
    for (const auto& arc : _frame.arcs) {
        if (arc.alpha <= 0 || arc.path.isEmpty()) {
            continue;
        }
        QLinearGradient gradient(arc.gradient.x1, arc.gradient.y1, arc.gradient.x2, arc.gradient.y2);
        for (int i = 0; i < 3; ++i) {
            // Three colours at 0, 0.5 and 1 along the gradient line, each faded by the arc's
            // alpha.
            gradient.setColorAt(i * 0.5, paint::withAlpha(parseColor(arc.gradient.colors[i]), arc.alpha));
        }
        QPen pen(QBrush(gradient), arc.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(parsePath(arc.path), pen);
    }
    // A white rim round the blue badge: the white disc goes first.
    if (_frame.badgeWhite && _frame.badgeWhite->radius > 0) {
        const auto& w = *_frame.badgeWhite;
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(w.x, w.y), w.radius, w.radius);
    }
    if (_frame.badge) {
        const auto& b = *_frame.badge;
        p.setBrush(QColor::fromRgba(0xFF41D1FF));
        p.drawEllipse(QPointF(b.x, b.y), b.radius, b.radius);
    }
    p.restore();
}

}  // namespace tovik::reactive_revev
