#pragma once
// The history records as the server writes them. Readers throw std::runtime_error on an answer
// that breaks their rules; the repository turns that into a failure.
#include "platform/json/json_fwd.h"

#include <QList>
#include <QString>

#include <utility>

namespace tovik::chat_history {

struct ChatItem {
    QString id;
    QString name;
    QString createdAt;
    QString updatedAt;
    qint64 messageCount = 0;
    QString firstMessage;
    qint64 lastUpdated = 0;

    static ChatItem fromJson(const Json& object);
    bool operator==(const ChatItem&) const = default;
};

}  // namespace tovik::chat_history

// Its members move as bytes, so a long list grows by reallocating instead of moving item by item.
Q_DECLARE_TYPEINFO(tovik::chat_history::ChatItem, Q_RELOCATABLE_TYPE);

namespace tovik::chat_history {

// Date labels with their conversations, in the order the labels were found.
using LabelledChats = QList<std::pair<QString, QList<ChatItem>>>;

struct NewUserHistoryResponse {
    LabelledChats response;
    QString status;

    static NewUserHistoryResponse fromJson(const Json& object);
};

// The recent history answer.
NewUserHistoryResponse parseHistoryResponse(const Json& object);
// The older history answer: grouped JSON, or the markup of the server's history menu, under
// "data", "response" or "mobile_menu".
NewUserHistoryResponse parseOlderHistoryResponse(const Json& object);
// The menu markup alone (escapes resolved, then parsed); exposed for the benchmark and tests.
LabelledChats parseOlderHistoryHtml(const QString& text);

}  // namespace tovik::chat_history
