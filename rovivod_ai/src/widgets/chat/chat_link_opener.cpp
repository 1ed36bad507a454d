/*
 * Carries a tapped chat link to a save dialog, to the page opener or to the desktop's own handler.
 * openMessageLink first looks for an artifact that matches the link, and only without one lets
 * classifyChatLink choose the route. The artifact and download routes share saveChatFile and
 * fetchAndSave, whose FetchKind says whether the tap is finished or the address turned out to be a
 * web page for the browser route. The replaceable functions in chatLinkHandlers supply the page
 * opener, the confirmation and the Downloads folder. The context widget may die during a wait, so
 * it travels as a QPointer and is tested again afterwards.
 */
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"

#include "core/network/download_client.h"
#include "core/services/file_download_service.h"
#include "platform/locator/service_locator.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// Only webPage sends the tap on to the browser, and only failed makes saveChatFile show the
// download error. handled ends the tap silently there: the missing services were already reported,
// or the context widget is gone.
enum class FetchKind { webPage, saved, cancelled, failed, handled };

QUrl webUrl(const QString& link) {
    QUrl u(text::trim(link));
    if (u.scheme().isEmpty()) u = QUrl(u"https://"_s + text::trim(link));  // a bare domain
    return u;
}

// A proposed name that no file in the Downloads folder has, so that accepting the dialog as it
// stands never replaces an earlier download.
QString freeBaseName(const ChatFileName& name) {
    using core::FileDownloadService;
    // The extension is normalized first because the base name is cleaned against it and both form
    // the path tested below.
    const QString ext = FileDownloadService::normalizeExtension(name.extension);
    const QString base = FileDownloadService::sanitizeBaseName(name.baseName, ext);
    const QString folder = chatLinkHandlers().downloadsFolder();
    if (folder.isEmpty()) return base;
    // completeBaseName cuts only the last suffix, so report.v2.pdf proposes report.v2; saveBytes
    // gets the extension separately.
    return QFileInfo(FileDownloadService::uniquePath(folder, base + u'.' + ext)).completeBaseName();
}

bool confirmed(QWidget* context, const QString& label, const QUrl& destination) {
    if (!linkLabelHidesDestination(label, destination.toString())) return true;
    return chatLinkHandlers().confirmDestination(context, destination);
}

// The arguments are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first co_await.
QCoro::Task<FetchKind> fetchAndSave(QPointer<QWidget> context, QUrl url, bool allowHtml,
                                    QString preferredName) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<core::FileDownloadService>() || !l.isRegistered<core::IDownloadClient>()) {
        if (context) ui::TovikSnackBar::showError(context, u"Could not open the save dialog."_s);
        co_return FetchKind::handled;
    }
    if (!context) co_return FetchKind::failed;
    auto* dialog = new QDialog(context->window(), Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setModal(true);
    auto* row = new QHBoxLayout(dialog);
    auto* spinner = new ui::TovikSpinner(9, std::nullopt, dialog);
    spinner->setFixedSize(18, 18);
    row->addWidget(spinner);
    row->setSpacing(12);
    row->addWidget(new QLabel(u"Preparing download"_s, dialog));
    // show() returns at once, unlike exec(), so the request can start while the modal dialog keeps
    // input from the window.
    dialog->show();
    // The dialog is a child of the window and can be destroyed with it during the download; the
    // QPointer then turns null and deleteLater is skipped.
    QPointer<QDialog> progress(dialog);
    core::ApiDownload download;
    bool fetched = false;
    try {
        // Reading stops as soon as the body passes the cap (declared or not).
        download =
            co_await l.get<core::IDownloadClient>()->getRawUpTo(url.toString(), false, kChatDownloadMaxBytes);
        fetched = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[openChatLink] file fetch failed: "_s + QString::fromUtf8(e.what()) +
                                  u"\n(no stack)"_s;
    }
    // Stands ahead of every later co_return, so that no outcome leaves the modal dialog over the
    // window.
    if (progress) progress->deleteLater();
    if (!fetched) co_return FetchKind::failed;
    // Parameters are cut off before the comparison: "Text/HTML; charset=UTF-8" becomes
    // "text/html".
    const QString mime = download.contentType.section(u';', 0, 0).trimmed().toLower();
    // Tested before the status, so an HTML answer with status 404 also counts as a web page when
    // allowHtml is false.
    if (!allowHtml && (mime == u"text/html"_s || mime == u"application/xhtml+xml"_s))
        co_return FetchKind::webPage;
    if (download.statusCode < 200 || download.statusCode > 299) {
        qDebug().noquote() << u"[openChatLink] file fetch failed: HTTP "_s +
                                  QString::number(download.statusCode);
        co_return FetchKind::failed;
    }
    if (download.bytes.isEmpty()) co_return FetchKind::failed;
    if (!context) co_return FetchKind::handled;
    const ChatFileName name = chatFileNameParts(url, preferredName);
    try {
        const auto path = co_await l.get<core::FileDownloadService>()->saveBytes(
            download.bytes, name.extension, freeBaseName(name));
        // No path or an empty one means that nothing was saved by choice, so no message follows.
        if (!path || path->isEmpty()) co_return FetchKind::cancelled;
        if (context)
            ui::TovikSnackBar::showSuccess(context,
                                           u"Downloaded "_s + name.baseName + u"."_s + name.extension);
        co_return FetchKind::saved;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[openChatLink] save dialog failed: "_s + QString::fromUtf8(e.what());
        co_return FetchKind::failed;
    }
}

