#pragma once

#include "core/storage/app_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"

#include <memory>

namespace tovik::rovivod_ai {

// The folder scope over the host channel; its map of folder to bookmark lives under
// "agent_macos_folder_bookmarks". Registered on every platform.
class AppMacosFolderScope final : public MacosFolderScope {
  public:
    AppMacosFolderScope(std::shared_ptr<core::AppStore> store, std::shared_ptr<MacosFolderScopeBridge> bridge,
                        bool tight = true)
        : _store(std::move(store)), _bridge(std::move(bridge)), _tight(tight) {}

    bool isTight() const override { return _tight; }
    QCoro::Task<void> restore() override;
    QCoro::Task<void> persist(QString path) override;
    QCoro::Task<void> forget(QString path) override;

  private:
    Json read() const;

    std::shared_ptr<core::AppStore> _store;
    std::shared_ptr<MacosFolderScopeBridge> _bridge;
    bool _tight;
    bool _restored = false;
};

}  // namespace tovik::rovivod_ai
