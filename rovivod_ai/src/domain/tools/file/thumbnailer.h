#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace tovik::rovivod_ai {

struct Thumbnail {
    std::optional<QByteArray> jpeg;  // none: the content cannot be rendered
    bool timedOut = false;           // a converter program ran past the deadline and was ended
};

// Makes a JPEG thumbnail (longer side at most 1280 pixels, quality 75) of an image or a document from
// its bytes; `extension` is lower-case with its dot. A program it starts ends by the deadline; work
// in this process is not interrupted. Blocking; called off the UI thread.
class Thumbnailer {
  public:
    virtual ~Thumbnailer() = default;
    virtual Thumbnail thumbnail(const QByteArray& bytes, const QString& extension,
                                QDeadlineTimer deadline) const = 0;
};

}  // namespace tovik::rovivod_ai
