/*
 * Answers requests for an answer's pictures, keyed by source and decode width. Inline sources are
 * decoded on the spot from cached bytes, so their outcome is known at once; http and https sources
 * start a coroutine, are reported as loading, and end in the finished signal, after which the
 * caller asks again for the picture. Clearing raises a generation number, and a load started under
 * an older number is ignored when it returns.
 */
#include "features/answer/widgets/answer_images.h"

#include "core/user/user_provider.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QCoroTask>

namespace tovik::answer {

std::optional<QByteArray> decodeDataImageBytes(const QString& src) {
    const qsizetype comma = src.indexOf(u',');
    if (comma < 0 || comma == src.size() - 1) return std::nullopt;
    const QByteArray payload = QStringView(src).mid(comma + 1).toLatin1();
    // A stray character fails the whole decode, so a percent-encoded payload gives none; "AQID"
    // gives the bytes 1, 2, 3.
    auto result = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty()) return std::nullopt;
    return result.decoded;
}

DataImageCache& DataImageCache::instance() {
    static DataImageCache cache;
    return cache;
}

std::optional<QByteArray> DataImageCache::bytes(const QString& src) {
    if (!src.startsWith(u"data:image")) return std::nullopt;
    if (auto it = _index.find(src); it != _index.end()) {
        // Splicing moves the node without invalidating the iterator the index holds.
        _entries.splice(_entries.begin(), _entries, it.value());
        return _entries.front().bytes;
    }
    ++_decodes;
    auto decoded = decodeDataImageBytes(src);
    if (_entries.size() >= size_t(kCapacity)) {
        // The index goes first, since its key is read from the entry about to be freed.
        _index.remove(_entries.back().src);
        _entries.pop_back();
    }
    _entries.push_front({src, decoded});
    _index.insert(src, _entries.begin());
    return decoded;
}

void DataImageCache::clear() {
    _entries.clear();
    _index.clear();
    _decodes = 0;
}

AnswerImageStore& AnswerImageStore::instance() {
    static AnswerImageStore* store = new AnswerImageStore;  // lives for the process
    return *store;
}

AnswerImageStore::AnswerImageStore() {
    _sessionEnds = core::UserProvider::sessionEndStream().listen([this](std::monostate) { clear(); });
}

namespace {

// The source and callback are taken by value, so they live in the coroutine's frame across the
// co_await.
QCoro::Task<void> loadNetwork(AnswerImageStore* store, QString src, int decodeWidth,
                              std::function<void(std::optional<QImage>)> done) {
    try {
        QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(QUrl(src), decodeWidth);
        QImage image = co_await loading;
        done(std::move(image));
    } catch (const std::exception&) {
        done(std::nullopt);
    }
    Q_UNUSED(store);
}

}  // namespace

AnswerImageStore::Status AnswerImageStore::request(const QString& src, QImage* image, int decodeWidth) {
    const QString key = src + u'#' + QString::number(decodeWidth);
    if (auto it = _items.find(key); it != _items.end()) {
        if (image && it->status == Status::ready) *image = it->image;
        return it->status;
    }
    if (src.startsWith(u"data:image")) {
        const auto bytes = DataImageCache::instance().bytes(src);
        QImage decoded;
        if (bytes) decoded.loadFromData(*bytes);
        // Only the bytes are cached (bounded); the picture is decoded per view.
        if (image) *image = decoded;
        return decoded.isNull() ? Status::failed : Status::ready;
    }
    const QUrl url(src, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https")) {
        _items.insert(key, Item{Status::failed, {}});
        return Status::failed;
    }
    if (_items.size() >= 512) _items.clear();  // a bound, not an eviction policy: views ask again
    // Entered before the load starts: a repeated request then finds it loading, and a load that
    // ends at once is not overwritten.
    _items.insert(key, Item{});
    loadNetwork(this, src, decodeWidth,
                [this, key, src, generation = _generation](std::optional<QImage> loaded) {
                    if (generation != _generation) return;  // cleared since: its views went with it
                    // Creates the entry again if reaching 512 items emptied the table while this
                    // load ran; that clearing leaves the generation alone.
                    Item& item = _items[key];
                    if (loaded && !loaded->isNull()) {
                        item.status = Status::ready;
                        item.image = *loaded;
                    } else {
                        item.status = Status::failed;
                    }
                    emit finished(src);
                });
    return Status::loading;
}

void AnswerImageStore::clear() {
    ++_generation;
    _items.clear();
    DataImageCache::instance().clear();
}

}  // namespace tovik::answer
