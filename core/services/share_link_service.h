#pragma once

#include "core/network/download_client.h"
#include "core/services/platform_share.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tovik::core {

enum class ShareLinkTarget { whatsApp, twitter, facebook, linkedIn };
QString toString(ShareLinkTarget target);  // "ShareLinkTarget.whatsApp"

// Hands text, images and links to the share menu, the clipboard or a network's share page.
class ShareLinkService {
  public:
    ShareLinkService(std::shared_ptr<IDownloadClient> client, std::shared_ptr<ShareSheet> sheet,
                     std::shared_ptr<UrlLauncher> launcher);
    virtual ~ShareLinkService() = default;

    virtual QCoro::Task<QString> shareText(QString text, std::optional<QRect> origin = std::nullopt);
    // Shares the image as a file, or its URL as text when it cannot be downloaded (15 s at most).
    virtual QCoro::Task<QString> shareImageFromUrl(QString fileName,
                                                   std::function<QCoro::Task<void>()> beforeShare,
                                                   std::optional<QRect> origin, QString text, QString url);
    // Writes the bytes under a sanitised name inside this service's private temporary folder.
    virtual QCoro::Task<QString> shareImageBytes(QByteArray bytes, QString fileName,
                                                 std::optional<QRect> origin, QString text);
    static QString extractExtension(const QString& url);
    // A name that stays inside its folder: no separators, no dot-only names, "image" when empty.
    static QString safeFileName(const QString& name);

    virtual QCoro::Task<void> shareToWhatsApp(QString text);
    virtual QCoro::Task<void> shareToTwitter(QString message, QString link);
    virtual QCoro::Task<void> shareToFacebook(QString link);
    virtual QCoro::Task<void> shareToLinkedIn(QString link);
    virtual void copy(const QString& text);

    static QUrl whatsAppUri(const QString& text);
    static QUrl twitterUri(const QString& message, const QString& link);
    static QUrl facebookUri(const QString& link);
    static QUrl linkedInUri(const QString& link);

    std::chrono::milliseconds imageTimeout{15000};

  private:
    QCoro::Task<void> launch(QUrl uri, QString fallback);

    std::shared_ptr<IDownloadClient> _client;
    std::shared_ptr<ShareSheet> _sheet;
    std::shared_ptr<UrlLauncher> _launcher;
    std::unique_ptr<QTemporaryDir> _shareDir;  // made on first use, private to this user (0700)
};

}  // namespace tovik::core
