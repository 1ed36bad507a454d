// How a link in the chat is classified: a web page for the in-app browser, a file to download and
// save, an address handed to the system, or nothing. The decisions are QtCore only; the views
// carry them out.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::rovivod_ai::chat {

enum class ChatLinkAction {
    none,          // empty, unparsable, a bare word, or a scheme we never hand on
    inAppBrowser,  // http(s) or a bare domain
    download,      // http(s) that points at a file
    external,      // mailto (the only other scheme handed to the system)
};

ChatLinkAction classifyChatLink(const QString& link);
bool isDownloadableChatLink(const QString& link);
// Only http, https and mailto reach the system's URL launcher; "myapp" and every other scheme from
// content never does.
bool mayOpenExternally(const QUrl& url);

struct ChatFileName {
    QString extension;
    QString baseName;
    bool operator==(const ChatFileName&) const = default;
};
ChatFileName chatFileNameParts(const QUrl& url, const QString& preferredName = QString());

std::optional<AgentArtifact> artifactForChatLink(const QList<AgentArtifact>& artifacts, const QString& link);
std::optional<QString> webUrlInText(const QString& text);
QString agentFileIconAsset(const QString& extension, const QString& fileName);

// A link whose visible label is not its destination shows the destination before it opens, so a
// reply cannot dress one address up as another.
bool linkLabelHidesDestination(const QString& label, const QString& destination);

constexpr qint64 kChatDownloadMaxBytes = 41'943'040;
constexpr int kChatDownloadConnectTimeoutMs = 45'000;

}  // namespace tovik::rovivod_ai::chat
