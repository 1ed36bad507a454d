/*
 * Computes what the chat shows about message parts: sizes, prices, labels and file kinds. The kind
 * checks of an artifact go through its extension(), which tries the name first and the link
 * second, while attachments rely on their stored extension. Results are worked out again on each
 * call from the fields alone.
 */
#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QUrl>

#include <initializer_list>

namespace tovik::rovivod_ai {
namespace {

// Takes the text after the last dot in lower case: "a.tar.GZ" gives "gz" and ".env" gives "env".
// No dot, or a dot at the end, gives an empty string.
QString extensionOfName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot == name.size() - 1) return QString();
    return name.mid(dot + 1).toLower();
}

// Compares case-sensitively, so callers pass a lower-case value.
bool oneOf(const QString& value, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (value == QLatin1String(item)) return true;
    return false;
}

bool hasAmazonHost(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("amazon.")) || lower.contains(QLatin1String("amzn."));
}

}  // namespace

// Steps are powers of 1024: 512 gives "512 B", 1536 gives "1.5kB", 20480 gives "20kB" and 1048576
// gives "1.0MB". Larger files stay in MB.
QString ComposerAttachment::formattedSize() const {
    const qint64 n = sizeBytes;
    if (n < 1024) return QString::number(n) + QStringLiteral(" B");
    if (n < 1048576) {
        const double k = double(n) / 1024.0;
        return QString::number(k, 'f', k < 10 ? 1 : 0) + QStringLiteral("kB");
    }
    return QString::number(double(n) / 1048576.0, 'f', 1) + QStringLiteral("MB");
}

bool ComposerAttachment::isImage() const {
    return oneOf(extension.toLower(), {"png", "jpg", "jpeg", "gif", "webp", "bmp", "heic", "svg"});
}

bool ComposerAttachment::isSvg() const {
    return extension.toLower() == QLatin1String("svg");
}

// A label of spaces only counts as missing; a real label is returned untrimmed.
QString AgentToolCallSummary::displayLabel() const {
    return label.trimmed().isEmpty() ? name : label;
}

// The call id stays and the phase is replaced. The other texts change only when given, and a given
// empty string does overwrite.
AgentToolCallSummary AgentToolCallSummary::copyWith(const QString& newPhase,
                                                    const std::optional<QString>& newName,
                                                    const std::optional<QString>& newLabel,
                                                    const std::optional<QString>& newDetail) const {
    return AgentToolCallSummary{callId, newName.value_or(name), newLabel.value_or(label), newPhase,
                                newDetail.value_or(detail)};
}

QString AgentArtifact::extension() const {
    const QString fromName = extensionOfName(name);
    if (!fromName.isEmpty()) return fromName;
    // The path leaves out the query, and only its last segment is read: "/v1.2/report.PDF" gives
    // "pdf", while "/v1.2/report" gives nothing although a folder has a dot.
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid()) return QString();
    const QString path = parsed.path();
    if (path.isEmpty()) return QString();
    return extensionOfName(path.mid(path.lastIndexOf(u'/') + 1));
}

QString AgentArtifact::baseName() const {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot does not start an extension here: ".env" stays whole, "a.tar.gz" becomes
    // "a.tar".
    return dot <= 0 ? name : name.left(dot);
}

// One of the three signing parameters is enough, in whatever letter case the link uses.
bool AgentArtifact::isSignedUrl() const {
    const QString lower = url.toLower();
    return lower.contains(QLatin1String("x-amz-signature=")) ||
           lower.contains(QLatin1String("x-amz-expires=")) ||
           lower.contains(QLatin1String("x-amz-algorithm="));
}

// Differs from the attachment list: ico and tiff count here, heic does not.
bool AgentArtifact::isImage() const {
    return oneOf(extension(), {"png", "jpg", "jpeg", "webp", "gif", "svg", "ico", "bmp", "tiff"});
}
bool AgentArtifact::isVideo() const {
    return oneOf(extension(), {"mp4", "mov", "avi", "mkv", "webm"});
}
bool AgentArtifact::isAudio() const {
    return oneOf(extension(), {"mp3", "wav", "m4a", "flac", "aac", "ogg"});
}
bool AgentArtifact::isPdf() const {
    return extension() == QLatin1String("pdf");
}
bool AgentArtifact::isDoc() const {
    return oneOf(extension(), {"docx", "doc", "txt", "rtf", "md", "odt", "pages"});
}
bool AgentArtifact::isExcel() const {
    return oneOf(extension(), {"xlsx", "xls", "csv", "tsv", "ods"});
}
bool AgentArtifact::isPpt() const {
    return oneOf(extension(), {"pptx", "ppt", "key", "odp"});
}
bool AgentArtifact::isArchive() const {
    return oneOf(extension(), {"zip", "tar", "gz", "rar", "7z", "bz2"});
}
bool AgentArtifact::isCode() const {
    return oneOf(extension(),
                 {"html", "htm", "js", "ts", "dart", "py", "json", "xml", "yaml", "yml", "sql", "sh", "css"});
}

bool AgentWebSource::isAmazon() const {
    return hasAmazonHost(domain) || hasAmazonHost(url);
}

bool AgentShoppingOffer::isAmazon() const {
    return merchant.toLower().contains(QLatin1String("amazon")) || hasAmazonHost(domain) ||
           hasAmazonHost(productUrl);
}

// A non-blank label wins over the number. Otherwise 12.5 gives "$12.50" with an empty or "usd"
// currency and "EUR 12.50" with "EUR"; without a price the text is empty.
QString AgentShoppingOffer::formattedPrice() const {
    const QString label = priceLabel.trimmed();
    if (!label.isEmpty()) return label;
    if (!price) return QString();
    const QString prefix = currency.isEmpty() || currency.toUpper() == QLatin1String("USD")
                               ? QStringLiteral("$")
                               : currency + u' ';
    return prefix + QString::number(*price, 'f', 2);
}

// A present but empty optional text counts as no data.
bool AgentAdMetadata::isEmpty() const {
    return topKeywords.isEmpty() && brands.isEmpty() && (!promptKeywords || promptKeywords->isEmpty()) &&
           (!bestMatchedCategory || bestMatchedCategory->isEmpty());
}

}  // namespace tovik::rovivod_ai
