/*
 * Shows the apps that have to be connected, one row each, and keeps the rows in step with the
 * connector list of a shared cubit. provideConnectorsCubit hangs the cubit on a widget, and the
 * card looks it up through its ancestors once, in its constructor, so the cubit must be provided
 * before the card is built. Stream events and new inputs both end in refreshRows, which matches
 * apps to connectors and feeds each row through setInputs. A row draws itself anew from those
 * inputs and its own attempt flags, and a generation number keeps an outdated attempt or timer
 * from ending a newer one.
 */
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// A child object that ties a share in the cubit to the life of its parent widget. It has no
// Q_OBJECT macro, so the lookups below find it with dynamic_cast.
class ConnectorsScope : public QObject {
  public:
    ConnectorsScope(std::shared_ptr<ConnectorsCubit> cubit, QObject* parent)
        : QObject(parent), cubit(std::move(cubit)) {}
    std::shared_ptr<ConnectorsCubit> cubit;
};

QString lowerTrim(const QString& s) {
    return text::trim(s).toLower();
}

QWidget* pill(QColor fill, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(u"connectPill"_s);
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule selects by object name, so it does not spread to the children, and the radius of 17
    // is half the height of 34, which rounds the ends fully. HexArgb keeps the alpha of a
    // translucent fill.
    w->setStyleSheet(
        u"#connectPill { background: %1; border-radius: 17px; }"_s.arg(fill.name(QColor::HexArgb)));
    w->setFixedHeight(34);
    return w;
}

}  // namespace

void provideConnectorsCubit(QWidget* widget, std::shared_ptr<ConnectorsCubit> cubit) {
    // A second call replaces the cubit. Only direct children are searched, so scopes on nested
    // widgets stay, and findChildren returns its own list, which makes deleting inside the loop
    // possible.
    for (auto* old : widget->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* scope = dynamic_cast<ConnectorsScope*>(old)) delete scope;
    new ConnectorsScope(std::move(cubit), widget);
}

std::shared_ptr<ConnectorsCubit> connectorsCubitOf(const QWidget* widget) {
    // The search starts at the widget itself and goes upwards, so the nearest scope wins over one
    // further out.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (auto* child : w->children())
            if (auto* scope = dynamic_cast<ConnectorsScope*>(child)) return scope->cubit;
    return nullptr;
}

// Ids are tried against the whole list before names, so an earlier connector with the same name
// cannot beat a later one with the right id. A blank id or name is skipped, as it would otherwise
// match a blank connector field.
std::optional<AgentConnector> matchConnector(const AgentConnectApp& app,
                                             const QList<AgentConnector>& connectors) {
    const QString id = lowerTrim(app.id);
    const QString name = lowerTrim(app.name);
    if (!id.isEmpty())
        for (const AgentConnector& c : connectors)
            if (c.id.toLower() == id) return c;
    if (!name.isEmpty())
        for (const AgentConnector& c : connectors)
            if (c.name.toLower() == name) return c;
    return std::nullopt;
}

// The separators keep different lists apart: id "ab" with name "c" and id "a" with name "bc" give
// different keys. Order counts too, so a reordered list has a new key.
QString connectAppsKey(const QList<AgentConnectApp>& apps) {
    QStringList parts;
    for (const AgentConnectApp& a : apps) parts << a.id + QChar(u'\0') + a.name;
    return parts.join(QChar(u'\x01'));
}

// --- row

int& ConnectRequiredAppRow::timeoutMs() {
    // Five minutes. The reference lets callers change the limit for all rows; runConnect reads it
    // when an attempt starts, so a running timer keeps its old value.
    static int ms = 300'000;
    return ms;
}

// The row stays empty until the first setInputs, which refreshRows calls right after construction.
ConnectRequiredAppRow::ConnectRequiredAppRow(AgentConnectApp app, QWidget* parent)
    : QWidget(parent), _app(std::move(app)), _row(new QHBoxLayout(this)) {
    setObjectName(u"connectAppRow"_s);
    setAttribute(Qt::WA_StyledBackground);
    _row->setContentsMargins(12, 10, 12, 10);
    _row->setSpacing(12);
    _timeout.setSingleShot(true);
}

bool ConnectRequiredAppRow::isConnected() const {
    // While the list is loading, even a connector marked as connected does not count.
    return !_catalogLoading && _connector && _connector->connected;
}

