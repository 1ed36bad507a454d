#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovik::rovivod_ai {

// Makes a JPEG thumbnail (longer side at most 1280 pixels, quality 75) of an image or a document from
// its bytes; `extension` is lower-case with its dot. None when the content cannot be rendered.
// Blocking; called off the UI thread.
class Thumbnailer {
  public:
    virtual ~Thumbnailer() = default;
    virtual std::optional<QByteArray> thumbnail(const QByteArray& bytes, const QString& extension) const = 0;
};

}  // namespace tovik::rovivod_ai
