#include "features/answer/domain/guest_answer_session.h"

#include "platform/text/trim.h"

namespace tovik::answer {

QString GuestAnswerSession::ensure() {
    if (m_tempSessionId.isEmpty() && m_newSessionId) m_tempSessionId = m_newSessionId();
    return m_tempSessionId;
}

void GuestAnswerSession::rememberPrompt(const QString& text) {
    const QString t = text::trim(text);
    if (t.isEmpty()) return;
    m_lastPrompt = t;
    m_lastPromptChatId = m_chatId;
}

void GuestAnswerSession::rememberChat(const QString& chatId) {
    if (chatId.isEmpty() || chatId == QLatin1String("null")) return;
    m_chatId = chatId;
    if (!m_lastPrompt.isEmpty()) m_lastPromptChatId = chatId;
}

void GuestAnswerSession::dropLimitedPrompt() {
    if (!m_chatId.isEmpty() && m_chatId != m_promptStartChatId && !m_limitedChatIds.contains(m_chatId))
        m_limitedChatIds.append(m_chatId);
    m_chatId = m_promptStartChatId;
}

QString GuestAnswerSession::takeLastPrompt(const QString& chatId) {
    const QString id = text::trim(chatId);
    if (id.isEmpty() || id != text::trim(m_lastPromptChatId)) return QString();
    QString prompt = m_lastPrompt;
    m_lastPrompt.clear();
    m_lastPromptChatId.clear();
    return prompt;
}

void GuestAnswerSession::clearChat() {
    m_chatId.clear();
    m_promptStartChatId.clear();
}

QList<QString> GuestAnswerSession::takeLimitedChatIds() {
    QList<QString> ids = m_limitedChatIds;
    m_limitedChatIds.clear();
    return ids;
}

bool GuestAnswerSession::takeAnswerAfterLogin() {
    const bool v = m_answerAfterLogin;
    m_answerAfterLogin = false;
    return v;
}

}  // namespace tovik::answer