// The app's own id or name can settle this as well, so the answer does not depend on a matched
// connector.
bool ConnectRequiredAppRow::usesForm() const {
    return (_connector && _connector->connectType == AgentConnectorConnectType::form) ||
           text::trim(_app.id) == u"bitbucket_server"_s || lowerTrim(_app.name) == u"bitbucket server"_s;
}

QString ConnectRequiredAppRow::displayName() const {
    if (_connector && !text::trim(_connector->name).isEmpty()) return text::trim(_connector->name);
    if (!text::trim(_app.name).isEmpty()) return text::trim(_app.name);
    return _app.id;
}

QString ConnectRequiredAppRow::description() const {
    return _connector ? text::trim(_connector->description) : QString();
}

std::optional<QString> ConnectRequiredAppRow::logoUrl() const {
    if (_connector && _connector->logoUrl && !text::trim(*_connector->logoUrl).isEmpty())
        return text::trim(*_connector->logoUrl);
    // The app's icon value counts only as a web address; with any other value the row falls back
    // to the puzzle tile.
    const QString icon = text::trim(_app.icon.value_or(QString()));
    if (icon.startsWith(u"http://"_s) || icon.startsWith(u"https://"_s)) return icon;
    return std::nullopt;
}

bool ConnectRequiredAppRow::showsBrowserHint() const {
    return _awaitingBrowser && !isConnected() && !usesForm();
}

// The order sets the precedence: loading hides every other state, and a connection hides an
// attempt. A stopped row offers the button even if an attempt is marked as running.
QString ConnectRequiredAppRow::trailingKind() const {
    if (_catalogLoading) return u"loader"_s;
    if (isConnected()) return u"connected"_s;
    if (!_connecting || _stopped) return u"connect"_s;
    return u"connecting"_s;
}

void ConnectRequiredAppRow::setInputs(std::optional<AgentConnector> connector, ConnectAppAction onConnect,
                                      bool stopped, bool catalogLoading) {
    _connector = std::move(connector);
    _action = std::move(onConnect);
    _stopped = stopped;
    _catalogLoading = catalogLoading;
    // Only a connection clears this flag, so the browser hint can outlast an attempt that timed
    // out.
    if (isConnected()) _awaitingBrowser = false;
    // A stop or a finished connection ends the attempt from outside, without waiting for the
    // action to return.
    if (_connecting && (_stopped || isConnected())) {
        // The pending attempt can no longer end anything.
        ++_generation;
        stopLoading();
    }
    rebuild();
}

void ConnectRequiredAppRow::onConnect() {
    // Keeps a second click from starting a parallel attempt.
    if (_connecting || isConnected()) return;
    runConnect();
}

QCoro::Task<void> ConnectRequiredAppRow::runConnect() {
    // The attempt remembers its own number; once _generation has moved on, its timer and its
    // continuation do nothing.
    const int g = ++_generation;
    _connecting = true;
    // The hint speaks of steps in the browser, so form-based apps do not wait for it.
    if (!usesForm()) _awaitingBrowser = true;
    rebuild();
    _timeout.stop();
    // Drops the previous attempt's handler; otherwise each attempt would add one more to the same
    // timer.
    _timeout.disconnect();
    connect(&_timeout, &QTimer::timeout, this, [this, g] {
        if (_generation == g) stopLoading();
    });
    _timeout.start(timeoutMs());
    // Without an action the row keeps loading until the timer or a later setInputs ends it.
    if (!_action) co_return;
    // The row can be deleted while the action runs, so self has to be tested before any member is
    // read.
    QPointer<ConnectRequiredAppRow> self(this);
    try {
        co_await _action(_app);
    } catch (const std::exception& e) {
        // The workspace's connect flow reports its own errors; this attempt only ends.
        qDebug().noquote() << u"[ConnectRequiredCard] connect failed: "_s + QString::fromUtf8(e.what());
    }
    if (!self || _generation != g) co_return;
    stopLoading();
}

void ConnectRequiredAppRow::stopLoading() {
    _timeout.stop();
    // An action that returns after its timeout ends here, without another rebuild.
    if (!_connecting) return;
    _connecting = false;
    rebuild();
}

