#pragma once

#include "core/services/platform_share.h"

namespace tovik::core {

// Sharing on a Linux desktop: a menu at the origin with Copy (the text, or the files' paths),
// E-mail (xdg-email with the text as body and the files attached) and, for files, Save.
class DesktopShareSheet final : public ShareSheet {
  public:
    QCoro::Task<QString> share(ShareContent content, std::optional<QRect> origin) override;
};

// QDesktopServices (xdg-open underneath), for http, https and mailto links only (external_url.h).
class DesktopUrlLauncher final : public UrlLauncher {
  public:
    bool openExternal(const QUrl& url) override;
};

// QFileDialog, through the desktop portal where one runs.
class DesktopSaveFileDialog final : public SaveFileDialog {
  public:
    QCoro::Task<std::optional<QString>> save(QString title, QString suggestedName, QString suffix,
                                             QByteArray bytes) override;
};

}  // namespace tovik::core
