/*
 * Loads the connector catalog, filters it by a search text and links or unlinks one connector at a
 * time. The busy id in the state is the lock: each action checks it before its first suspension
 * and clears it when the catalog answers. Plain connects and disconnects then reload the list,
 * while the form connector is patched in place and noted for loads still under way. After an await
 * the coroutines test the lifetime token before they touch the cubit, and loads also compare a
 * generation number so that only the latest one shows its result.
 */
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"

#include "core/errors/exceptions.h"

#include <QUrl>

namespace tovik::rovivod_ai {

namespace {

const QString kFormId = QStringLiteral("bitbucket_server");

}  // namespace

// The query is already trimmed and lower-cased by the search listener, so only the connector's own
// texts are lowered here. A query set by another route must keep to that form.
QList<AgentConnector> ConnectorsState::visibleConnectors() const {
    if (searchQuery.isEmpty()) return connectors;
    QList<AgentConnector> out;
    for (const AgentConnector& c : connectors)
        if (c.name.toLower().contains(searchQuery) || c.description.toLower().contains(searchQuery))
            out.append(c);
    return out;
}

int ConnectorsState::connectedCount() const {
    return int(std::count_if(connectors.cbegin(), connectors.cend(),
                             [](const AgentConnector& c) { return c.connected; }));
}

QStringList ConnectorsState::connectedLogoUrls() const {
    QStringList out;
    for (const AgentConnector& c : connectors)
        if (c.connected && c.logoUrl && !c.logoUrl->isEmpty()) out.append(*c.logoUrl);
    return out;
}

std::optional<QString> BitbucketServerForm::validate(const QString& token, const QString& serverUrl) {
    const QString t = token.trimmed();
    const QString u = serverUrl.trimmed();
    if (t.isEmpty() || u.isEmpty())
        return QStringLiteral("Bitbucket Server requires a base URL and Personal Access Token");
    const QUrl url(u, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return QStringLiteral("Enter a Bitbucket Server URL, such as https://bitbucket.example.com");
    return std::nullopt;
}

QString connectorActionErrorText(const std::exception_ptr& error, const QString& fallback) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const core::CacheException&) {
        text = QStringLiteral("No cached response found");
    } catch (const core::ApiException& e) {
        text = e.message();
    } catch (const core::Failure& f) {
        text = f.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        // The prefix is ten characters long, so "Exception: timed out" becomes "timed out".
        if (text.startsWith(QLatin1String("Exception:"))) text = text.mid(10).trimmed();
    } catch (...) {
    }
    text = text.trimmed();
    // An exception of an unlisted type leaves the text empty and so ends up with the fallback, as
    // does the literal text "null".
    return text.isEmpty() || text == QLatin1String("null") ? fallback : text;
}

ConnectorsCubit::ConnectorsCubit(std::shared_ptr<AgentConnectorCatalog> catalog)
    : Cubit(ConnectorsState{}), _catalog(std::move(catalog)) {
    _listener = _search->addListener([this] {
        if (isClosed()) return;
        ConnectorsState next = state();
        next.searchQuery = _search->text().trimmed().toLower();
        emitState(std::move(next));
    });
    // The task runs at once up to its first suspension, so the search listener and the catalog
    // must be in place before this call.
    load();
}

ConnectorsCubit::~ConnectorsCubit() {
    _search->removeListener(_listener);
}

QCoro::Task<void> ConnectorsCubit::close() {
    _search->removeListener(_listener);
    // Ending the lifetime makes coroutines that resume later stop before they emit on a closed
    // holder.
    _lifetime.end();
    closeHolder();
    co_return;
}

// Starting and finishing an action both go through here, so an old connect error disappears in
// either case. A caller that reports a failure must set connectError afterwards.
ConnectorsState ConnectorsCubit::withBusy(std::optional<QString> id) const {
    ConnectorsState next = state();
    next.connectingId = std::move(id);
    next.connectError.reset();
    return next;
}

void ConnectorsCubit::markFormLinked(QList<AgentConnector>& connectors, const QString& site) {
    for (AgentConnector& c : connectors) {
        if (c.id != kFormId) continue;
        c.connected = true;
        if (!site.isEmpty()) {
            c.description = site;
            c.siteName = site;
        }
    }
}

