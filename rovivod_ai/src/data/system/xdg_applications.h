#pragma once

#include "rovivod_ai/src/data/system/desktop_entry.h"
#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// The installed applications: the .desktop files of the application folders (the first of one id
// wins, as the menus do), hidden ones left out.
class XdgInstalledApplicationsSource final : public InstalledApplicationsSource {
  public:
    explicit XdgInstalledApplicationsSource(QStringList folders = DesktopEntry::applicationFolders())
        : _folders(std::move(folders)) {}
    QCoro::Task<QList<InstalledApplicationEntry>> list() override;

    static QList<DesktopEntry> entries(const QStringList& folders);

  private:
    QStringList _folders;
};

// Starts an application found by its .desktop path, id or name (exactly, else loosely) in the
// application folders with the program and arguments of its Exec line, detached and never through a
// shell. An entry inside a granted folder is never used, and a path outside the application folders
// names no application.
class XdgApplicationLauncher final : public ApplicationLauncher {
  public:
    explicit XdgApplicationLauncher(QStringList folders = DesktopEntry::applicationFolders())
        : _folders(std::move(folders)) {}
    LaunchPlan plan(const QString& application, const QStringList& files,
                    const QStringList& grantFolders) const override;
    QCoro::Task<LaunchedApplication> launch(LaunchPlan plan) override;

    static std::optional<DesktopEntry> resolve(const QString& application, const QStringList& folders,
                                               const QStringList& grantFolders = {});

  private:
    QStringList _folders;
};

// The default web browser as `xdg-settings get default-web-browser` names it (at most 2 seconds).
class XdgDefaultWebBrowserSource final : public DefaultWebBrowserSource {
  public:
    explicit XdgDefaultWebBrowserSource(QStringList folders = DesktopEntry::applicationFolders())
        : _folders(std::move(folders)) {}
    QCoro::Task<std::optional<DefaultWebBrowser>> read() override;

  private:
    QStringList _folders;
};

}  // namespace tovik::rovivod_ai
