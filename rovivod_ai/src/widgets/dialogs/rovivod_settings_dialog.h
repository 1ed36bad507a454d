// The agent settings: from 600 px wide one dialog with a sidebar (Permissions, Connectors); below it
// pages pushed over the window: the "Settings" list, Permissions, Connect Apps and Index.
#pragma once

#include "platform/async/stream.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;
class QScrollArea;

namespace tovik::ui {
class TovikText;
}

namespace tovik::rovivod_ai {

class AgentConnectorCatalog;
class ConnectorsCubit;
class PermissionsCubit;
class IndexSettingsCubit;
class ConnectedBadge;
struct PermissionsState;

enum class RovivodSettingsTab { permissions, connectors };
QString settingsTabLabel(RovivodSettingsTab tab);
QString settingsTabSubtitle(RovivodSettingsTab tab);

// The permitted paths with their revert and "Reset All".
class PermissionsSettingsContent : public QWidget {
    Q_OBJECT
  public:
    explicit PermissionsSettingsContent(std::shared_ptr<PermissionsCubit> cubit, QWidget* parent = nullptr);
    QCoro::Task<void> confirmResetAll();

  private:
    void render(const PermissionsState& state);
    std::shared_ptr<PermissionsCubit> _cubit;
    StreamSubscription _sub;
    ui::TovikText* _chip;
    ui::TovikText* _count;
    QWidget* _rows;
    QVBoxLayout* _rowsLayout;
};

// The indexed folders with their re-index and the excluded folders.
class IndexSettingsContent : public QWidget {
    Q_OBJECT
  public:
    explicit IndexSettingsContent(std::shared_ptr<IndexSettingsCubit> cubit, QWidget* parent = nullptr);
    // The text of the last failed exclusion change; empty when none.
    QString actionError() const;

  private:
    void render();
    void runAction(std::function<QCoro::Task<void>()> action);
    std::shared_ptr<IndexSettingsCubit> _cubit;
    StreamSubscription _sub;
    QVBoxLayout* _layout;
    QString _actionError;
};

class RovivodSettingsDialog : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::shared_ptr<AgentConnectorCatalog> catalog;
        RovivodSettingsTab initialTab = RovivodSettingsTab::permissions;
        std::function<void()> onConnectFinished;
        std::function<void()> onConnectStarted;
    };
    // Returns when the settings are closed again.
    static QCoro::Task<void> show(QWidget* context, Options options);

    explicit RovivodSettingsDialog(Options options, QWidget* parent = nullptr);
    ~RovivodSettingsDialog() override;
    RovivodSettingsTab tab() const { return _tab; }
    void selectTab(RovivodSettingsTab tab);
    ConnectorsCubit& connectors() const { return *_connectors; }
    QString title() const;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Makes the sidebar's frame, the header and the scroller in the theme in effect.
    void build();
    static void colourFrame(QWidget* frame, const QWidget* at);
    void render();
    Options _options;
    RovivodSettingsTab _tab;
    std::shared_ptr<ConnectorsCubit> _connectors;
    std::shared_ptr<PermissionsCubit> _permissions;
    StreamSubscription _connectorsSub;
    QWidget* _sidebar;
    ui::TovikText* _title;
    ConnectedBadge* _badge;
    QScrollArea* _scroll;
};

// A page over the whole window: back button and title, a scrolling body.
class SettingsPage : public QWidget {
    Q_OBJECT
  public:
    SettingsPage(const QString& title, QWidget* parent = nullptr);
    // The body comes from `make`, made again after a theme change (its parts take their colours
    // when made; what they show lives in the page's state holders).
    void setBody(std::function<QWidget*()> make);
    void setAction(QWidget* action);
    QScrollArea* scrollArea() const { return _scroll; }
    QString title() const { return _titleText; }
    // Runs when the page is removed (its state holders close).
    std::function<void()> onRemoved;
    ~SettingsPage() override;

  protected:
    bool event(QEvent* event) override;

  private:
    void build();
    void placeBody();

    QString _titleText;
    std::function<QWidget*()> _makeBody;
    QWidget* _action = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _actionSlot = nullptr;
    bool _rebuildPending = false;
};

// Pushes a settings page over the window of `context`; completes when it is closed.
QCoro::Task<void> pushSettingsPage(QWidget* context, SettingsPage* page);
SettingsPage* makeSettingsListPage(std::shared_ptr<AgentConnectorCatalog> catalog);
SettingsPage* makePermissionsPage();
SettingsPage* makeConnectorsPage(std::shared_ptr<AgentConnectorCatalog> catalog, std::function<void()> onConnectFinished,
                                 std::function<void()> onConnectStarted);
SettingsPage* makeIndexPage();

}  // namespace tovik::rovivod_ai
