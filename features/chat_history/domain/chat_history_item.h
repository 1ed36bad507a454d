#pragma once
// One saved conversation and a server date label with its conversations, in the server's order.
#include <QList>
#include <QString>

namespace tovik::chat_history {

struct ChatHistoryItem {
    QString id;
    QString name;
    QString firstMessage;
    qint64 messageCount = 0;
    qint64 lastUpdated = 0;  // seconds or milliseconds, as the server sends it

    // The title every screen shows: the first prompt, else the server's name.
    QString displayTitle() const;
    bool operator==(const ChatHistoryItem&) const = default;
};

struct ChatHistoryGroup {
    QString label;
    QList<ChatHistoryItem> items;
    bool operator==(const ChatHistoryGroup&) const = default;
};

using ChatHistoryGroups = QList<ChatHistoryGroup>;

}  // namespace tovik::chat_history
