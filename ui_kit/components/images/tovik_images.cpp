/*
 * Fetches, caches and paints pictures: remote images, images already in memory, SVG assets and
 * Lottie animations. A remote view starts its load when it is first shown; the provider answers
 * from memory or goes through the network and its disk cache, then decodes on a pool thread. A
 * failure leads to a custom error widget, a second address or a painted error view. The provider's
 * generation number and its table of loads under way let a clear also cover loads that began
 * before it. The widgets share one fitting function to place what they paint.
 */
#include "ui_kit/components/images/tovik_images.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "platform/async/pool_task.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/platform/assets.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cmath>
#include <stdexcept>

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QThreadPool>

#include <rlottie.h>

namespace tovik::ui {

// Works out the size first, then the position. A 200x100 source in a 100x100 box becomes 100x50 at
// y 25 with contain, and 200x100 at x -50 with cover, so the result can reach outside the box. An
// empty source or box returns the box itself, which also keeps the divisions below away from zero.
QRectF fittedRect(const QSizeF& src, const QRectF& box, BoxFit fit, Qt::Alignment a) {
    if (src.isEmpty() || box.isEmpty()) return box;
    QSizeF out;
    switch (fit) {
        case BoxFit::fill:
            out = box.size();
            break;
        case BoxFit::contain:
            out = src.scaled(box.size(), Qt::KeepAspectRatio);
            break;
        case BoxFit::cover:
            out = src.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            break;
        case BoxFit::fitWidth:
            out = QSizeF(box.width(), src.height() * box.width() / src.width());
            break;
        case BoxFit::fitHeight:
            out = QSizeF(src.width() * box.height() / src.height(), box.height());
            break;
        case BoxFit::none:
            out = src;
            break;
        case BoxFit::scaleDown:
            // A source that fits on both sides keeps its size; otherwise this is the same as
            // contain, so nothing is enlarged.
            out = src.width() <= box.width() && src.height() <= box.height()
                      ? src
                      : src.scaled(box.size(), Qt::KeepAspectRatio);
            break;
    }
    // Centred on both axes first; an edge flag then overrides its own axis only.
    double x = box.left() + (box.width() - out.width()) / 2,
           y = box.top() + (box.height() - out.height()) / 2;
    if (a & Qt::AlignLeft) x = box.left();
    if (a & Qt::AlignRight) x = box.right() - out.width();
    if (a & Qt::AlignTop) y = box.top();
    if (a & Qt::AlignBottom) y = box.bottom() - out.height();
    return QRectF(QPointF(x, y), out);
}

// ---- provider

namespace {

// The pictures' disk cache. A reply takes its entry once its headers arrive and stores it after
// it has finished, both possibly after a clear() that came while it loaded: such an entry is
// dropped as it is stored, not left behind the clear.
class PictureDiskCache final : public QNetworkDiskCache {
  public:
    using QNetworkDiskCache::QNetworkDiskCache;

    // The next entry stored for each of `urls` (loads under way at a clear) is dropped.
    void dropWhenStored(const QList<QUrl>& urls) {
        // The counts add up over calls: an address named twice has its next two stored entries
        // dropped.
        for (const QUrl& url : urls) ++_drop[url];
    }
    // Remembers which address each device belongs to, because insert() receives only the device.
    // The base class may decline to store a reply and return null, and then there is nothing to
    // remember.
    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override {
        QIODevice* device = QNetworkDiskCache::prepare(metaData);
        if (!device) return nullptr;
        _pending.insert(device, metaData.url());
        // A device can be destroyed without ever reaching insert(), as when a load is aborted. Its
        // key must go then, or a later device at the same memory address could be taken for it.
        QObject::connect(device, &QObject::destroyed, this, [this, device] { _pending.remove(device); });
        return device;
    }
    void insert(QIODevice* device) override {
        // Taken out before the base call, since the base class owns the device from there on and
        // may delete it.
        const QUrl url = _pending.take(device);
        QNetworkDiskCache::insert(device);
        const auto it = _drop.find(url);
        if (url.isEmpty() || it == _drop.end()) return;
        if (--*it <= 0) _drop.erase(it);
        // Removed after the base class has stored it, as only then is there an entry to remove.
        // Once the count reaches zero, later entries for the address stay.
        QNetworkDiskCache::remove(url);
    }

