/*
 * Hands out the bookmark signing key from a replacement source when one is set, else from the
 * keychain, else as random bytes held for this process. A nested event loop with a time-out makes
 * the asynchronous keychain jobs look synchronous; reading and writing each have their own
 * time-out. The keychain's result is kept in a static, while a replacement source is asked on
 * every call.
 */
#include "host/bookmark_key.h"

#include <qt6keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>
#include <mutex>

namespace tovik::host {

namespace {

constexpr auto kService = "Tovik";
constexpr auto kItem = "folder_bookmark_key";
constexpr int kKeychainTimeoutMs = 5000;

std::mutex& sourceLock() {
    static std::mutex lock;
    return lock;
}

std::function<QByteArray()>& source() {
    static std::function<QByteArray()> s;
    return s;
}

QByteArray randomKey() {
    QByteArray key(BookmarkKey::kBytes, Qt::Uninitialized);
    // fillRange() counts 32-bit words, here 8 for 32 bytes; kBytes must stay a multiple of 4 or
    // the last bytes would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), BookmarkKey::kBytes / 4);
    return key;
}

// Runs a keychain job to its end or to the time-out. A job that does not end in time is left to
// delete itself whenever it does.
bool runJob(QKeychain::Job* job, int timeoutMs) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The caller still reads the error and data of a finished job, so it must not delete itself;
    // after a true result the caller owns it.
    job->setAutoDelete(false);
    job->start();
    timer.start(timeoutMs);
    // A job that finished within start() called quit() before the loop ran; entering the loop then
    // would wait out the whole time-out.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The lambda writes to locals of this call, so a late finish must not reach it. After a
        // false result the caller may no longer touch the job.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return false;
    }
    return true;
}

}  // namespace

QByteArray BookmarkKey::fromKeychain(const QString& service, int timeoutMs) {
    auto* read = new QKeychain::ReadPasswordJob(service);
    read->setKey(QString::fromLatin1(kItem));
    if (!runJob(read, timeoutMs)) {
        qWarning() << "folder bookmark key: the keychain did not answer in time";
        return {};
    }
    // Ownership is taken only now: a job that timed out deletes itself, and an earlier smart
    // pointer would delete it twice.
    const std::unique_ptr<QKeychain::ReadPasswordJob> reading(read);
    if (read->error() == QKeychain::NoError) {
        const QByteArray key = QByteArray::fromBase64(read->textData().toLatin1());
        if (key.size() == kBytes) return key;
    } else if (read->error() != QKeychain::EntryNotFound) {
        // Other read errors stop here, since a key may exist that just cannot be read now; writing
        // a new one would void the bookmarks signed with it.
        qWarning() << "folder bookmark key: keychain read failed:" << read->errorString();
        return {};
    }
    // None yet (or not one of ours): a new key, usable only once the keychain holds it.
    const QByteArray key = randomKey();
    auto* write = new QKeychain::WritePasswordJob(service);
    write->setKey(QString::fromLatin1(kItem));
    write->setTextData(QString::fromLatin1(key.toBase64()));
    if (!runJob(write, timeoutMs)) {
        qWarning() << "folder bookmark key: the keychain did not answer in time";
        return {};
    }
    const std::unique_ptr<QKeychain::WritePasswordJob> writing(write);
    if (write->error() != QKeychain::NoError) {
        qWarning() << "folder bookmark key: keychain write failed:" << write->errorString();
        return {};
    }
    return key;
}

QByteArray BookmarkKey::current() {
    {
        const std::lock_guard<std::mutex> hold(sourceLock());
        // The source runs with the lock held, so it must not call current() or setSource() itself:
        // the mutex is not recursive.
        if (source()) return source()();
    }
    // Initialized once, with other threads waiting for it. The fallback key sticks too: the
    // keychain is not asked again in this run.
    static const QByteArray key = [] {
        QByteArray k = fromKeychain(QString::fromLatin1(kService), kKeychainTimeoutMs);
        if (k.isEmpty()) {
            qWarning() << "folder bookmark key: using a key of this run only";
            k = randomKey();
        }
        return k;
    }();
    return key;
}

void BookmarkKey::setSource(std::function<QByteArray()> s) {
    const std::lock_guard<std::mutex> hold(sourceLock());
    source() = std::move(s);
}

}  // namespace tovik::host
