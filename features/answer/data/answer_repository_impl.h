#pragma once
// The answer repository: writes each request (the event stream of GET "search", or the multipart
// POST "app/search" for attachments and the image tools), turns replies into answer events and
// every error into a failure. Also the saved-chat reload, the guest hand-over and the answer
// services, whose errors are logged and never reach the caller.
#include "features/answer/data/answer_remote_data_source.h"
#include "features/answer/domain/answer_repository.h"

namespace tovik::core {
class FileDownloadService;
}

namespace tovik::answer {

// Who asks, read at the moment of each request.
struct AnswerIdentity {
    std::function<std::optional<QString>()> uid;
    std::function<bool()> signedIn;
    std::function<QString()> accountFlag;  // the "sub" value, sent scrambled
    std::function<std::optional<QString>()> address;
    std::function<QString(const QString&)> scramble;
    QString siteDomain;  // completes the fallback refusal text
};

class AnswerRepositoryImpl final : public AnswerRepository {
  public:
    AnswerRepositoryImpl(std::shared_ptr<AnswerRemoteDataSource> remote, AnswerIdentity identity,
                         std::shared_ptr<core::FileDownloadService> downloads = nullptr);

    Stream<AnswerStreamEvent> streamAnswer(AnswerRequest request, core::RequestCancel cancel) override;
    QString newSessionId() override;
    QCoro::Task<AnswerChatThread> fetchChatById(QString chatId, std::optional<QString> spaceId) override;
    QCoro::Task<std::optional<QString>> assignGuestChat(QString sessionChatId,
                                                        QString tempSessionId) override;
    QCoro::Task<bool> submitFeedback(QString answer, QString chatId, QString feedbackType, QString prompt,
                                     int turnIndex) override;
    QCoro::Task<std::optional<bool>> downloadAnswer(QString answer, QString format, QString prompt) override;
    QCoro::Task<void> trackAdvertisers(QString chatId, QString answer, QString prompt,
                                       int turnIndex) override;

    // The query of GET "search" and the fields of the upload, as sent.
    QVariantMap searchQuery(const AnswerRequest& request) const;
    core::FormFields uploadFields(const AnswerRequest& request) const;

    // The events of an upload reply (a JSON object); throws ServerFailure for an error reply.
    static QList<AnswerStreamEvent> replyEvents(const Json& reply);
    // The readable text of an HTML error page.
    static QString stripErrorHtml(const QString& text);
    // The failure an error of any operation becomes.
    static std::exception_ptr failureOf(std::exception_ptr error);
    // The plain text a PDF document is made from.
    static QString pdfText(const QString& html);

  private:
    Stream<AnswerStreamEvent> eventStreamRoad(AnswerRequest request, core::RequestCancel cancel);
    Stream<AnswerStreamEvent> uploadRoad(AnswerRequest request, core::RequestCancel cancel);
    bool savesChat(const AnswerRequest& request) const;
    QString scrambledKey() const;
    QString scrambledAuth() const;

    std::shared_ptr<AnswerRemoteDataSource> _remote;
    AnswerIdentity _identity;
    std::shared_ptr<core::FileDownloadService> _downloads;
};

// The message of every failure that has no better one.
inline const QString kCantGenerate = QStringLiteral("Can't generate an answer. Please try again.");

}  // namespace tovik::answer