  private:
    // Devices between prepare() and insert(), with the address each is being filled for.
    QHash<QIODevice*, QUrl> _pending;
    // How many coming entries to drop for each address; a count that reaches zero is erased.
    QHash<QUrl, int> _drop;
};

}  // namespace

struct NetworkImageProvider::Private {
    // Ends with the application object (close()): the provider is a static, and a manager left to
    // the exit handlers stopped its HTTP thread, with the keep-alive connections on it, after Qt
    // itself was torn down, where a connection closing on that thread could crash the exit.
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    // Each entry's cost is its decoded size, so pictures of 1000x1000 at 4 bytes a pixel fill it
    // after 16. The least recently used go first.
    QCache<QString, QImage> memory{64 * 1024 * 1024};  // bytes
    int generation = 0;        // one more at each clearAll: a load begun before it keeps nothing
    QHash<QUrl, int> loading;  // the addresses of the loads under way
    StreamSubscription sessionEnds;

    // Runs when the application object ends. A second call stops at the null manager, and load()
    // checks for the same null before it fetches.
    void close() {
        sessionEnds.cancel();
        if (!network) return;
        // Loads still waiting never resume now (their resumption is queued); their frames keep
        // the replies, which the manager must not delete under them.
        for (QNetworkReply* reply : network->findChildren<QNetworkReply*>()) {
            reply->abort();
            reply->setParent(nullptr);
        }
        network.reset();
        memory.clear();
    }
};

NetworkImageProvider& NetworkImageProvider::instance() {
    static NetworkImageProvider provider;
    return provider;
}

NetworkImageProvider::NetworkImageProvider() : d(std::make_shared<Private>()) {
    auto* disk = new PictureDiskCache(d->network.get());
    disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                            QStringLiteral("/images"));
    disk->setMaximumCacheSize(200LL * 1024 * 1024);
    // The manager takes ownership of the cache, so resetting the manager in close() ends both.
    d->network->setCache(disk);
    d->sessionEnds =
        core::UserProvider::sessionEndStream().listen([](std::monostate) { instance().clearAll(); });
    // Qt calls this routine while the application object is being destroyed. It takes a plain
    // function pointer, which allows no captures, hence the way through instance().
    qAddPostRoutine([] { instance().d->close(); });
}

QNetworkAccessManager& NetworkImageProvider::network() {
    // Must not be called after close(), which leaves no manager to refer to.
    return *d->network;
}
void NetworkImageProvider::clearMemory() {
    d->memory.clear();
}
// Three things are needed: the new generation keeps loads under way out of the memory cache, the
// two clears empty what is stored now, and the drop list catches disk entries that those loads
// store later.
void NetworkImageProvider::clearAll() {
    ++d->generation;
    d->memory.clear();
    if (!d->network || !d->network->cache()) return;
    d->network->cache()->clear();
    if (auto* disk = dynamic_cast<PictureDiskCache*>(d->network->cache()))
        disk->dropWhenStored(d->loading.keys());
}

