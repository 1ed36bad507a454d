// The card a run shows when it needs the user to connect an outside app first: one row per app
// with its logo, name and description and a "Connect" button. The rows look the apps up in the
// connector catalog provided above the card and track one connect attempt each.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_connector.h"
#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;

namespace tovik::rovivod_ai {
class ConnectorsCubit;
}

namespace tovik::rovivod_ai::chat {

// Makes `cubit` the connector catalog of every card below `widget`.
void provideConnectorsCubit(QWidget* widget, std::shared_ptr<ConnectorsCubit> cubit);
std::shared_ptr<ConnectorsCubit> connectorsCubitOf(const QWidget* widget);

// The first catalog entry whose id equals the app's (trimmed, any case), else whose name does.
std::optional<AgentConnector> matchConnector(const AgentConnectApp& app,
                                             const QList<AgentConnector>& connectors);
// Id, U+0000 and name per app, apps joined with U+0001: a new list of the same apps is no change.
QString connectAppsKey(const QList<AgentConnectApp>& apps);

// Completes when the workspace's connect flow for the app has finished.
using ConnectAppAction = std::function<QCoro::Task<void>(AgentConnectApp)>;

class ConnectRequiredAppRow : public QWidget {
    Q_OBJECT
  public:
    // How long an attempt may hang before its loading ends.
    static int& timeoutMs();

    ConnectRequiredAppRow(AgentConnectApp app, QWidget* parent = nullptr);
    void setInputs(std::optional<AgentConnector> connector, ConnectAppAction onConnect, bool stopped,
                   bool catalogLoading);
    const AgentConnectApp& app() const { return _app; }

    bool isConnected() const;
    bool usesForm() const;
    QString displayName() const;
    QString description() const;
    std::optional<QString> logoUrl() const;
    bool showsBrowserHint() const;
    bool isConnecting() const { return _connecting; }
    // "loader", "connected", "connect" or "connecting": what stands at the row's end.
    QString trailingKind() const;

    void onConnect();

  private:
    QCoro::Task<void> runConnect();
    void stopLoading();
    void rebuild();

    AgentConnectApp _app;
    std::optional<AgentConnector> _connector;
    ConnectAppAction _action;
    bool _stopped = false;
    bool _catalogLoading = false;
    int _generation = 0;
    bool _connecting = false;
    bool _awaitingBrowser = false;
    QTimer _timeout;
    QHBoxLayout* _row;
    QList<QWidget*> _parts;
};

class AgentConnectRequiredCard : public QWidget {
    Q_OBJECT
  public:
    AgentConnectRequiredCard(QList<AgentConnectApp> apps, ConnectAppAction onConnect, bool stopped,
                             QWidget* parent = nullptr);
    ~AgentConnectRequiredCard() override;
    void setInputs(QList<AgentConnectApp> apps, ConnectAppAction onConnect, bool stopped);
    QList<ConnectRequiredAppRow*> rows() const { return _rows; }
    // How many catalog reloads the card asked for.
    int reloadCount() const { return _reloads; }

  private:
    void reloadStatus();
    void refreshRows();

    QList<AgentConnectApp> _apps;
    ConnectAppAction _onConnect;
    bool _stopped = false;
    std::shared_ptr<ConnectorsCubit> _cubit;
    StreamSubscription _sub;
    QList<ConnectRequiredAppRow*> _rows;
    int _reloads = 0;
};

}  // namespace tovik::rovivod_ai::chat
