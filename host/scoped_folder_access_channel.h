#pragma once

#include "platform/channels/method_channel.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

namespace tovik::host {

// The host side of "com.tovik.rovivod/macos_folder_access": the folders the application's agent may
// work in, held for the life of the process. On Linux a bookmark is the opaque token of
// folder_bookmark.h, and holding a folder needs no grant from the system; the tables keep the same
// meaning so the application sees the same answers.
class ScopedFolderAccessChannel : public QObject {
    Q_OBJECT
  public:
    static constexpr auto kChannelName = "com.tovik.rovivod/macos_folder_access";

    explicit ScopedFolderAccessChannel(QObject* parent = nullptr);

    // Answers one call; main thread only. Never answers with an error.
    MethodResult handle(const MethodCall& call);

    // The "path" argument made absolute and cleaned of ".", ".." and trailing slashes (its spaces
    // kept); none when it is missing, not a text or blank.
    static std::optional<QString> standardizedFolderPath(const QVariantMap& arguments);
    // The same made absolute only, for resolving on disk (a ".." after a link is the link's).
    static std::optional<QString> standardizedRawPath(const QVariantMap& arguments);
    // Whether `folder` covers `path`, on the texts alone.
    static bool covers(const QString& folder, const QString& path);

  private:
    QVariant coversCall(const QVariantMap& arguments) const;
    QVariant bookmarkCall(const QVariantMap& arguments);
    QVariant restoreCall(const QVariantMap& arguments);
    void releaseCall(const QVariantMap& arguments);
    QVariantMap holdFolder(const QString& path);

    QHash<QString, QString> _open;       // held folders: standardised path -> resolved folder path
    QHash<QString, QString> _bookmarks;  // held folder -> latest bookmark text made for it
    QSet<QString> _started;              // held folders whose access start succeeded
};

}  // namespace tovik::host