// The address is taken by value because the coroutine can outlive the caller's copy. Being a
// coroutine, it delivers its exceptions where the caller awaits the task.
QCoro::Task<QImage> NetworkImageProvider::load(QUrl url, int decodeWidth) {
    // Pictures load without a click: only web addresses, never a file, a share or an app scheme.
    const QString scheme = url.scheme().toLower();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        throw std::runtime_error("Only http and https images are loaded");
    // The width is part of the key, so one picture wanted at 300 and at 600 px takes two entries,
    // and neither view gets the other's resolution. Width 0 stands for the undiminished picture.
    const QString key = url.toString() + QLatin1Char('@') + QString::number(decodeWidth);
    if (const QImage* hit = d->memory.object(key)) co_return *hit;
    auto keep = d;  // the provider outlives every load
    if (!keep->network) throw std::runtime_error("The application is ending");
    // Compared again after each wait; a difference means that clearAll() ran in between.
    const int generation = keep->generation;
    QNetworkRequest request(url);
    // A copy on disk is used even when it is stale, so a picture changed at the same address can
    // go on showing its old version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Redirects are followed except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Counted, as two views may load one address at once. The guard below lowers the count on
    // every way out, exceptions included, so the table holds only loads under way.
    ++keep->loading[url];
    const auto loaded = qScopeGuard([keep, url] {
        if (const auto it = keep->loading.find(url); it != keep->loading.end() && --*it <= 0)
            keep->loading.erase(it);
    });
    // Owned here rather than by the manager, so the reply goes when this coroutine ends, however
    // it ends.
    std::unique_ptr<QNetworkReply> reply(keep->network->get(request));
    // A body past the cap is cut off rather than read into memory.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get()](qint64 got, qint64) {
                         // Aborting finishes the reply with an error, so the wait below ends and
                         // the error check throws.
                         if (got > kMaxImageBytes) r->abort();
                     });
    co_await qCoro(reply.get()).waitForFinished(std::chrono::seconds(60));
    // Cleared while it loaded and redirected: the address it ended at is stored after this too.
    if (keep->generation != generation && reply->url() != url && keep->network)
        if (auto* disk = dynamic_cast<PictureDiskCache*>(keep->network->cache()))
            disk->dropWhenStored({reply->url()});
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    const QByteArray bytes = reply->readAll();
    // Tests the bytes in hand, whatever the progress signal reported.
    if (bytes.size() > kMaxImageBytes) throw std::runtime_error("The image is too large");
    // The task is named first: g++ 12 may destroy a co_await expression's temporaries twice.
    auto decoding = onPool(*QThreadPool::globalInstance(), [bytes, decodeWidth] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Applies the rotation or mirroring noted in the picture's metadata.
        reader.setAutoTransform(true);
        reader.setAllocationLimit(kMaxDecodeMegabytes);
        const QSize full = reader.size();
        // A header that announces more pixels than the cap is refused before any decoding.
        if (!full.isValid() || qint64(full.width()) * full.height() > kMaxImagePixels) return QImage();
        // Decoded no wider than the view needs, the height in proportion.
        if (decodeWidth > 0 && full.width() > decodeWidth && full.height() > 0)
            reader.setScaledSize(
                QSize(decodeWidth, qMax(1, qRound(double(full.height()) * decodeWidth / full.width()))));
        return reader.read();
    });
    const QImage image = co_await decoding;
    // A picture cleared while it loaded is still returned below, only not kept.
    if (keep->generation == generation && !image.isNull())
        keep->memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    if (image.isNull()) throw std::runtime_error("The image could not be decoded");
    co_return image;
}

// ---- network image

int TovikNetworkImage::decodeWidthFor(const Options& o, qreal dpr) {
    // An explicit width is taken as it stands, without the pixel ratio.
    if (o.cacheWidth) return *o.cacheWidth;
    // Missing, infinite, NaN and non-positive sizes all count as 0, meaning unknown.
    auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0 ? *v : 0.0; };
    const double w = usable(o.width), h = usable(o.height);
    if (!o.autoCacheWidth || (w == 0 && h == 0)) return 0;
    // The larger side counts: a 200x100 view at pixel ratio 2 gives 200 * 1.5 * 2 = 600.
    return static_cast<int>(std::lround(std::max(w, h) * 1.5 * dpr));
}

