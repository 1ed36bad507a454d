#pragma once
// What the answer engine uses of other features, as interfaces: the conversation history's chat
// deletion and the file download service. Their owners register implementations in the service
// locator; the engine works without them.
#include <QCoroTask>
#include <QString>

#include <optional>

namespace tovik::answer {

// Deletes one saved chat on the server; raises a Failure when the server does not confirm.
class DeleteChatHistory {
  public:
    virtual ~DeleteChatHistory() = default;
    virtual QCoro::Task<void> call(QString chatId) = 0;
};

// Downloads a path of the API base without authentication and saves it where the user chooses:
// the saved path, none when the user cancelled; raises on a failed download.
class FileDownloadService {
  public:
    virtual ~FileDownloadService() = default;
    virtual QCoro::Task<std::optional<QString>> downloadAndSave(QString extension, QString baseName,
                                                                QString relativePath) = 0;
};

}  // namespace tovik::answer
