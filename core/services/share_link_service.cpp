/*
 * Sends text, links and images out of the application, with the share menu as the common fallback.
 * A network share builds the page's URL, tries the launcher and, if that fails, shares plain text.
 * An image is downloaded against a time limit, written to a private temporary folder and handed to
 * the sheet as a file; without its bytes the URL is shared instead. The download and the timer
 * meet in a small QObject defined here, which is why the moc output is included at the end.
 */
#include "core/services/share_link_service.h"

#include "platform/text/url_query.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include <QCoroSignal>

namespace tovik::core {

QString toString(ShareLinkTarget target) {
    switch (target) {
        case ShareLinkTarget::whatsApp:
            return QStringLiteral("ShareLinkTarget.whatsApp");
        case ShareLinkTarget::twitter:
            return QStringLiteral("ShareLinkTarget.twitter");
        case ShareLinkTarget::facebook:
            return QStringLiteral("ShareLinkTarget.facebook");
        case ShareLinkTarget::linkedIn:
            return QStringLiteral("ShareLinkTarget.linkedIn");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new target is left out.
    return {};
}

ShareLinkService::ShareLinkService(std::shared_ptr<IDownloadClient> client, std::shared_ptr<ShareSheet> sheet,
                                   std::shared_ptr<UrlLauncher> launcher)
    : _client(std::move(client)), _sheet(std::move(sheet)), _launcher(std::move(launcher)) {}

QCoro::Task<QString> ShareLinkService::shareText(QString text, std::optional<QRect> origin) {
    auto sharing = _sheet->share(ShareContent{text, {}, {}}, origin);
    const QString result = co_await sharing;
    co_return result;
}

namespace {
// The download's end, or the time-out's, whichever comes first.
class DownloadRace : public QObject {
    Q_OBJECT
  public:
    // Stays empty when the download failed or the time ran out; the waiter does not tell the two
    // apart.
    std::optional<QByteArray> bytes;
    bool finished = false;
    void finish(std::optional<QByteArray> b) {
        // The first caller wins. The loser still calls later, and its result is dropped so that
        // done() is emitted once.
        if (finished) return;
        finished = true;
        // Stored before the signal, because the waiting coroutine may resume inside the emit and
        // read it at once.
        bytes = std::move(b);
        Q_EMIT done();
    }
  Q_SIGNALS:
    void done();
};

// Takes its arguments by value, since it can go on running after shareImageFromUrl has given up on
// it and returned.
QCoro::Task<void> fetchInto(std::shared_ptr<IDownloadClient> client, QString url,
                            std::shared_ptr<DownloadRace> race) {
    std::optional<QByteArray> bytes;
    try {
        auto fetching = client->getRaw(url, false);
        const ApiDownload d = co_await fetching;
        if (d.statusCode == 200 && !d.bytes.isEmpty()) bytes = d.bytes;
    } catch (...) {
    }
    // Outside the try, so a bad status, an empty body and an exception all end the race at once
    // instead of leaving the waiter to the time-out.
    race->finish(std::move(bytes));
}
}  // namespace

QCoro::Task<QString> ShareLinkService::shareImageFromUrl(QString fileName,
                                                         std::function<QCoro::Task<void>()> beforeShare,
                                                         std::optional<QRect> origin, QString text,
                                                         QString url) {
    auto race = std::make_shared<DownloadRace>();
    // The lambda shares ownership of the race, which therefore lives until the timer fires even if
    // the download ended long before.
    QTimer::singleShot(imageTimeout, race.get(), [race] { race->finish(std::nullopt); });
    // Deliberately not awaited: a QCoro task starts running when it is called, and awaiting it
    // here would tie the wait to the download alone.
    fetchInto(_client, url, race);
    // The download may already have ended without suspending. Its signal is then past, and waiting
    // for it would never return.
    if (!race->finished) co_await qCoro(race.get(), &DownloadRace::done);
    const std::optional<QByteArray> bytes = race->bytes;
    // Runs after the download has ended either way and before the share menu is asked for; an
    // empty function is allowed.
    if (beforeShare) {
        auto before = beforeShare();
        co_await before;
    }
    if (!bytes) {
        auto sharing = shareText(url, origin);
        const QString result = co_await sharing;
        co_return result;
    }
    // `text` accompanies the image only; the fallback above shares the URL in its place.
    auto sharing = shareImageBytes(*bytes, fileName, origin, text);
    const QString result = co_await sharing;
    co_return result;
}

// Separators go first, then the leading dots: "../../etc/passwd" turns into ".._.._etc_passwd" and
// then "_.._etc_passwd". A name of dots alone, such as "..", ends up empty and becomes "image".
QString ShareLinkService::safeFileName(const QString& name) {
    QString out;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c == QChar(0x7F))
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);  // no "..", no hidden files
    if (out.isEmpty()) out = QStringLiteral("image");
    return out.left(200);
}

