#include "core/security/keychain.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>

namespace tovik::core {
namespace {

class SystemKeychain final : public IKeychain {
  public:
    explicit SystemKeychain(QString service) : _service(std::move(service)) {}

    QCoro::Task<KeychainResult> read(QString key) override {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(_service);
        job->setAutoDelete(false);
        job->setKey(key);
        auto result = co_await finish(job.get(), [&] { return job->textData(); });
        co_return result;
    }

    QCoro::Task<KeychainResult> write(QString key, QString value) override {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(_service);
        job->setAutoDelete(false);
        job->setKey(key);
        job->setTextData(value);
        auto result = co_await finish(job.get(), [] { return QString(); });
        co_return result;
    }

    QCoro::Task<KeychainResult> remove(QString key) override {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(_service);
        job->setAutoDelete(false);
        job->setKey(key);
        // A missing item is no failure: finish() answers ok, not found.
        auto result = co_await finish(job.get(), [] { return QString(); });
        co_return result;
    }

  private:
    template <typename ValueOf>
    static QCoro::Task<KeychainResult> finish(QKeychain::Job* job, ValueOf valueOf) {
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        KeychainResult r;
        if (job->error() == QKeychain::NoError) {
            r.found = true;
            r.value = valueOf();
        } else if (job->error() == QKeychain::EntryNotFound) {
            r.found = false;
        } else {
            r.ok = false;
            r.error = job->errorString();
        }
        co_return r;
    }

    QString _service;
};

}  // namespace

std::unique_ptr<IKeychain> makeSystemKeychain(const QString& service) {
    return std::make_unique<SystemKeychain>(service);
}

QCoro::Task<KeychainResult> InMemoryKeychain::read(QString key) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    const auto it = items.constFind(key);
    if (it == items.constEnd()) co_return KeychainResult{};
    co_return KeychainResult{true, true, *it, {}};
}

QCoro::Task<KeychainResult> InMemoryKeychain::write(QString key, QString value) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    items.insert(key, value);
    co_return KeychainResult{true, true, {}, {}};
}

QCoro::Task<KeychainResult> InMemoryKeychain::remove(QString key) {
    if (failing) co_return KeychainResult{false, false, {}, QStringLiteral("keychain not available")};
    items.remove(key);
    co_return KeychainResult{};
}

}  // namespace tovik::core
