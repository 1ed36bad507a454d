#pragma once
// The one in-memory record of a guest's answers for this run: the temporary session id, the chat
// the guest is in, the last guest prompt, the chats that only hit the guest limit, and whether the
// answer should reopen after sign-in. Never persisted; forgotten whole when a session ends.
#include "platform/async/stream.h"

#include <QList>
#include <QString>

#include <functional>

namespace tovik::answer {

class GuestAnswerSession {
  public:
    explicit GuestAnswerSession(std::function<QString()> newSessionId)
        : _newSessionId(std::move(newSessionId)) {}
    GuestAnswerSession(const GuestAnswerSession&) = delete;
    GuestAnswerSession& operator=(const GuestAnswerSession&) = delete;
    ~GuestAnswerSession() { _sessionEnds.cancel(); }

    QString ensure();
    void beginPrompt() { _promptStartChatId = _chatId; }
    void rememberPrompt(const QString& text);
    void rememberChat(const QString& chatId);
    void dropLimitedPrompt();
    QString takeLastPrompt(const QString& chatId);
    void clearChat();
    bool canAssign() const { return !_chatId.isEmpty() && !_tempSessionId.isEmpty(); }
    QList<QString> takeLimitedChatIds();
    void holdAnswerAfterLogin() { _answerAfterLogin = true; }
    void clearAnswerAfterLogin() {
        _answerAfterLogin = false;
        _draft.clear();
        _draftChatId.clear();
    }
    bool takeAnswerAfterLogin();
    // What the guest had typed and not sent when sent to sign in, for the page that reopens their
    // chat after it: the page they left goes with the sign-in.
    void holdDraft(const QString& chatId, const QString& text) {
        _draftChatId = chatId;
        _draft = text;
    }
    QString takeDraft(const QString& chatId);
    // A guest whose first question got no chat (it failed, was stopped or met the limit) has no
    // answer to come back to after the sign-in: what they typed since, else that question.
    QString takeQuestionWithoutChat();

    // Everything of the guest before, the temporary session id included: a sign-out ends the
    // person's run here, and the next guest or account must neither be handed that chat nor go on
    // in that session.
    void forget();
    // Forgets whenever `signedIn` reports a sign-out.
    void followSession(Stream<bool> signedIn);

    const QString& tempSessionId() const { return _tempSessionId; }
    const QString& chatId() const { return _chatId; }
    void setChatId(const QString& chatId) { _chatId = chatId; }
    const QString& promptStartChatId() const { return _promptStartChatId; }
    const QString& lastPrompt() const { return _lastPrompt; }
    const QString& lastPromptChatId() const { return _lastPromptChatId; }
    const QList<QString>& limitedChatIds() const { return _limitedChatIds; }
    bool answerAfterLogin() const { return _answerAfterLogin; }

  private:
    std::function<QString()> _newSessionId;
    QString _tempSessionId;
    QString _chatId;
    QString _promptStartChatId;
    QString _lastPrompt;
    QString _lastPromptChatId;
    QList<QString> _limitedChatIds;
    bool _answerAfterLogin = false;
    QString _draft;
    QString _draftChatId;
    StreamSubscription _sessionEnds;
};

}  // namespace tovik::answer
