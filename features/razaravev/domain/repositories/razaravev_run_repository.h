#pragma once
// The one gateway of a research thread to the runs of the main API: start, follow, stop, rate and
// download. Failures are RAzaravevRunFailure with the user-facing text; the client's exceptions
// pass through.
#include "core/network/api_types.h"
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "features/razaravev/domain/entities/razaravev_run_event.h"
#include "platform/async/stream.h"

#include <QCoroTask>

namespace tovik::razaravev {

class RAzaravevRunRepository {
  public:
    virtual ~RAzaravevRunRepository() = default;
    virtual QCoro::Task<RAzaravevRunStart> startRun(QString chatId, QString modelId, QString prompt) = 0;
    // Single-subscription; nothing happens until it is listened to. Ends when the server closes.
    virtual Stream<RAzaravevRunEvent> watchRun(core::RequestCancel cancel, QString runId, QString uid) = 0;
    virtual QCoro::Task<void> cancelRun(QString runId) = 0;
    virtual QCoro::Task<void> sendFeedback(QString chatId, QString type, int turnIndex) = 0;
    virtual QCoro::Task<RAzaravevArtefactFile> downloadArtefact(QString artefactId) = 0;
};

}  // namespace tovik::razaravev
