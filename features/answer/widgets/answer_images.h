#pragma once
// Images of rendered answers. Inline "data:image" sources are decoded once into a 32-entry
// least-recently-used cache (a failed decode is remembered too); network sources load through the
// design system's image provider with its byte and pixel caps. Views ask the store and repaint
// when it reports that a source arrived.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include "platform/async/stream.h"

#include <list>
#include <optional>

namespace tovik::answer {

// The Base64 payload after the first comma; none without a comma, with nothing after it or when
// it is not Base64. The media type is not checked.
std::optional<QByteArray> decodeDataImageBytes(const QString& src);

// The application-wide cache of decoded inline images.
class DataImageCache {
  public:
    static constexpr int kCapacity = 32;
    static DataImageCache& instance();
    // Decoded bytes of a "data:image" source (none for other sources or a failed decode).
    std::optional<QByteArray> bytes(const QString& src);
    int decodeCount() const { return _decodes; }
    void clear();

  private:
    struct Entry {
        QString src;
        std::optional<QByteArray> bytes;
    };
    std::list<Entry> _entries;  // most recent first
    QHash<QString, std::list<Entry>::iterator> _index;
    int _decodes = 0;
};

// Decoded images by source, loaded on first request.
class AnswerImageStore : public QObject {
    Q_OBJECT
  public:
    enum class Status { loading, ready, failed };
    static AnswerImageStore& instance();
    // The image when it is ready; starts loading on first request. `decodeWidth` 0: full size.
    Status request(const QString& src, QImage* image = nullptr, int decodeWidth = 0);
    // Forgets every image, the inline ones' bytes too; a load under way then keeps nothing. A
    // signed-in session's end does this (an answer's pictures are that person's).
    void clear();

  signals:
    void finished(const QString& src);

  private:
    AnswerImageStore();
    struct Item {
        Status status = Status::loading;
        QImage image;
    };
    QHash<QString, Item> _items;
    int _generation = 0;
    StreamSubscription _sessionEnds;
};

}  // namespace tovik::answer
