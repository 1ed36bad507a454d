/*
 * Loads one image for an answer and shows it, or a placeholder box, at a size that follows the
 * markdown and the column width. The constructor starts _load, which takes bytes from a data URL
 * through a process-wide cache or from an asynchronous web request. _decode passes them to a
 * worker thread, and _finish ends both success and failure by swapping the placeholder, setting
 * the status and asking for a new layout. _boxFor is the one source of size for hints, placeholder
 * geometry and painting, so these stay in step. Apart from decodeCappedImage, the code belongs on
 * the UI thread.
 */
#include "kiv_markdown/widgets/image_view.h"

#include "kiv_markdown/widgets/block_widgets.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <list>
#include <utility>

namespace tovik::markdown {

namespace {

// The index holds list iterators, which stay valid while other entries are added, moved or
// removed. An entry must leave both containers together, and total must remain the sum of the
// decoded sizes.
struct DataUrlCache {
    std::list<std::pair<QString, QByteArray>> entries;  // oldest first
    QHash<QString, std::list<std::pair<QString, QByteArray>>::iterator> index;
    qint64 total = 0;
};

DataUrlCache& dataUrlCache() {
    static DataUrlCache cache;  // UI thread only
    return cache;
}

// Expects a URL that passed isDataUrl, since it skips five characters without looking at them. In
// "data:image/png;base64,AAAA" the comma is at 21, so the header is "image/png;base64" and its
// last part selects base64.
QByteArray parseDataUrl(const QString& url) {
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0) return {};
    const QString header = url.mid(5, comma - 5);
    const QStringList parts = header.split(u';');
    if (!parts.first().trimmed().toLower().startsWith(u"image/")) return {};
    const bool base64 =
        parts.size() > 1 && parts.last().trimmed().compare(u"base64", Qt::CaseInsensitive) == 0;
    // A base64 text is 4/3 of its content: refuse before decoding what would pass the cap.
    if (url.size() - comma - 1 > image_limits::kMaxBytes * 4 / 3 + 4) return {};
    const QByteArray payload = url.mid(comma + 1).toLatin1();
    if (base64) {
        // Percent escapes are undone first, because characters such as + and = may arrive escaped.
        // A base64 error gives an empty result, not the part decoded so far.
        auto r = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(payload),
                                                QByteArray::AbortOnBase64DecodingErrors);
        return r ? *r : QByteArray();
    }
    return QByteArray::fromPercentEncoding(payload);
}

// Process-wide, but closed with the application object (null after): left to the exit handlers,
// its HTTP thread and keep-alive connections would outlive Qt's own network state.
QNetworkAccessManager* network() {
    static QNetworkAccessManager* manager = nullptr;
    // Stays true once the application has ended, so a late call gets null instead of creating a
    // second manager.
    static bool ended = false;
    if (!manager && !ended) {
        manager = new QNetworkAccessManager();
        qAddPostRoutine([] {
            ended = true;
            delete std::exchange(manager, nullptr);
        });
    }
    return manager;
}

}  // namespace

bool isDataUrl(const QString& text) {
    // The length test comes first because first(5) needs at least five characters; a bare "data:"
    // is not accepted.
    return text.size() > 5 && text.first(5).compare(u"data:", Qt::CaseInsensitive) == 0;
}

QByteArray dataUrlBytes(const QString& url) {
    DataUrlCache& c = dataUrlCache();
    if (auto it = c.index.find(url); it != c.index.end()) {
        // Moving the node to the back marks it as newest without invalidating the iterator in the
        // index.
        c.entries.splice(c.entries.end(), c.entries, it.value());
        return c.entries.back().second;
    }
    // A failed parse is stored too, as empty bytes, so the same bad URL is not parsed again while
    // its entry lasts.
    QByteArray bytes = parseDataUrl(url);
    if (bytes.size() > image_limits::kMaxBytes) bytes.clear();
    c.entries.emplace_back(url, bytes);
    c.index.insert(url, std::prev(c.entries.end()));
    c.total += bytes.size();
    // Evicts from the oldest end but keeps the newest entry. With three images of 12 MiB the total
    // is 36 MiB, so the first goes and 24 MiB remain.
    while (c.entries.size() > 32 || (c.total > 32 * 1024 * 1024 && c.entries.size() > 1)) {
        c.total -= c.entries.front().second.size();
        c.index.remove(c.entries.front().first);
        c.entries.pop_front();
    }
    return bytes;
}

int dataUrlCacheSize() {
    return int(dataUrlCache().entries.size());
}
qint64 dataUrlCacheBytes() {
    return dataUrlCache().total;
}

std::optional<QImage> decodeCappedImage(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > image_limits::kMaxBytes) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so an oversized image is refused
    // without allocating them. 8000 by 6000 passes the side cap but has 48 million pixels and is
    // refused; so is a format that can't tell its size.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > image_limits::kMaxSide || size.height() > image_limits::kMaxSide ||
        qint64(size.width()) * size.height() > image_limits::kMaxPixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

