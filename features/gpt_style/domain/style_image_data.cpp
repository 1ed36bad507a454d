/*
 * Decodes the picture inside a data URI and decides whether a look's picture can be shown. The
 * second check relies on the first, so a data URI is accepted only if it really decodes.
 */
#include "features/gpt_style/domain/style_image_data.h"

#include "platform/text/trim.h"

#include <QUrl>

namespace tovik::gpt_style {

std::optional<QByteArray> decodeStyleImageDataUri(const QString& text) {
    // The prefix test is case-sensitive, and the length limit of 25,165,824 characters is applied
    // before any decoding memory is used.
    if (!text.startsWith(QStringLiteral("data:image")) || text.size() > kMaxDataUriChars) return std::nullopt;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(text).mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

bool isUsableLookImage(const std::optional<QString>& image) {
    const QString t = text::trim(image.value_or(QString()));
    if (t.isEmpty()) return false;
    // This decodes the whole picture just to test it, so avoid calling it repeatedly for a large
    // data URI.
    if (t.startsWith(QStringLiteral("data:image"))) return decodeStyleImageDataUri(t).has_value();
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare path such as "/a.jpg" has no scheme and is refused, so relative paths must be made
    // absolute beforehand.
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

}  // namespace tovik::gpt_style