// True when the link was dealt with (saved, cancelled, failed with its message).
QCoro::Task<bool> saveChatFile(QPointer<QWidget> context, QUrl url, bool allowHtml, QString preferredName) {
    const FetchKind kind = co_await fetchAndSave(context, url, allowHtml, preferredName);
    if (kind == FetchKind::webPage) co_return false;
    if (kind == FetchKind::failed && context)
        ui::TovikSnackBar::showError(context, u"Could not download this file."_s);
    co_return true;
}

}  // namespace

ChatLinkHandlers& chatLinkHandlers() {
    // Built on first use and shared by the whole process: a handler replaced through the returned
    // reference serves all later links.
    static ChatLinkHandlers handlers{
        [](const QUrl& url) { QDesktopServices::openUrl(url); },
        [](QWidget* context, const QUrl& destination) {
            return QMessageBox::question(context, u"Open link"_s,
                                         u"This link leads to:\n"_s + destination.toDisplayString() +
                                             u"\n\nOpen it?"_s) == QMessageBox::Yes;
        },
        [] { return core::FileDownloadService::defaultDownloadsFolder(); },
    };
    return handlers;
}

QCoro::Task<void> openMessageLink(QPointer<QWidget> context, QString link, QString label,
                                  QList<AgentArtifact> artifacts) {
    if (const auto artifact = artifactForChatLink(artifacts, link)) {
        const QUrl url(text::trim(artifact->url));
        // An artifact is always saved, even an HTML page, and only from a web address.
        if (url.isValid() && mayOpenExternally(url) && url.scheme() != u"mailto"_s)
            co_await saveChatFile(context, url, true, artifact->name);
        // A matched artifact ends the tap here even when its address was refused; it never falls
        // back to the browser route.
        co_return;
    }
    switch (classifyChatLink(link)) {
        case ChatLinkAction::download: {
            const QUrl url = webUrl(link);
            // False means that the address served HTML. The tap then falls through to the browser
            // case, where the label check still applies.
            if (co_await saveChatFile(context, url, false, QString())) co_return;
            if (!context) co_return;
            [[fallthrough]];
        }
        case ChatLinkAction::inAppBrowser: {
            const QUrl url = webUrl(link);
            if (context && confirmed(context, label, url)) chatLinkHandlers().openWebPage(url);
            co_return;
        }
        case ChatLinkAction::external: {
            const QUrl url(text::trim(link));
            if (context && confirmed(context, label, url)) QDesktopServices::openUrl(url);
            co_return;
        }
        case ChatLinkAction::none:
            co_return;
    }
}

void openChatLink(QWidget* context, const QString& address) {
    // The empty artifact list leaves the route to classifyChatLink alone. The task is not awaited,
    // so this returns while a download may still be running.
    openMessageLink(context, address, address, {});
}

}  // namespace tovik::rovivod_ai::chat