MdImageView::MdImageView(QString url, std::optional<double> width, std::optional<double> height,
                         QString iconFamily, QWidget* parent)
    : QWidget(parent),
      _url(std::move(url)),
      _width(width),
      _height(height),
      _iconFamily(std::move(iconFamily)) {
    const QPalette& pal = palette();
    _placeholder =
        new ImagePlaceholder(ImagePlaceholder::Kind::loading, pal.color(QPalette::Mid),
                             pal.color(QPalette::Dark), pal.color(QPalette::Button), _iconFamily, this);
    // A rejected URL reaches _finish inside this call, so statusChanged fires before a creator can
    // connect. Creators must also read status().
    _load();
}

MdImageView::~MdImageView() {
    // An abort finishes the reply at once: its handlers must not run on a view being destroyed
    // (they would give it a new child).
    if (QNetworkReply* reply = std::exchange(_reply, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void MdImageView::_load() {
    if (isDataUrl(_url)) {
        _decode(dataUrlBytes(_url));
        return;
    }
    const QUrl url(_url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        _finish(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkAccessManager* manager = network();
    if (!manager) {
        _finish(std::nullopt);
        return;
    }
    _reply = manager->get(request);
    const QString host = url.host().toLower();
    // The request waits for redirectAllowed at each redirect. The host captured here is the first
    // one, so a whole chain must stay on it, and a subdomain counts as another host.
    connect(_reply, &QNetworkReply::redirected, this, [this, host](const QUrl& to) {
        const QString s = to.scheme().toLower();
        if (to.host().toLower() == host && (s == u"http" || s == u"https")) {
            emit _reply->redirectAllowed();
        } else {
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The announced total can stop a download early; the received count covers replies that
        // announce no length.
        if (received > image_limits::kMaxBytes || total > image_limits::kMaxBytes) {
            _reply->abort();
            return;
        }
        if (auto* box = qobject_cast<ImagePlaceholder*>(_placeholder))
            box->setProgress(total > 0 ? double(received) / double(total) : 1.0);
    });
    connect(_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = std::exchange(_reply, nullptr);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            _finish(std::nullopt);
            return;
        }
        // The extra byte lets _decode tell content over the cap from content exactly at it.
        _decode(reply->read(image_limits::kMaxBytes + 1));
    });
}

void MdImageView::_decode(QByteArray bytes) {
    if (bytes.isEmpty() || bytes.size() > image_limits::kMaxBytes) {
        _finish(std::nullopt);
        return;
    }
    // The watcher is a child of the view, so destroying the view drops the result. The task owns
    // its bytes and never touches the view.
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        _finish(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([bytes = std::move(bytes)] { return decodeCappedImage(bytes); }));
}

void MdImageView::_finish(std::optional<QImage> image) {
    delete _placeholder;
    _placeholder = nullptr;
    if (image) {
        _image = std::move(*image);
        _status = Status::ready;
    } else {
        const QPalette& pal = palette();
        _placeholder =
            new ImagePlaceholder(ImagePlaceholder::Kind::error, pal.color(QPalette::Mid),
                                 pal.color(QPalette::Dark), pal.color(QPalette::Button), _iconFamily, this);
        // A child created after its parent is visible stays hidden until shown.
        _placeholder->show();
        _status = Status::failed;
    }
    updateGeometry();
    // A MarkdownParagraph parent answers this event by discarding its layout and measuring the
    // image again.
    if (parentWidget()) QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    update();
    emit statusChanged();
}

// A maxWidth of zero or less means unbounded.
QSizeF MdImageView::_boxFor(double maxWidth) const {
    if (_status != Status::ready) {
        // The loading or error box: a square fitted to the size the markdown gave the image (the
        // smaller side), 80 without one, never wider than the column.
        double side = 80;
        if (_width || _height) side = std::min(_width.value_or(*_height), _height.value_or(*_width));
        if (maxWidth > 0) side = std::min(side, maxWidth);
        side = std::max(0.0, side);
        return {side, side};
    }
    const double iw = _image.width(), ih = _image.height();
    // A missing side follows the image's ratio: 400 by 200 with only a width of 100 gives 100 by
    // 50. With both sides given, the image is stretched to them.
    double w = _width.value_or(_height ? *_height * iw / std::max(1.0, ih) : iw);
    double h = _height.value_or(_width ? *_width * ih / std::max(1.0, iw) : ih);
    // Shrinks both sides together: 1600 by 800 in a column of 800 becomes 800 by 400.
    if (maxWidth > 0 && w > maxWidth) {
        h = h * maxWidth / w;
        w = maxWidth;
    }
    return {w, h};
}

QSize MdImageView::sizeHint() const {
    return _boxFor(-1).toSize();
}

QSize MdImageView::placeholderSize() const {
    return _placeholder ? _placeholder->size() : QSize();
}

int MdImageView::heightForWidth(int width) const {
    // Rounds up so the last partial row has room: 1000 by 333 at width 500 is 166.5 high and gets
    // 167.
    return int(std::ceil(_boxFor(width).height()));
}

void MdImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_placeholder) _placeholder->setGeometry(QRect(QPoint(0, 0), _boxFor(width()).toSize()));
}

void MdImageView::paintEvent(QPaintEvent*) {
    if (_status != Status::ready) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), _boxFor(width())), _image);
}

}  // namespace tovik::markdown
