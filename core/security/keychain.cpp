/*
 * Runs keychain operations as coroutines and folds every outcome into a KeychainResult, over
 * QtKeychain or an in-memory hash. Each system operation configures a job and passes it to
 * finish(), which starts it and waits for its end or the timeout. Failures come back as results
 * with ok false, not as exceptions from the job.
 */
#include "core/security/keychain.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>

namespace tovik::core {
namespace {

class SystemKeychain final : public IKeychain {
  public:
    SystemKeychain(QString service, std::chrono::milliseconds timeout)
        : _timeout(timeout), _service(std::move(service)) {}

    QCoro::Task<KeychainResult> read(QString key) override {
        std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::ReadPasswordJob>(_service);
        // The unique_ptr owns the job; with auto-delete left on, it would be deleted twice.
        job->setAutoDelete(false);
        job->setKey(key);
        // Awaited here so that job, which finish() and the lambda hold by reference, outlives
        // both.
        auto result = co_await finish(
            job, [&] { return static_cast<QKeychain::ReadPasswordJob*>(job.get())->textData(); });
        co_return result;
    }

    QCoro::Task<KeychainResult> write(QString key, QString value) override {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(_service);
        // The text must be set before the move, since the base Job pointer has no setter for it.
        write->setTextData(value);
        std::unique_ptr<QKeychain::Job> job = std::move(write);
        job->setAutoDelete(false);
        job->setKey(key);
        auto result = co_await finish(job, [] { return QString(); });
        co_return result;
    }

    QCoro::Task<KeychainResult> remove(QString key) override {
        std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::DeletePasswordJob>(_service);
        job->setAutoDelete(false);
        job->setKey(key);
        // A missing item is no failure: finish() answers ok, not found.
        auto result = co_await finish(job, [] { return QString(); });
        co_return result;
    }

  private:
    // Each job races a timer: a locked keyring may wait for a prompt nobody answers, and start-up
    // must not wait with it. A job that loses deletes itself whenever it ends.
    template <typename ValueOf>
    QCoro::Task<KeychainResult> finish(std::unique_ptr<QKeychain::Job>& job, ValueOf valueOf) {
        job->start();
        const auto ended = co_await qCoro(job.get(), &QKeychain::Job::finished, _timeout);
        KeychainResult r;
        if (!ended) {
            // Gives up ownership so the running job is not destroyed with the caller's frame. The
            // caller's pointer is null afterwards, so valueOf, which may read through it, must not
            // be called on this path.
            job.release()->setAutoDelete(true);
            r.ok = false;
            r.error = QStringLiteral("The keychain did not answer within %1 ms").arg(_timeout.count());
            co_return r;
        }
        if (job->error() == QKeychain::NoError) {
            // Set for any successful job, writes and removals included.
            r.found = true;
            // Called only after success, when a read job has its text.
            r.value = valueOf();
        } else if (job->error() == QKeychain::EntryNotFound) {
            // ok keeps its default of true, so callers must check found to tell a missing item
            // from an empty value.
            r.found = false;
        } else {
            r.ok = false;
            r.error = job->errorString();
        }
        co_return r;
    }

    std::chrono::milliseconds _timeout;
    QString _service;
};

}  // namespace

std::unique_ptr<IKeychain> makeSystemKeychain(const QString& service, std::chrono::milliseconds timeout) {
    return std::make_unique<SystemKeychain>(service, timeout);
}

QCoro::Task<KeychainResult> InMemoryKeychain::read(QString key) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    const auto it = items.constFind(key);
    // The default result means success with nothing found.
    if (it == items.constEnd()) co_return KeychainResult{};
    co_return KeychainResult{true, true, *it, {}};
}

QCoro::Task<KeychainResult> InMemoryKeychain::write(QString key, QString value) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    // Replaces a value already stored under the key.
    items.insert(key, value);
    co_return KeychainResult{true, true, {}, {}};
}

QCoro::Task<KeychainResult> InMemoryKeychain::remove(QString key) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    items.remove(key);
    // Answers not found whether or not the key existed.
    co_return KeychainResult{};
}

}  // namespace tovik::core