QCoro::Task<void> ConnectorsCubit::load() {
    const int generation = ++_generation;
    ConnectorsState loading = state();
    loading.status = ConnectorsLoadStatus::loading;
    loading.errorMessage.reset();
    emitState(std::move(loading));
    // The token is kept in the coroutine's own frame, so it can still be tested once the cubit is
    // gone.
    const auto life = _lifetime.token();
    // The ticket is taken before the request goes out, so that a form link made at any point while
    // it is pending is handed back on landing.
    const auto ticket = _formLinks.started();
    try {
        auto loadingCatalog = _catalog->load();
        QList<AgentConnector> connectors = co_await loadingCatalog;
        if (gone(life, this)) co_return;
        // Landing comes before the generation test so that a superseded load closes its ticket
        // too.
        const auto linked = _formLinks.landed(ticket);
        if (generation != _generation) co_return;
        // If the form was linked while this request was pending, the answer may still list it as
        // not connected; marking it again keeps the link on screen.
        for (const auto& link : linked) markFormLinked(connectors, link.value);
        ConnectorsState next = state();
        next.status = ConnectorsLoadStatus::success;
        next.connectors = std::move(connectors);
        next.errorMessage.reset();
        emitState(std::move(next));
    } catch (...) {
        if (gone(life, this)) co_return;
        (void)_formLinks.landed(ticket);
        if (generation != _generation) co_return;
        // Connectors from an earlier load stay in the state; only the status and the message
        // change.
        ConnectorsState next = state();
        next.status = ConnectorsLoadStatus::failure;
        next.errorMessage = QStringLiteral("Could not load connectors.");
        emitState(std::move(next));
    }
}

QCoro::Task<std::optional<QString>> ConnectorsCubit::connect(QString id) {
    // A second call during an action is dropped without a message, and so is one for a connector
    // that is already connected.
    if (id.isEmpty() || state().connectingId) co_return std::nullopt;
    for (const AgentConnector& c : state().connectors)
        if (c.id == id && c.connected) co_return std::nullopt;
    emitState(withBusy(id));
    const auto life = _lifetime.token();
    try {
        auto connecting = _catalog->connect(id);
        co_await connecting;
        if (gone(life, this)) co_return std::nullopt;
        // The lock is released before the reload, whose answer brings the connected flag. A failed
        // reload is caught inside load() and shows as errorMessage, not as connectError.
        emitState(withBusy(std::nullopt));
        auto reloading = load();
        co_await reloading;
        co_return std::nullopt;
    } catch (...) {
        // The text is built before the lifetime test because it needs nothing from the cubit, and
        // the caller gets it even when the cubit has closed.
        const QString text =
            connectorActionErrorText(std::current_exception(), QStringLiteral("Could not connect."));
        if (gone(life, this)) co_return text;
        ConnectorsState next = withBusy(std::nullopt);
        next.connectError = text;
        emitState(std::move(next));
        co_return text;
    }
}

QCoro::Task<std::optional<QString>> ConnectorsCubit::connectWithForm(QString token, QString serverUrl) {
    if (state().connectingId) co_return QStringLiteral("Please wait.");
    if (auto message = BitbucketServerForm::validate(token, serverUrl)) co_return message;
    emitState(withBusy(kFormId));
    const auto life = _lifetime.token();
    try {
        // The token goes to the catalog only; it is never logged or kept here.
        auto connecting = _catalog->connectWithForm(kFormId, token.trimmed(), serverUrl.trimmed());
        const QString site = (co_await connecting).trimmed();
        if (gone(life, this)) co_return std::nullopt;
        ConnectorsState next = withBusy(std::nullopt);
        // There is no reload here, so the list is patched directly. The note below covers a load
        // that is still under way and would otherwise replace the patched list.
        markFormLinked(next.connectors, site);
        _formLinks.note(kFormId, site);
        emitState(std::move(next));
        co_return std::nullopt;
    } catch (...) {
        const QString text =
            connectorActionErrorText(std::current_exception(), QStringLiteral("Could not connect."));
        // The message goes back to the form's caller only; connectError stays empty, unlike after
        // a failed connect().
        if (!gone(life, this)) emitState(withBusy(std::nullopt));
        co_return text;
    }
}

QCoro::Task<void> ConnectorsCubit::disconnect(QString id) {
    if (id.isEmpty() || state().connectingId) co_return;
    const bool connected = std::any_of(state().connectors.cbegin(), state().connectors.cend(),
                                       [&](const AgentConnector& c) { return c.id == id && c.connected; });
    // An unknown id stops here as well, since no connected entry matches it.
    if (!connected) co_return;
    emitState(withBusy(id));
    const auto life = _lifetime.token();
    try {
        auto disconnecting = _catalog->disconnect(id);
        co_await disconnecting;
        if (gone(life, this)) co_return;
        emitState(withBusy(std::nullopt));
        auto reloading = load();
        co_await reloading;
    } catch (...) {
        const QString text =
            connectorActionErrorText(std::current_exception(), QStringLiteral("Could not disconnect."));
        if (gone(life, this)) co_return;
        ConnectorsState next = withBusy(std::nullopt);
        next.connectError = text;
        emitState(std::move(next));
    }
}

void ConnectorsCubit::clearConnectError() {
    if (!state().connectError) return;
    ConnectorsState next = state();
    next.connectError.reset();
    emitState(std::move(next));
}

}  // namespace tovik::rovivod_ai
