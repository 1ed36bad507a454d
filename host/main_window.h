#pragma once

#include "host/deep_link_plugin.h"
#include "host/plugin_registry.h"

#include <QMainWindow>

namespace tovik {
class BinaryMessenger;
}

namespace tovik::host {

class OAuthBrowserTabChannel;
class ScopedFolderAccessChannel;

// The single main window. It owns the two channel objects; the channel handlers on the messenger hold
// them weakly and answer null once the window is gone. The application library fills the window.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Registers the plug-ins, then installs the folder-access and browser-tab channels on `messenger`.
    explicit MainWindow(BinaryMessenger* messenger, QWidget* parent = nullptr);
    ~MainWindow() override;

    ScopedFolderAccessChannel* scopedFolderAccess() const { return _scopedFolderAccess; }
    OAuthBrowserTabChannel* oauthBrowserTab() const { return _oauthBrowserTab; }
    DeepLinkPlugin* deepLinks() { return &_deepLinks; }
    const PluginRegistry& plugins() const { return _plugins; }

    // De-minimises, shows, raises and activates this window (main thread).
    void bringToFront();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void keepOpaque();

    ScopedFolderAccessChannel* _scopedFolderAccess;
    OAuthBrowserTabChannel* _oauthBrowserTab;
    DeepLinkPlugin _deepLinks;
    PluginRegistry _plugins;
};

// Brings every MainWindow to the front. From another thread it queues itself on the main thread and
// returns at once.
void bringMainWindowToFront();

}  // namespace tovik::host