void ConnectRequiredAppRow::rebuild() {
    // Deletion is deferred because a rebuild can run inside the click of the very Connect button
    // it removes.
    for (QWidget* w : _parts) w->deleteLater();
    _parts.clear();
    while (_row->count()) delete _row->takeAt(0);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    // The selector names the row itself, so the border and background are not repeated on its
    // children.
    setStyleSheet(u"#connectAppRow { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        scheme.surface.name(), (isConnected() ? paint::withAlpha(QColor::fromRgba(kChatGreen), 0.40)
                                              : paint::withAlpha(scheme.outline, 0.55))
                                   .name(QColor::HexArgb)));
    const ui::TovikIcon puzzle =
        ui::TovikIcon::material(ChatIcons::extension).withSize(22).withColor(scheme.onSurfaceVariant);
    ui::BoxDecoration tileLook{.color = scheme.surfaceContainerHigh, .radii = ui::CornerRadii::all(10)};
    QWidget* logo = nullptr;
    if (const auto url = logoUrl()) {
        ui::TovikNetworkImage::Options o;
        o.src = *url;
        o.width = 40;
        o.height = 40;
        o.fit = ui::BoxFit::contain;
        o.radius = 10;
        o.useShimmer = false;
        // The puzzle icon and tile look are captured by value because the image can call this long
        // after rebuild has returned.
        o.errorBuilder = [puzzle, tileLook](QWidget* ctx, const QString&, const QString&) {
            return new IconTile(QSize(40, 40), tileLook, puzzle, ctx);
        };
        logo = new ui::TovikNetworkImage(o, this);
        logo->setFixedSize(40, 40);
    } else {
        logo = new IconTile(QSize(40, 40), tileLook, puzzle, this);
    }
    logo->setObjectName(u"connectAppLogo"_s);
    _row->addWidget(logo, 0, Qt::AlignVCenter);
    _parts << logo;

    auto* texts = new QWidget(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* name = chatText(displayName(), chatTextStyle(this, 14, 700, scheme.onSurface), 1, texts);
    name->setObjectName(u"connectAppName"_s);
    column->addWidget(name);
    if (const QString d = description(); !d.isEmpty()) {
        auto* desc = chatText(d, chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), 2, texts);
        desc->setObjectName(u"connectAppDescription"_s);
        column->addWidget(desc);
    }
    if (showsBrowserHint()) {
        auto* hint = chatText(u"Follow the steps in the browser."_s,
                              chatTextStyle(this, 12, 500, scheme.primary), 2, texts);
        hint->setObjectName(u"connectBrowserHint"_s);
        column->addWidget(hint);
    }
    // The stretch gives the texts the free width and pushes the trailing part to the right edge.
    _row->addWidget(texts, 1);
    _parts << texts;

    QWidget* trailing = nullptr;
    const QString kind = trailingKind();
    if (kind == u"loader"_s) {
        trailing = new QWidget(this);
        trailing->setFixedSize(34, 34);
        auto* ring = new ui::TovikSpinner(7, scheme.onSurfaceVariant, trailing);
        ring->setFixedSize(16, 16);
        // Centres the ring of 16 in the box of 34: (34 - 16) / 2 = 9.
        ring->move(9, 9);
    } else if (kind == u"connected"_s) {
        trailing = pill(paint::withAlpha(QColor::fromRgba(kChatGreen), 0.12), this);
        auto* l = new QHBoxLayout(trailing);
        l->setContentsMargins(10, 0, 12, 0);
        l->setSpacing(4);
        l->addWidget(new IconTile(
            QSize(14, 14), {},
            ui::TovikIcon::material(ChatIcons::check).withSize(14).withColor(QColor::fromRgba(kChatGreen)),
            trailing));
        l->addWidget(chatText(u"Connected"_s, chatTextStyle(this, 12, 600, QColor::fromRgba(kChatGreen)), 1,
                              trailing));
    } else if (kind == u"connect"_s) {
        ui::TovikAppButton::Options o;
        o.height = 34;
        o.expand = false;
        o.borderRadius = ui::CornerRadii::all(17);
        o.labelStyle = chatTextStyle(this, 12, 600, Qt::white);
        o.labelColor = Qt::white;
        o.backgroundColor = AgentMessageAccent::colorOf(this);
        QPointer<ConnectRequiredAppRow> self(this);
        auto* button = ui::TovikAppButton::elevated(
            u"Connect"_s,
            [self] {
                if (self) self->onConnect();
            },
            o);
        button->setParent(this);
        trailing = button;
    } else {
        trailing = pill(scheme.primary, this);
        trailing->setFixedWidth(96);
        auto* ring = new ui::TovikSpinner(7, Qt::white, trailing);
        ring->setFixedSize(16, 16);
        // Centred again, now in 96 by 34: (96 - 16) / 2 = 40 across and 9 down.
        ring->move(40, 9);
    }
    // A pill must keep its name, since its stylesheet selects #connectPill and renaming it would
    // lose the fill and round ends. The trailingKind property identifies the state whatever the
    // name.
    trailing->setObjectName(trailing->objectName().isEmpty() ? u"connectTrailing"_s : trailing->objectName());
    trailing->setProperty("trailingKind", kind);
    _row->addWidget(trailing, 0, Qt::AlignVCenter);
    _parts << trailing;
}