TovikNetworkImage::TovikNetworkImage(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    // Only a finite size is fixed; an absent or infinite one leaves that side to the layout.
    if (finite(_options.width)) setFixedWidth(qRound(*_options.width));
    if (finite(_options.height)) setFixedHeight(qRound(*_options.height));
    setAccessibleName(QStringLiteral("Image"));
}

QSize TovikNetworkImage::sizeHint() const {
    auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    return QSize(finite(_options.width) ? qRound(*_options.width) : 120,
                 finite(_options.height) ? qRound(*_options.height) : 160);
}

CornerRadii TovikNetworkImage::corners() const {
    if (_options.borderRadius) return *_options.borderRadius;
    if (_options.radius > 0) return CornerRadii::all(_options.radius);
    return {};
}

// Takes ownership of the widget and deletes the previous one at once; null just clears. The
// explicit show() is needed because a child added to a parent already on screen stays hidden
// otherwise.
void TovikNetworkImage::setOverlay(QWidget* widget) {
    delete _overlay;
    _overlay = widget;
    if (_overlay) {
        _overlay->setParent(this);
        _overlay->setGeometry(rect());
        _overlay->show();
    }
}

void TovikNetworkImage::resizeEvent(QResizeEvent*) {
    if (_overlay) _overlay->setGeometry(rect());
}

void TovikNetworkImage::showEvent(QShowEvent*) {
    // start() leaves the idle phase before it first waits, so hiding and showing the view again
    // neither starts a second load nor retries a failed one.
    if (_phase == Phase::idle) start();
}

void TovikNetworkImage::notifyError() {
    if (!_options.onError) return;
    // After the frame that shows the error view, never while building it.
    QTimer::singleShot(0, this, [cb = _options.onError] { cb(); });
}

// Tries three answers in order: the caller's error widget, a nested view of the fallback address,
// then the painted error view. The nested view keeps onError, so in the second case the error is
// reported only if the fallback fails too.
void TovikNetworkImage::fail(const QString& error) {
    _phase = Phase::failed;
    if (_options.errorBuilder) {
        setOverlay(_options.errorBuilder(this, _options.src, error));
        notifyError();
        return;
    }
    if (!_options.fallbackSrc.isEmpty()) {
        Options fallback = _options;
        fallback.src = _options.fallbackSrc;
        // Without this the nested view would nest another one for the same address each time it
        // failed.
        fallback.fallbackSrc.clear();
        // With this and both sizes gone, decodeWidthFor() returns 0 and the fallback is decoded at
        // its full size.
        fallback.cacheWidth.reset();
        fallback.placeholderBuilder = nullptr;
        fallback.errorBuilder = nullptr;
        fallback.width.reset();  // the fallback fills this box
        fallback.height.reset();
        setOverlay(new TovikNetworkImage(fallback));
        return;
    }
    setOverlay(nullptr);
    update();  // the standard error view is painted by this widget
    notifyError();
}

// Everything up to the load runs at once, so the placeholder is in place before the first wait. An
// empty address fails straight away without reaching the provider.
QCoro::Task<void> TovikNetworkImage::start() {
    if (_options.src.isEmpty()) {
        fail(QStringLiteral("Empty image URL"));
        co_return;
    }
    _phase = Phase::loading;
    if (_options.placeholderBuilder)
        setOverlay(_options.placeholderBuilder(this, _options.src));
    else if (_options.useShimmer)
        setOverlay(new shimmer::AppShimmer({.radius = _options.radius}));
    const int decodeWidth = decodeWidthFor(_options, devicePixelRatioF());
    // Taken before the wait, since the widget may be destroyed during it and its members could not
    // be read afterwards to find out.
    const auto alive = _lifetime.token();
    QString error;
    QImage image;
    try {
        QCoro::Task<QImage> loading = NetworkImageProvider::instance().load(QUrl(_options.src), decodeWidth);
        image = co_await loading;
    } catch (const std::exception& e) {
        // Only a local is written here; the members wait until the check below has shown that the
        // view still exists.
        error = QString::fromUtf8(e.what());
    }
    if (!alive) co_return;  // the view went away meanwhile
    if (!error.isEmpty()) {
        fail(error);
        co_return;
    }
    _image = image;
    _phase = Phase::loaded;
    // The placeholder is a child lying over this widget, so it has to go for the picture to be
    // seen.
    setOverlay(nullptr);
    update();
}

