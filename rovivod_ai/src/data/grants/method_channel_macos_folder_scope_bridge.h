#pragma once

#include "platform/channels/method_channel.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"

namespace tovik::rovivod_ai {

// The bridge over "com.tovik.rovivod/macos_folder_access". A host error or a missing handler answers
// none (so a host that does not answer is a host that knows nothing); other errors propagate.
class MethodChannelMacosFolderScopeBridge final : public MacosFolderScopeBridge {
  public:
    static constexpr auto kChannelName = "com.tovik.rovivod/macos_folder_access";

    explicit MethodChannelMacosFolderScopeBridge(BinaryMessenger* messenger = defaultMessenger())
        : _channel(QString::fromLatin1(kChannelName), messenger) {}

    QCoro::Task<std::optional<ScopedFolderPick>> restore(QString bookmark) override;
    QCoro::Task<std::optional<ScopedFolderPick>> held(QString path) override;
    QCoro::Task<void> release(QString path) override;

  private:
    QCoro::Task<std::optional<QVariant>> invoke(QString method, QString key, QString value);

    MethodChannel _channel;
};

}  // namespace tovik::rovivod_ai
