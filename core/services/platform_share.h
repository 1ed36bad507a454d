#pragma once

#include "core/storage/new_file_writer.h"  // writeFileAtomically

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include <QCoroTask>

namespace tovik::core {

struct ShareContent {
    QString text;
    QString subject;
    QStringList files;  // local paths
};

// The desktop's share facility. Answers "success", "dismissed" or "unavailable".
class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // `origin` is the rectangle (global coordinates) the menu points from.
    virtual QCoro::Task<QString> share(ShareContent content, std::optional<QRect> origin) = 0;
};

class UrlLauncher {
  public:
    virtual ~UrlLauncher() = default;
    // Opens the URL in the application that owns its scheme; false when none could.
    virtual bool openExternal(const QUrl& url) = 0;
};

// The system save dialog that also writes the bytes to the chosen path.
class SaveFileDialog {
  public:
    virtual ~SaveFileDialog() = default;
    // The chosen path with the bytes written there, or none when cancelled. Raises
    // std::runtime_error, naming the file and the reason, when the bytes could not be written
    // (a full disk): that is no cancel, and the person must hear of it.
    virtual QCoro::Task<std::optional<QString>> save(QString title, QString suggestedName, QString suffix,
                                                     QByteArray bytes) = 0;
};

}  // namespace tovik::core