void TovikNetworkImage::paintEvent(QPaintEvent*) {
    if (_phase != Phase::loaded && _phase != Phase::failed) return;
    // A custom error widget or the fallback view covers the box; the standard view is painted only
    // without one.
    if (_phase == Phase::failed && _overlay) return;
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const CornerRadii c = corners();
    // Set before the phases part, so the picture and the error view get the same rounded corners.
    if (!c.isZero() && _options.clip) p.setClipPath(roundedPath(rect(), c));
    if (_phase == Phase::loaded) {
        // Dividing by the image's own pixel ratio gives its logical size, which matters for none
        // and scaleDown; the other fits depend on the proportions alone.
        const QRectF target = fittedRect(QSizeF(_image.size()) / _image.devicePixelRatio(), rect(),
                                         _options.fit, _options.alignment);
        p.drawImage(target, _image);
        return;
    }
    const auto& scheme = core::ThemeScope::of(this).scheme;
    p.fillRect(rect(), scheme.surfaceContainerHighest);
    if (!_options.errorAsset.isEmpty())
        TovikIcon::svg(_options.errorAsset).paint(p, rect(), 36, scheme.onSurfaceVariant);
    else
        TovikIcon::material(_options.errorIcon).paint(p, rect(), 32, scheme.onSurfaceVariant);
}

// ---- softened image

TovikSoftenedImage::TovikSoftenedImage(QImage image, Options options, QWidget* parent)
    : QWidget(parent), _options(options) {
    // Shrunk once here so that repaints work on the smaller copy: 2000x1000 with a cache width of
    // 500 is kept as 500x250. A narrower picture is left alone.
    if (_options.cacheWidth && *_options.cacheWidth > 0 && image.width() > *_options.cacheWidth)
        image = image.scaledToWidth(*_options.cacheWidth, Qt::SmoothTransformation);
    _image = std::move(image);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TovikSoftenedImage::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Comes before the fill, so the background is rounded along with the picture.
    if (_options.borderRadius) p.setClipPath(roundedPath(rect(), *_options.borderRadius));
    if (_options.backgroundColor) p.fillRect(rect(), *_options.backgroundColor);
    if (!_image.isNull())
        p.drawImage(fittedRect(_image.size(), rect(), _options.fit, Qt::AlignCenter), _image);
}

// ---- svg

TovikSvgWidget::TovikSvgWidget(QString assetPath, Options options, QWidget* parent)
    : QWidget(parent), _path(std::move(assetPath)), _options(options) {
    const QSize hint = sizeHint();
    // A width without a height fixes nothing; it only shapes sizeHint(), and the layout decides.
    if (_options.width && _options.height)
        setFixedSize(hint);
    else if (_options.height)
        setFixedHeight(hint.height());
}

QSize TovikSvgWidget::sizeHint() const {
    const QSizeF own = svgDefaultSize(_path);
    double w = _options.width.value_or(0), h = _options.height.value_or(0);
    // The missing side follows the drawing's proportions: a 24x12 drawing with height 24 gets
    // width 48. With neither side given, the drawing's own size is used.
    if (w == 0 && h > 0 && own.height() > 0) w = own.width() * h / own.height();
    if (h == 0 && w > 0 && own.width() > 0) h = own.height() * w / own.width();
    if (w == 0 && h == 0) return own.toSize();
    return QSize(qRound(w), qRound(h));
}

