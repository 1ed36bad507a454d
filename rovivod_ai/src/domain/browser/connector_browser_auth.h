// A connector's sign-in inside the agent's browser panel: opens the verification address, watches
// every address the agent's tabs report for the application's callback ("myapp:"), and reads the
// closing page's text, but only on the link service's own host and never on an identity provider's,
// so that no other page can end a sign-in by showing the closing words. A newer sign-in of the
// agent, closing the panel, cancelActive and 300 seconds end it as cancelled. It answers the
// callback address only: whether the account is linked is what the service's sync says.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tovik {
class TimerSource;
}

namespace tovik::rovivod_ai {

class BrowserSessionManager;

class ConnectorBrowserAuthCanceled : public std::runtime_error {
  public:
    ConnectorBrowserAuthCanceled() : std::runtime_error("The connector sign-in was canceled.") {}
};
class ConnectorBrowserAuthUnavailable : public std::runtime_error {
  public:
    ConnectorBrowserAuthUnavailable() : std::runtime_error("The in-app browser cannot run the sign-in.") {}
};

struct ConnectorSignInSettings {
    // The host whose pages may end a sign-in by their text (TOVIK_CONNECTOR_LINK_HOST); empty: the
    // verification address's own host.
    QString linkServiceHost;
    // Hosts and domains whose pages are never read (TOVIK_IDENTITY_PROVIDER_HOSTS, comma-separated).
    QStringList identityProviders = defaultIdentityProviders();
    std::chrono::milliseconds limit{300000};
    std::chrono::milliseconds poll{500};
    static QStringList defaultIdentityProviders();
    static ConnectorSignInSettings fromEnvironment();
};

class ConnectorBrowserAuth {
  public:
    explicit ConnectorBrowserAuth(std::shared_ptr<BrowserSessionManager> manager,
                                  ConnectorSignInSettings settings = ConnectorSignInSettings::fromEnvironment(),
                                  std::shared_ptr<TimerSource> timers = nullptr);
    // The callback address; ConnectorBrowserAuthUnavailable or ConnectorBrowserAuthCanceled.
    QCoro::Task<QString> open(QString url);
    // Fails the pending sign-in of one agent, or of every agent for an empty id.
    static void cancelActive(const QString& agentId);

  private:
    std::shared_ptr<BrowserSessionManager> _manager;
    ConnectorSignInSettings _settings;
    std::shared_ptr<TimerSource> _timers;
};

// What the connectors' glue answers for a sign-in: the callback address of the in-app browser's
// sign-in; a cancel becomes PlatformException "CANCELED" / "User canceled"; without a manager, or
// when the in-app browser cannot run it, `external` opens the address in the system's browser and
// its answer is the result.
QCoro::Task<QString> connectorSignIn(std::shared_ptr<BrowserSessionManager> manager, QString url,
                                     std::function<QCoro::Task<QString>(QString)> external);

// The scheme, in lower case, is "myapp".
bool isMergeCallback(const QUrl& address);
// "myapp://merge?status=success" for "All done!", "myapp://merge?status=error" for "Authentication
// error" or "CSRF", none otherwise.
std::optional<QString> mergeAuthCallbackFromPageText(const QString& text);
// The host, in lower case, is one of `providers` or lies under one of them.
bool isIdentityProviderHost(const QString& host, const QStringList& providers);
// Equal texts, or the same scheme, host, port, path (one trailing "/" aside) and query.
bool sameDocument(const QString& a, const QString& b);

}  // namespace tovik::rovivod_ai
