// Carries out a tap on a link in a reply: an artifact of the reply is saved as a file; a link to a
// file is fetched (without application headers, at most 40 MiB) and offered in the save dialog; a
// web page opens in the browser; mailto goes to the mail application. Nothing else leaves the app,
// and a link whose label hides its destination shows the destination first.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai::chat {

struct ChatLinkHandlers {
    // Opens a web page; by default the system browser (the in-app browser takes this over).
    std::function<void(const QUrl&)> openWebPage;
    // Asks whether to open `destination`; by default a question dialog.
    std::function<bool(QWidget* context, const QUrl& destination)> confirmDestination;
    // Where the save dialog opens; the name it proposes is one no file there has yet.
    std::function<QString()> downloadsFolder;
};
ChatLinkHandlers& chatLinkHandlers();

QCoro::Task<void> openMessageLink(QPointer<QWidget> context, QString link, QString label,
                                  QList<AgentArtifact> artifacts);
// A link a card opens by itself (a source, an offer, a step's address): the same rules, with the
// address as its own label.
void openChatLink(QWidget* context, const QString& address);

}  // namespace tovik::rovivod_ai::chat