// --- card

AgentConnectRequiredCard::AgentConnectRequiredCard(QList<AgentConnectApp> apps, ConnectAppAction onConnect,
                                                   bool stopped, QWidget* parent)
    : QWidget(parent), _apps(std::move(apps)), _onConnect(std::move(onConnect)), _stopped(stopped) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The lookup climbs from this widget, so the parent passed to the constructor has to lie under
    // the widget that carries the scope.
    _cubit = connectorsCubitOf(this);
    if (_cubit) {
        QPointer<AgentConnectRequiredCard> self(this);
        _sub = _cubit->stream().listen([self](const ConnectorsState&) {
            if (self) self->refreshRows();
        });
    }
    reloadStatus();
    // Called directly as well, because without a cubit no stream event would ever fill the rows.
    refreshRows();
}

AgentConnectRequiredCard::~AgentConnectRequiredCard() {
    _sub.cancel();
}

void AgentConnectRequiredCard::setInputs(QList<AgentConnectApp> apps, ConnectAppAction onConnect,
                                         bool stopped) {
    // Compared before the move below replaces the old list. Only changed ids, names or order ask
    // for a new load; a new action or stop flag just refreshes the rows.
    const bool reload = connectAppsKey(apps) != connectAppsKey(_apps);
    _apps = std::move(apps);
    _onConnect = std::move(onConnect);
    _stopped = stopped;
    if (reload) reloadStatus();
    refreshRows();
}

void AgentConnectRequiredCard::reloadStatus() {
    // Without a cubit there is nothing to load; refreshRows then finds no connectors and the rows
    // offer Connect.
    if (!_cubit) return;
    ++_reloads;
    _cubit->load();
}

void AgentConnectRequiredCard::refreshRows() {
    setVisible(!_apps.isEmpty());
    QList<AgentConnector> connectors;
    bool loading = false;
    if (_cubit) {
        connectors = _cubit->state().connectors;
        loading = _cubit->state().status == ConnectorsLoadStatus::loading;
    }
    // Rows are kept by app id, so that an attempt under way survives a new list.
    QList<ConnectRequiredAppRow*> next;
    for (const AgentConnectApp& app : _apps) {
        ConnectRequiredAppRow* row = nullptr;
        // The contains test stops one old row from serving two apps, so a repeated id gets a row
        // for each entry.
        for (ConnectRequiredAppRow* r : _rows)
            if (r->app().id == app.id && !next.contains(r)) {
                row = r;
                break;
            }
        if (!row) row = new ConnectRequiredAppRow(app, this);
        row->setInputs(matchConnector(app, connectors), _onConnect, _stopped, loading);
        next << row;
    }
    // Rows whose app is gone are deleted later rather than at once, since this can be reached from
    // code that is still running in such a row.
    for (ConnectRequiredAppRow* r : _rows)
        if (!next.contains(r)) r->deleteLater();
    auto* column = static_cast<QVBoxLayout*>(layout());
    // All rows are taken out and added again so that their order follows _apps; removeWidget only
    // detaches a row and does not delete it.
    for (ConnectRequiredAppRow* r : next) column->removeWidget(r);
    for (ConnectRequiredAppRow* r : next) column->addWidget(r);
    _rows = next;
}

}  // namespace tovik::rovivod_ai::chat
