/*
 * Answers the directory's calls from lists in memory. Each call first passes through step(), which
 * records its key and waits while a gate is held for that key; failures and answers are read after
 * that, so a test can still change them while a call waits. A gate must be set before the call it
 * is to hold, and its key must match the recorded one exactly.
 */
#pragma once
// A directory repository whose answers the test sets: calls recorded as "name:arguments", a gate
// holds a call until opened, a failure makes getDeals throw.
#include "features/deals/domain/deals_repo.h"
#include "platform/async/completer.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tovik::deals::fakes {

inline DealEntity deal(const QString& name, const QString& category) {
    return DealEntity{.id = name, .name = name, .cashback = "5%", .category = category,
                      .redirectLink = "https://s.example.com/?r={tovik-shopperid}", .imageUrl = {},
                      .subtitle = category};
}

inline QStringList names(const QList<DealEntity>& deals) {
    QStringList out;
    for (const auto& d : deals) out << d.name;
    return out;
}

class FakeDealsRepo final : public DealsRepo {
  public:
    QStringList calls;
    QHash<QString, QString> failures;
    QHash<QString, std::shared_ptr<Completer<Nothing>>> gates;
    QList<DealEntity> directory{deal("Apple Store", "Electronics"), deal("Acme Boots", "Fashion"),
                                deal("Bolt Bikes", "Sports"), deal("7 Seas", "Travel"), deal("", "Fashion")};
    QHash<QString, QList<DealEntity>> byLetter;
    QHash<QString, QList<DealEntity>> searches;

    void hold(const QString& key) { gates.insert(key, std::make_shared<Completer<Nothing>>()); }
    void open(const QString& key) {
        // take() removes the gate, so later calls with this key pass at once; a key without a gate
        // is ignored.
        if (auto g = gates.take(key)) g->complete(Nothing{});
    }

    QCoro::Task<QList<DealEntity>> getDeals(std::optional<QString> alphabet, std::optional<QString> category) override {
        const QString key = QStringLiteral("deals:") + alphabet.value_or("") + u'|' + category.value_or("");
        co_await step(key);
        if (failures.contains(key)) throw DealsFailure(failures.value(key));
        // A letter without an entry gives an empty list, as a server that finds nothing would. The
        // category shows in the key but does not filter the answer.
        co_return alphabet ? byLetter.value(*alphabet) : QList<DealEntity>(directory);
    }
    QCoro::Task<QStringList> getCategories() override {
        co_await step("categories");
        co_return QStringList{kAllCategories, "Electronics", "Fashion", "Sports", "Travel"};
    }
    QCoro::Task<QList<DealEntity>> searchDeals(QString category, QString query) override {
        co_await step(QStringLiteral("search:") + category + u'|' + query);
        co_return searches.value(query);
    }
    QCoro::Task<void> recordExitClick(QString merchant, QString url) override {
        co_await step(QStringLiteral("exit:") + merchant + u'|' + url);
    }

  private:
    QCoro::Task<void> step(const QString& key) {
        calls.append(key);
        // The local copy of the pointer keeps the completer alive after open() has taken it out of
        // the hash.
        if (const auto gate = gates.value(key)) co_await gate->future();
    }
};

}  // namespace tovik::deals::fakes
