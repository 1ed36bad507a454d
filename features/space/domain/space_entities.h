#pragma once
// The records every part of the spaces feature passes around: a space of the list, one space
// with its threads, and one answer thread. Values with equality over their fields.
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::space {

enum class SpaceThreadPromptKind { text, image, video };
enum class SpaceFilter { all, shared, private_ };

struct SpaceEntity {
    QString id;
    QString title;
    std::optional<QString> spaceId;  // public id; for a space made here: title, "-", milliseconds
    std::optional<QString> description;
    std::optional<QString> instructions;
    bool isPublic = false;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> ownerId;
    std::optional<QString> shareUserStatus;  // "pending" or "approved"

    // "Recently" without a time, else "12s ago", "3m ago", ... "2 years ago" before `now`.
    QString formattedTimeAgo(const QDateTime& now) const;
    bool operator==(const SpaceEntity&) const = default;
};

// What a thread's answer shows on its card: the plain-text excerpt and the kind.
struct SpaceThreadDigest {
    QString excerpt;
    SpaceThreadPromptKind kind = SpaceThreadPromptKind::text;
    bool operator==(const SpaceThreadDigest&) const = default;
};

struct SpaceThreadEntity {
    QString chatId;
    QString prompt;
    QString response;                 // HTML or plain text
    std::optional<qint64> timestamp;  // seconds or milliseconds since the epoch
    std::optional<QString> humanised;
    std::optional<QString> chatUserId;
    std::optional<QString> spaceName;
    bool isShared = false;
    // Computed once from prompt and response (which never change) and shared by copies; see
    // `withDigest`. Without it the getters compute on every call.
    std::shared_ptr<const SpaceThreadDigest> digest;

    // The same thread with its excerpt and kind computed (parses the response; keep it off the
    // UI thread for many threads).
    SpaceThreadEntity withDigest() const;
    QString cleanResponse() const;
    SpaceThreadPromptKind promptKind() const;
    // The server's own age text, else "Recently", "Just now", "5m ago", ... "2w ago".
    QString formattedTime(const QDateTime& now) const;

    bool operator==(const SpaceThreadEntity& o) const {
        return chatId == o.chatId && prompt == o.prompt && response == o.response &&
               timestamp == o.timestamp && humanised == o.humanised && chatUserId == o.chatUserId &&
               spaceName == o.spaceName && isShared == o.isShared;
    }
};

struct SpaceDetailEntity {
    QString id;
    QString title;
    std::optional<QString> spaceId;
    std::optional<QString> description;
    std::optional<QString> instructions;
    bool isPublic = false;
    bool isOwner = false;
    std::optional<QString> encryptedSpaceId;
    std::optional<QString> shareUserStatus;
    std::optional<QString> shareReqId;
    QList<QString> shareEmails;
    QList<SpaceThreadEntity> threads;
    QList<SpaceThreadEntity> sharedThreads;
    QList<QString> sharedChats;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> ownerId;

    bool isPendingInvitation() const;
    bool isContributorOrOwner() const;
    SpaceEntity toSpaceEntity() const;
    bool operator==(const SpaceDetailEntity&) const = default;
};

}  // namespace tovik::space
