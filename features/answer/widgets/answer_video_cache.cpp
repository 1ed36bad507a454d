#include "features/answer/public/answer_video_cache.h"

#include "core/network/download_client.h"
#include "core/storage/new_file_writer.h"
#include "core/user/user_provider.h"
#include "platform/locator/service_locator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <stdexcept>

namespace tovik::answer {
namespace {

// Links already copied in this run, and the copies' names.
QHash<QString, QString>& copies() {
    static QHash<QString, QString> map;
    return map;
}

// One more at each clearAll: a copy begun before it is not kept.
int& generation() {
    static int g = 0;
    return g;
}

// One worker, so that emptying the folder at the first copy and every write happen in order.
QThreadPool& cachePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// The copy's name: the link's digest, and the link's own extension when it is a short word
// (a hint for the demuxer, which reads the content in any case).
QString copyName(const QUrl& link) {
    const QByteArray digest =
        QCryptographicHash::hash(link.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    QString suffix = QFileInfo(link.path()).suffix().toLower();
    bool word = !suffix.isEmpty() && suffix.size() <= 5;
    for (QChar c : suffix) word = word && ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
    return QString::fromLatin1(digest.left(32)) + u'.' + (word ? suffix : QStringLiteral("bin"));
}

// When this process began: copies older than that belong to earlier runs.
const QDateTime kRunStart = QDateTime::currentDateTimeUtc();

// Runs on the cache's worker, once per run and folder, whoever asks first.
int removeEarlierCopies(const QString& dirPath) {
    static QSet<QString> done;
    if (done.contains(dirPath)) return 0;
    done.insert(dirPath);
    QDir dir(dirPath);
    if (!dir.exists()) return 0;
    int removed = 0;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (f.lastModified().toUTC() >= kRunStart) continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
        else
            qDebug().noquote() << QStringLiteral("Video cache clear error: cannot remove ") + f.fileName();
    }
    return removed;
}

// Runs on the cache's worker: every copy of the folder goes.
int removeAllCopies(const QString& dirPath) {
    int removed = 0;
    for (const QFileInfo& f : QDir(dirPath).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
        else
            qDebug().noquote() << QStringLiteral("Video cache clear error: cannot remove ") + f.fileName();
    }
    return removed;
}

// The copies leave with the signed-in session, followed from the first copy of the run on.
void followSessionEnds() {
    static StreamSubscription ends =
        core::UserProvider::sessionEndStream().listen([](std::monostate) { AnswerVideoCache::clearAll(); });
}

// Runs on the cache's worker: writes the copy (0600, in a 0700 folder), after the earlier runs'
// copies are gone. The copy takes its name only once every byte is written: a cut copy would be
// played, and kept for the link, for the rest of the run.
bool writeCopy(const QString& dirPath, const QString& name, const QByteArray& bytes) {
    removeEarlierCopies(dirPath);
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) return false;
    QFile::setPermissions(dirPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return core::writeFileAtomically(dir.filePath(name), bytes, nullptr,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

QString& AnswerVideoCache::folder() {
    static QString path =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/videos");
    return path;
}

QCoro::Task<QByteArray> AnswerVideoCache::download(std::shared_ptr<core::IDownloadClient> client, QUrl link) {
    // Never with the login headers: the video may sit on another host.
    QCoro::Task<core::ApiDownload> fetching =
        client->getRawUpTo(link.toString(QUrl::FullyEncoded), false, kMaxBytes);
    const core::ApiDownload d = co_await fetching;
    if (d.statusCode < 200 || d.statusCode > 299)
        throw std::runtime_error("video download: status " + std::to_string(d.statusCode));
    if (d.bytes.isEmpty()) throw std::runtime_error("video download: empty body");
    co_return d.bytes;
}

QFuture<int> AnswerVideoCache::clearEarlierRuns() {
    return QtConcurrent::run(&cachePool(), [dirPath = folder()] { return removeEarlierCopies(dirPath); });
}

QFuture<int> AnswerVideoCache::clearAll() {
    ++generation();
    copies().clear();
    return QtConcurrent::run(&cachePool(), [dirPath = folder()] { return removeAllCopies(dirPath); });
}

AnswerVideoCache::Fetch& AnswerVideoCache::fetch() {
    static Fetch f = [](QUrl link) {
        return download(locator().get<core::IDownloadClient>(), std::move(link));
    };
    return f;
}

QCoro::Task<QUrl> AnswerVideoCache::localCopy(QUrl link) {
    const QString scheme = link.scheme().toLower();
    if (scheme == u"file") co_return link;
    if (scheme != u"http" && scheme != u"https") throw std::invalid_argument("video: not a web link");
    const QString key = link.toString(QUrl::FullyEncoded);
    const QString dirPath = folder();
    if (const auto it = copies().constFind(key); it != copies().constEnd() && QFileInfo::exists(*it))
        co_return QUrl::fromLocalFile(*it);
    followSessionEnds();
    const int begun = generation();
    QCoro::Task<QByteArray> fetching = fetch()(link);
    const QByteArray bytes = co_await fetching;
    const QString name = copyName(link);
    // Named before the await.
    QFuture<bool> writing =
        QtConcurrent::run(&cachePool(), [dirPath, name, bytes] { return writeCopy(dirPath, name, bytes); });
    const bool written = co_await writing;
    if (!written) throw std::runtime_error("video: the copy could not be written");
    const QString path = QDir(dirPath).filePath(name);
    if (generation() != begun) {
        // The session that asked ended while it was fetched.
        (void)QtConcurrent::run(&cachePool(), [path] { QFile::remove(path); });
        throw std::runtime_error("video: the session ended");
    }
    copies().insert(key, path);
    co_return QUrl::fromLocalFile(path);
}

}  // namespace tovik::answer