QColor TovikSvgWidget::effectiveColor() const {
    if (_options.color) return *_options.color;
    // Starts at the parent, so the property on this widget itself is not looked at, and the
    // nearest ancestor that has it wins.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        const QVariant v = w->property("tovikIconColor");
        if (v.isValid()) return v.value<QColor>();
    }
    return core::ThemeScope::of(this).scheme.onSurface;
}

void TovikSvgWidget::paintEvent(QPaintEvent*) {
    const QSizeF own = svgDefaultSize(_path);
    if (own.isEmpty()) return;
    const QRectF target = fittedRect(own, rect(), _options.fit, _options.alignment);
    // Rendered for the target size and the screen's pixel ratio. The tint is looked up at each
    // paint, so a colour changed on an ancestor shows at the next repaint.
    const QImage raster =
        svgRaster(_path, target.size().toSize(), devicePixelRatioF(),
                  _options.keepOriginalColors ? std::nullopt : std::optional<QColor>(effectiveColor()));
    QPainter p(this);
    p.setClipRect(rect());
    p.drawImage(target.topLeft(), raster);
}

// ---- lottie

struct TovikLottie::Animation {
    // Wrapped in a struct defined only here, so the header needs no rlottie type.
    std::unique_ptr<rlottie::Animation> player;
};

TovikLottie::TovikLottie(QString assetPath, QSize size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size);
    QFile file(resolveAsset(assetPath));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        auto player =
            rlottie::Animation::loadFromData(json.toStdString(), assetPath.toStdString(), "", false);
        // An animation without frames is refused, because the timer takes the frame number modulo
        // the total.
        if (player && player->totalFrame() > 0)
            _animation = std::make_unique<Animation>(Animation{std::move(player)});
    }
    if (_animation) {
        const double fps = _animation->player->frameRate();
        // 60 frames a second give 17 ms and 30 give 33; 240 would give 4 and is held at 8. A rate
        // of 0 counts as 30.
        _timer.setInterval(qMax(8, qRound(1000.0 / (fps > 0 ? fps : 30))));
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] {
            // Advances one frame per tick, not by the clock, so late ticks slow the animation down
            // instead of skipping frames.
            _frame = (_frame + 1) % _animation->player->totalFrame();
            update();
        });
    }
}

// Defined here because the unique_ptr can delete Animation only where that type is complete.
TovikLottie::~TovikLottie() = default;

TovikLottie* TovikLottie::videoLoader(QWidget* parent) {
    return new TovikLottie(QStringLiteral("assets/lotties/video_loader.json"), QSize(100, 100), parent);
}

void TovikLottie::showEvent(QShowEvent*) {
    // The frame number survives hiding, so the animation goes on where it stopped.
    if (_animation) _timer.start();
}
void TovikLottie::hideEvent(QHideEvent*) {
    _timer.stop();
}

void TovikLottie::paintEvent(QPaintEvent*) {
    if (!_animation) return;
    const qreal dpr = devicePixelRatioF();
    size_t w = 0, h = 0;
    _animation->player->size(w, h);
    if (w == 0 || h == 0) return;
    const QRectF target = fittedRect(QSizeF(w, h), rect(), BoxFit::contain, Qt::AlignCenter);
    // Rendered in device pixels and drawn back into the logical target: 100x100 at a ratio of 1.5
    // uses a 150x150 buffer.
    const QSize device = (target.size() * dpr).toSize();
    if (_buffer.size() != device) _buffer = QImage(device, QImage::Format_ARGB32_Premultiplied);
    // A new buffer holds undefined pixels and a reused one the previous frame.
    _buffer.fill(Qt::transparent);
    // The surface borrows the buffer's memory, so the buffer must stay unchanged until
    // renderSync() returns. rlottie writes premultiplied ARGB, which matches the image format
    // chosen above.
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(_buffer.bits()), device.width(), device.height(),
                             _buffer.bytesPerLine());
    _animation->player->renderSync(_frame, surface);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, _buffer);
}

}  // namespace tovik::ui