QCoro::Task<QString> ShareLinkService::shareImageBytes(QByteArray bytes, QString fileName,
                                                       std::optional<QRect> origin, QString text) {
    // One folder serves all later shares of this service. QTemporaryDir deletes it with its
    // contents when the service is destroyed, so the service must outlive whoever still reads a
    // shared file.
    if (!_shareDir || !_shareDir->isValid()) {
        _shareDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tovik-share-XXXXXX"));
        if (!_shareDir->isValid()) co_return QStringLiteral("unavailable");
        QFile::setPermissions(_shareDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString path = QDir(_shareDir->path()).filePath(safeFileName(fileName));
    if (!writeFileAtomically(path, bytes)) co_return QStringLiteral("unavailable");
    auto sharing = _sheet->share(ShareContent{text, {}, {path}}, origin);
    const QString result = co_await sharing;
    co_return result;
}

// The query is cut first, or the "2.5" in "b.PNG?size=2.5" would supply the extension. A URL with
// no known ending gets "jpg".
QString ShareLinkService::extractExtension(const QString& url) {
    const QString path = url.section(QLatin1Char('?'), 0, 0);
    const QString last = path.split(QLatin1Char('.')).constLast().toLower();
    static const QStringList known = {"jpg", "jpeg", "png", "webp", "gif", "mp4", "mov", "pdf"};
    return known.contains(last) ? last : QStringLiteral("jpg");
}

namespace {
QUrl build(const QString& base, const QList<std::pair<QString, QString>>& query) {
    // StrictMode repairs nothing, so the values must arrive percent-encoded from buildQuery.
    return QUrl(base + QLatin1Char('?') + text::buildQuery(query), QUrl::StrictMode);
}
}  // namespace

// isExternalUrlAllowed refuses this scheme, so a launcher that applies that check answers false
// and launch() shares the text through the menu.
QUrl ShareLinkService::whatsAppUri(const QString& text) {
    return build(QStringLiteral("whatsapp://send"), {{"text", text}});
}
QUrl ShareLinkService::twitterUri(const QString& message, const QString& link) {
    return build(QStringLiteral("https://twitter.com/intent/tweet"), {{"text", message}, {"url", link}});
}
QUrl ShareLinkService::facebookUri(const QString& link) {
    return build(QStringLiteral("https://www.facebook.com/sharer/sharer.php"), {{"u", link}});
}
QUrl ShareLinkService::linkedInUri(const QString& link) {
    return build(QStringLiteral("https://www.linkedin.com/sharing/share-offsite/"), {{"url", link}});
}

// A launcher that throws counts as one that answered false. The menu's own answer is dropped, so a
// dismissed fallback still completes normally, while an exception from the sheet reaches the
// caller.
QCoro::Task<void> ShareLinkService::launch(QUrl uri, QString fallback) {
    bool opened = false;
    try {
        opened = _launcher->openExternal(uri);
    } catch (...) {
        opened = false;
    }
    if (!opened) {
        auto sharing = shareText(fallback);
        co_await sharing;
    }
}

QCoro::Task<void> ShareLinkService::shareToWhatsApp(QString text) {
    auto t = launch(whatsAppUri(text), text);
    co_await t;
}
QCoro::Task<void> ShareLinkService::shareToTwitter(QString message, QString link) {
    // Only the link goes to the fallback; the message is used for the page alone.
    auto t = launch(twitterUri(message, link), link);
    co_await t;
}
QCoro::Task<void> ShareLinkService::shareToFacebook(QString link) {
    auto t = launch(facebookUri(link), link);
    co_await t;
}
QCoro::Task<void> ShareLinkService::shareToLinkedIn(QString link) {
    auto t = launch(linkedInUri(link), link);
    co_await t;
}

void ShareLinkService::copy(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace tovik::core

#include "share_link_service.moc"
