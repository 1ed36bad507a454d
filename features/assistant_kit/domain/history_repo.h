#pragma once
// What every assistant's repository offers for its history, so that each interface declares only
// its own requests: the list of earlier results, and (for those that keep them by a number) their
// removal and the session's identity for the requests to come.
#include "features/assistant_kit/domain/assistant_identity.h"

#include <QCoroTask>
#include <QList>

namespace tovik::assistant_kit {

template <typename Item>
class HistorySource {
  public:
    virtual ~HistorySource() = default;
    virtual QCoro::Task<QList<Item>> fetchHistory() = 0;
};

template <typename Item>
class HistoryRepo : public HistorySource<Item> {
  public:
    virtual QCoro::Task<bool> deleteHistory(qint64 id) = 0;
    // The identity read from these providers at every later request.
    virtual void updateProviders(AssistantProviders providers) = 0;
};

}  // namespace tovik::assistant_kit
