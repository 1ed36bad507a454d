/*
 * Fetches store logos and keeps them decoded, keyed by trimmed address, for a view that asks for
 * them from its own painting. The first request records an entry as loading, starts a coroutine
 * and the tick timer; the coroutine later fills the entry and emits `changed`, so the view paints
 * again and finds the result. The timer runs only while at least one fetch is open.
 */
#include "features/deals/presentation/widgets/deal_logos.h"

#include "app_shimmer_kit/shimmer_controller.h"
#include "app_shimmer_kit/shimmer_widgets.h"
#include "platform/text/trim.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/theme_of.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tovik::deals {

DealLogos::DealLogos(QWidget* view, int decodeWidth) : QObject(view), _view(view), _decodeWidth(decodeWidth) {
    _tick.setInterval(40);
    connect(&_tick, &QTimer::timeout, this, [this] {
        if (ui::animates(_view)) emit changed();
    });
    _clock.start();
}

DealLogos::~DealLogos() {
    // Ends the tokens held by running fetches, so a coroutine that resumes later returns before it
    // touches this object.
    _lifetime.end();
}

DealLogos::Logo DealLogos::logo(const std::optional<QString>& url) {
    const QString address = text::trim(url.value_or(QString()));
    if (address.isEmpty()) return {};
    auto found = _logos.find(address);
    if (found != _logos.end()) return *found;
    // Stored before the fetch starts, so repeated paints find the entry and start no second one. A
    // failed entry stays too and is not tried again.
    _logos[address].phase = Phase::loading;
    ++_loading;
    if (!_tick.isActive()) _tick.start();
    // Captures nothing: parameters are copied into the coroutine frame, while captures would die
    // with the lambda when this function returns.
    auto run = [](DealLogos* self, LifetimeGuard::Token alive, QString at, int width) -> QCoro::Task<void> {
        QImage loaded;
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(QUrl(at), width);
            loaded = co_await loading;
        } catch (...) {
        }
        if (!alive) co_return;
        // Looked up again by key, since other inserts during the wait may have moved the hash's
        // entries.
        Logo& logo = self->_logos[at];
        logo.phase = loaded.isNull() ? Phase::failed : Phase::loaded;
        logo.image = std::move(loaded);
        if (--self->_loading == 0) self->_tick.stop();
        emit self->changed();
    };
    run(this, _lifetime.token(), address, _decodeWidth);
    return _logos.value(address);
}

void DealLogos::paintShimmer(QPainter& p, const QRectF& box, double radius) const {
    const shimmer::ShimmerColors c = shimmer::defaultShimmerColors(_view);
    const double span = shimmer::ShimmerController::kEnd - shimmer::ShimmerController::kStart;
    const double slide = ui::animates(_view)
                             ? shimmer::ShimmerController::kStart +
                                   span * double(_clock.elapsed() % shimmer::ShimmerController::kPassMs) /
                                       shimmer::ShimmerController::kPassMs
                             : shimmer::ShimmerController::kStart;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, shimmer::shimmerBrush(box, c.base, c.highlight, slide));
}

void DealLogos::paintLogo(QPainter& p, const QImage& image, const QRectF& box, double radius) {
    const QRectF at = ui::fittedRect(QSizeF(image.size()), box, ui::BoxFit::contain, Qt::AlignCenter);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(at, radius, radius);
    p.setClipPath(clip, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(at, image);
    p.restore();
}

}  // namespace tovik::deals
