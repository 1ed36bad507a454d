#pragma once
// The one in-memory record of a guest's answers for this run: the temporary session id, the chat
// the guest is in, the last guest prompt, the chats that only hit the guest limit, and whether the
// answer should reopen after sign-in. Never persisted.
#include <QList>
#include <QString>

#include <functional>

namespace tovik::answer {

class GuestAnswerSession {
  public:
    explicit GuestAnswerSession(std::function<QString()> newSessionId)
        : m_newSessionId(std::move(newSessionId)) {}

    QString ensure();
    void beginPrompt() { m_promptStartChatId = m_chatId; }
    void rememberPrompt(const QString& text);
    void rememberChat(const QString& chatId);
    void dropLimitedPrompt();
    QString takeLastPrompt(const QString& chatId);
    void clearChat();
    bool canAssign() const { return !m_chatId.isEmpty() && !m_tempSessionId.isEmpty(); }
    QList<QString> takeLimitedChatIds();
    void holdAnswerAfterLogin() { m_answerAfterLogin = true; }
    void clearAnswerAfterLogin() { m_answerAfterLogin = false; }
    bool takeAnswerAfterLogin();

    const QString& tempSessionId() const { return m_tempSessionId; }
    const QString& chatId() const { return m_chatId; }
    void setChatId(const QString& chatId) { m_chatId = chatId; }
    const QString& promptStartChatId() const { return m_promptStartChatId; }
    const QString& lastPrompt() const { return m_lastPrompt; }
    const QString& lastPromptChatId() const { return m_lastPromptChatId; }
    const QList<QString>& limitedChatIds() const { return m_limitedChatIds; }
    bool answerAfterLogin() const { return m_answerAfterLogin; }

  private:
    std::function<QString()> m_newSessionId;
    QString m_tempSessionId;
    QString m_chatId;
    QString m_promptStartChatId;
    QString m_lastPrompt;
    QString m_lastPromptChatId;
    QList<QString> m_limitedChatIds;
    bool m_answerAfterLogin = false;
};

}  // namespace tovik::answer
