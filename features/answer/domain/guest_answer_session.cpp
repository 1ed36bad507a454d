/*
 * Keeps a guest's session id, current chat, last question and limited chats in memory. A prompt is
 * remembered with the chat known at that moment and tied to the real chat once its id arrives, so
 * a later load of that chat can claim it. The take methods clear what they return, so a second
 * call finds nothing. When the followed sign-in stream yields false, forget drops the ids, the
 * last prompt and the limited chats.
 */
#include "features/answer/public/guest_answer_session.h"

#include "platform/text/trim.h"

#include <utility>

namespace tovik::answer {

// The id is made on first use and then kept until forget; without a generator it stays empty.
QString GuestAnswerSession::ensure() {
    if (_tempSessionId.isEmpty() && _newSessionId) _tempSessionId = _newSessionId();
    return _tempSessionId;
}

void GuestAnswerSession::rememberPrompt(const QString& text) {
    const QString t = text::trim(text);
    if (t.isEmpty()) return;
    _lastPrompt = t;
    _lastPromptChatId = _chatId;
}

void GuestAnswerSession::rememberChat(const QString& chatId) {
    // The text "null" is turned away like an empty id, so neither replaces a real chat.
    if (chatId.isEmpty() || chatId == QLatin1String("null")) return;
    _chatId = chatId;
    if (!_lastPrompt.isEmpty()) _lastPromptChatId = chatId;
}

void GuestAnswerSession::dropLimitedPrompt() {
    // Only a chat that differs from the one at the prompt's start is listed, and only once:
    // started in "a" and now in "b", the session lists "b" and returns to "a".
    if (!_chatId.isEmpty() && _chatId != _promptStartChatId && !_limitedChatIds.contains(_chatId))
        _limitedChatIds.append(_chatId);
    _chatId = _promptStartChatId;
}

QString GuestAnswerSession::takeLastPrompt(const QString& chatId) {
    const QString id = text::trim(chatId);
    // A mismatch leaves the prompt stored for the chat it belongs to.
    if (id.isEmpty() || id != text::trim(_lastPromptChatId)) return QString();
    QString prompt = _lastPrompt;
    _lastPrompt.clear();
    _lastPromptChatId.clear();
    return prompt;
}

// The last prompt stays, so takeLastPrompt can still match it after a new answer page has cleared
// the chat.
void GuestAnswerSession::clearChat() {
    _chatId.clear();
    _promptStartChatId.clear();
}

QList<QString> GuestAnswerSession::takeLimitedChatIds() {
    QList<QString> ids = _limitedChatIds;
    _limitedChatIds.clear();
    return ids;
}

QString GuestAnswerSession::takeDraft(const QString& chatId) {
    if (chatId.trimmed().isEmpty() || chatId.trimmed() != _draftChatId.trimmed()) return QString();
    QString draft = std::exchange(_draft, QString());
    _draftChatId.clear();
    return draft;
}

QString GuestAnswerSession::takeQuestionWithoutChat() {
    QString question;
    // A draft without a chat goes before the last prompt, yet both are cleared if they lack a
    // chat: draft "x" and prompt "y" return "x" and drop "y".
    if (text::trim(_draftChatId).isEmpty() && !text::trim(_draft).isEmpty()) question = _draft;
    else if (text::trim(_lastPromptChatId).isEmpty()) question = _lastPrompt;
    if (text::trim(_draftChatId).isEmpty()) _draft.clear();
    if (text::trim(_lastPromptChatId).isEmpty()) _lastPrompt.clear();
    return question;
}

void GuestAnswerSession::forget() {
    _tempSessionId.clear();
    clearChat();
    _lastPrompt.clear();
    _lastPromptChatId.clear();
    _limitedChatIds.clear();
    clearAnswerAfterLogin();
}

void GuestAnswerSession::followSession(Stream<bool> signedIn) {
    // The earlier subscription goes first, so only one stream is followed. The callback holds
    // this, so the session must stay alive while subscribed.
    _sessionEnds.cancel();
    _sessionEnds = signedIn.listen([this](bool in) {
        if (!in) forget();
    });
}

bool GuestAnswerSession::takeAnswerAfterLogin() {
    const bool v = _answerAfterLogin;
    _answerAfterLogin = false;
    return v;
}

}  // namespace tovik::answer
