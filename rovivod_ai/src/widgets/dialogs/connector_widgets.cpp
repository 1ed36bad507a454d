/*
 * Shows the connectors of an agent: a badge that counts the connected ones, a searchable list of
 * cards, a popover that follows the hovered card, and the form that connects a Bitbucket Server.
 * The cubit holds the state: the list makes its body anew for each state it receives, the form
 * only refreshes its fields, and typed text and clicks go back to the cubit. Cards share one hover
 * session and logos share one cache, both function statics without a lock, so they belong to the
 * GUI thread. Asynchronous work holds widgets through QPointer and checks them after each wait,
 * because a card, list or form can go while a request runs.
 */
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"

#include "core/network/download_client.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {
namespace connector_ui {

// The path sits half a pixel inside the box because a one-pixel pen is centred on its path. For a
// box from 0 to 100 the path runs from 0.5 to 99.5, so the border covers 0 to 1 and 99 to 100 and
// nothing is cut off at the widget's edge. A missing fill or border is simply not drawn.
void paintBox(QPainter& p, QRectF box, double radius, std::optional<QColor> fill,
              std::optional<QColor> border) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill) p.fillPath(path, *fill);
    if (border) p.strokePath(path, QPen(*border, 1));
}

// A rounded, optionally bordered box that lays out its children.
class Box : public QWidget {
  public:
    // The colours are plain values fixed at construction and do not follow the theme. Whoever
    // keeps a box across a theme change has to assign new ones and call update(), as the Bitbucket
    // form does with its parent box.
    Box(double radius, std::optional<QColor> fill, std::optional<QColor> border, QWidget* parent)
        : QWidget(parent), radius(radius), fill(fill), border(border) {}
    double radius;
    std::optional<QColor> fill;
    std::optional<QColor> border;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBox(p, rect(), radius, fill, border);
    }
};

// A box the route places by a height of its own choosing (the form scrolls below it).
class SizedBox : public Box {
  public:
    using Box::Box;
    // Has to be set before the route asks for the size; until then the hint is 560 by 0.
    // Height-for-width is turned off below so that the layout inside cannot replace this number
    // with the full height of the content.
    int wantedHeight = 0;
    QSize sizeHint() const override { return {560, wantedHeight}; }
    bool hasHeightForWidth() const override { return false; }
};

// Keyed by the trimmed address and kept until the process ends, with nothing evicted. A null image
// is a valid entry: it records that an address gave no usable picture.
QHash<QString, QImage>& logoCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

}  // namespace connector_ui

using namespace connector_ui;

// --- logos ---------------------------------------------------------------------------------------

bool isLoadableLogoUrl(const QString& url) {
    const QUrl u(url.trimmed());
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

// Returns a null image for everything it refuses: empty input, more bytes than the limit, a
// picture too large or data that does not decode. Callers test isNull() and need no other error
// path.
QImage decodeConnectorLogo(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kConnectorLogoMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(32);  // MB: a small picture never needs more
    // The size normally comes from the header, so an oversized picture is dropped before its
    // pixels are decoded. At the limit, 2048 x 2048 pixels of 4 bytes take 16 MB, which fits the
    // allocation limit above. A format that does not tell its size passes this test, and then the
    // allocation limit is what bounds the read.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 2048 || size.height() > 2048)) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

// Takes the address by value because the coroutine outlives the call that started it. The answer
// is a picture or a null image, and a failed request does not throw to the caller.
QCoro::Task<QImage> loadConnectorLogo(QString url) {
    url = url.trimmed();
    if (!isLoadableLogoUrl(url)) co_return QImage();
    if (auto it = logoCache().constFind(url); it != logoCache().constEnd()) co_return *it;
    // The returns for an unusable address and for a missing download client leave the cache alone,
    // so a call made after the client is registered can still load the logo.
    if (!locator().isRegistered<core::IDownloadClient>()) co_return QImage();
    auto client = locator().get<core::IDownloadClient>();
    QImage image;
    try {
        auto fetching = client->getRawUpTo(url, false, kConnectorLogoMaxBytes);
        const core::ApiDownload got = co_await fetching;
        // A status outside 200 to 299 leaves the image null, and so does an exception, which is
        // swallowed because the card has a placeholder icon to fall back on.
        if (got.statusCode >= 200 && got.statusCode < 300) image = decodeConnectorLogo(got.bytes);
    } catch (...) {
    }
    // Failures are stored as well. Lists make their cards anew for each state, and without this
    // entry each new card would request a broken address again.
    logoCache().insert(url, image);
    co_return image;
}

ConnectorLogo::ConnectorLogo(std::optional<QString> url, int size, double radius, QWidget* parent)
    : QWidget(parent), _size(size), _radius(radius) {
    setFixedSize(size, size);
    const QString address = url.value_or(QString()).trimmed();
    if (address.isEmpty()) return;
    // A cached logo is taken at once, so a rebuilt card paints its picture in the first frame
    // instead of flashing the placeholder. A cached null image also ends here and leaves the
    // placeholder in place.
    if (auto it = logoCache().constFind(address); it != logoCache().constEnd()) {
        _image = *it;
        return;
    }
    QPointer<ConnectorLogo> self(this);
    // The lambda captures nothing and gets its values as parameters, since parameters are copied
    // into the coroutine's frame while captures would die with the temporary lambda. The widget
    // may be deleted during the wait, hence the check before its fields are touched.
    [](QPointer<ConnectorLogo> self, QString address) -> QCoro::Task<void> {
        auto loading = loadConnectorLogo(address);
        const QImage image = co_await loading;
        if (!self) co_return;
        self->_image = image;
        self->update();
    }(self, address);
}

void ConnectorLogo::paintEvent(QPaintEvent*) {
    const auto scheme = ui::schemeOf(this);
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, _radius, _radius);
    p.fillPath(path, scheme.surfaceContainerHighest);
    if (!_image.isNull()) {
        p.save();
        p.setClipPath(path);
        // Scales the picture until it covers the box and lets the clip cut the excess. With a size
        // of 38 the box is 37 x 37, so a 100 x 50 picture becomes 74 x 37 and, once centred, loses
        // 18.5 on the left and on the right.
        const QSizeF scaled = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), _image);
        p.restore();
    } else {
        ui::TovikIcon::material(0xe87b).paint(p, box, _size / 2.0, scheme.onSurfaceVariant);  // puzzle piece
    }
    p.strokePath(path, QPen(paint::scaleAlpha(scheme.outlineVariant, 0.5), 1));
}

// --- badge ---------------------------------------------------------------------------------------

namespace {

class LogoStrip : public QWidget {
  public:
    using QWidget::QWidget;
    QList<ConnectorLogo*> logos;
};

}  // namespace

ConnectedBadge::ConnectedBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(u"connectedBadge"_s);
    auto* row = ui::hbox(this, 8, QMargins(10, 4, 10, 4));
    _strip = new QWidget(this);
    _strip->setFixedHeight(18);
    row->addWidget(_strip);
    _label = chat::chatText(u"0 connected"_s, this, 12, 600, ui::schemeOf(this).onSurface, 1, this);
    row->addWidget(_label);
    setInputs(0, {});
}

// The number shown is the given count, not the number of addresses: with five connected and five
// addresses the badge shows two logos and "5 connected". The old logos go through deleteLater and
// may still exist when this returns.
void ConnectedBadge::setInputs(int count, const QStringList& logoUrls) {
    for (QWidget* w : _strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    _logos = int(std::min<qsizetype>(2, logoUrls.size()));
    for (int i = 0; i < _logos; ++i) {
        // The strip has no layout, so each logo is placed by hand and has to be shown explicitly,
        // as a child added to a visible parent starts hidden. A step of 14 with a width of 18
        // makes the second logo overlap the first by 4, and both together take 14 + 18 = 32, the
        // width set below.
        auto* logo = new ConnectorLogo(logoUrls[i], 18, 9, _strip);
        logo->move(i * 14, 0);
        logo->show();
    }
    _strip->setFixedWidth(_logos == 0 ? 0 : (_logos == 1 ? 18 : 32));
    _strip->setVisible(_logos > 0);
    _label->setText(QString::number(count) + u" connected"_s);
}

QString ConnectedBadge::text() const {
    return _label->text();
}

bool ConnectedBadge::event(QEvent* event) {
    // It outlives a theme change on the narrow connectors page, which keeps it while it makes itself anew.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        _label->setStyle(chat::chatTextStyle(this, 12, 600, ui::schemeOf(this).onSurface));
    return QWidget::event(event);
}

// --- card and popover ----------------------------------------------------------------------------

QPoint connectorDetailPosition(QSize overlay, QSize popover, QPoint anchor, QSize anchorSize) {
    // Prefers the place 8 below the card, else the one 8 above it, and keeps 12 from the window's
    // edges. Overlay 800 x 600, popover 320 x 100, card at (600, 520) sized 300 x 60: left is held
    // to 468; below would be 588 and end past 588, so top becomes 520 - 100 - 8 = 412. The inner
    // max keeps the upper bound from falling under 12 in a tiny window, since std::clamp needs its
    // bounds in order.
    const int W = overlay.width(), H = overlay.height(), w = popover.width(), h = popover.height();
    const int left = std::clamp(anchor.x(), 12, std::max(12, W - w - 12));
    const int below = anchor.y() + anchorSize.height() + 8;
    int top = below + h <= H - 12 ? below : anchor.y() - h - 8;
    top = std::clamp(top, 12, std::max(12, H - h - 12));
    return {left, top};
}

namespace {

// Hover state for all cards of the process: the card under the pointer, the card whose delay is
// running, and the card whose popover is open. Holding one of each is what limits the screen to
// one popover. The QPointers turn null when a card or popover is destroyed, so a rebuilt list
// leaves no dangling entry.
struct DetailSession {
    QPointer<ConnectorCard> hovered;
    QPointer<ConnectorCard> pending;
    QPointer<ConnectorCard> shown;
    QPointer<QWidget> popover;
    bool rearmScheduled = false;
};

DetailSession& session() {
    static DetailSession s;
    return s;
}

QString trimmedDescription(const AgentConnector& c) {
    return c.description.trimmed();
}

// The action pill: "Add" or "Disconnect", or a small spinner while busy.
class ActionPill : public QAbstractButton {
  public:
    // The width follows the label but not below 36, plus 28 of padding: a 60 wide label gives 88.
    // While busy the label is not painted and the width is 36 + 28 = 64, with the 14 x 14 spinner
    // in the middle. The text stays set on the button even then.
    ActionPill(bool connected, bool busy, QWidget* parent) : QAbstractButton(parent), _connected(connected) {
        setText(connected ? u"Disconnect"_s : u"Add"_s);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the pill when the pointer enters or leaves; the border in paintEvent
        // depends on underMouse() and would otherwise go stale.
        setAttribute(Qt::WA_Hover);
        const double textW = ui::textWidth(text(), chat::chatTextStyle(this, 12, 600, QColor()));
        setFixedSize(int(std::max(busy ? 36.0 : textW, 36.0)) + 28, 28);
        if (busy) {
            auto* spin = new ui::TovikSpinner(
                6, connected ? ui::schemeOf(parent).primary : ui::schemeOf(parent).onSurface, this);
            spin->setAttribute(Qt::WA_TransparentForMouseEvents);
            spin->setGeometry((width() - 14) / 2, (height() - 14) / 2, 14, 14);
        }
        _busy = busy;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto s = ui::schemeOf(this);
        QPainter p(this);
        const QColor fill = _connected ? paint::scaleAlpha(s.primary, 0.15)
                                       : paint::scaleAlpha(s.surfaceContainerHighest, 0.5);
        paintBox(p, rect(), 14, fill,
                 underMouse() && isEnabled() ? std::optional(paint::scaleAlpha(s.outlineVariant, 0.2))
                                             : std::nullopt);
        if (_busy) return;
        const QColor ink = _connected ? s.primary : s.onSurface;
        ui::paintSingleLine(p, rect(), text(), chat::chatTextStyle(this, 12, 600, ink),
                            isEnabled() ? ink : paint::scaleAlpha(ink, 0.5));
    }

  private:
    bool _connected;
    bool _busy = false;
};

}  // namespace

// Shared by all cards and read each time a delay starts, so a new value applies from the next
// hover on.
int ConnectorCard::hoverDelayMs = 1000;

// Texts and colours are taken once from the parent's theme, and the connector is a copy, so a card
// does not update itself: the list replaces it when the state changes. An empty action is allowed
// and leaves the pill disabled.
ConnectorCard::ConnectorCard(AgentConnector connector, bool busy, std::function<void()> action,
                             QWidget* parent)
    : QWidget(parent), _connector(std::move(connector)), _busy(busy), _timer(new QTimer(this)) {
    setObjectName(u"connectorCard:"_s + _connector.id);
    setAttribute(Qt::WA_Hover);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &ConnectorCard::showDetail);
    const auto s = ui::schemeOf(parent);
    auto* row = ui::hbox(this, 12, QMargins(12, 10, 12, 10));
    row->addWidget(new ConnectorLogo(_connector.logoUrl, 38, 8, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(chat::chatText(_connector.name, parent, 14, 600, s.onSurface, 1, this));
    const QString description = trimmedDescription(_connector);
    if (!description.isEmpty())
        column->addWidget(chat::chatText(description, parent, 12, 400, s.onSurfaceVariant, 1, this));
    // Only the browser sign-in gets this line. A form connector collects its data in its own
    // dialog, and a connected card that is busy has no steps to follow.
    if (busy && !_connector.connected && _connector.connectType != AgentConnectorConnectType::form) {
        _steps = chat::chatText(u"Follow the steps in the browser."_s, parent, 12, 500, s.primary, 2, this);
        column->addWidget(_steps);
    }
    row->addLayout(column, 1);
    row->addSpacing(-2);
    auto* pill = new ActionPill(_connector.connected, busy, this);
    pill->setEnabled(bool(action) && !busy);
    if (action) connect(pill, &QAbstractButton::clicked, this, [action] { action(); });
    _pill = pill;
    row->addWidget(pill, 0, Qt::AlignVCenter);
    QString tip = _connector.name;
    if (!description.isEmpty()) tip += u". "_s + description;
    // Texts from the service never read as markup.
    if (!tip.trimmed().isEmpty())
        setToolTip(u"<p style='white-space:pre-wrap'>"_s + tip.toHtmlEscaped() + u"</p>"_s);
    setAccessibleName(tip);
}

// The popover is a child of the window, not of the card, so Qt does not delete it along with the
// card. It is also removed when no card is recorded as its owner; a popover that belongs to
// another living card stays.
ConnectorCard::~ConnectorCard() {
    if (session().shown == this || session().shown.isNull()) hidePopover();
}

ConnectorCard* ConnectorCard::shownCard() {
    return session().shown;
}
QWidget* ConnectorCard::shownPopover() {
    return session().popover;
}

// The session is cleared at once although the deletion is deferred, so a new popover can be
// recorded straight afterwards. Calling it with nothing open does nothing harmful: both pointers
// are simply set to null again.
void ConnectorCard::hidePopover() {
    auto& s = session();
    if (s.popover) s.popover->deleteLater();
    s.popover = nullptr;
    s.shown = nullptr;
}

// A scroll moves the cards away under the popover, so it closes and the running delay stops. The
// delay then starts over for the card still hovered, which means the popover returns only after
// the list has rested for the full delay.
void ConnectorCard::handleScroll() {
    auto& s = session();
    if (!s.hovered && !s.pending && !s.shown) return;
    if (s.pending) s.pending->_timer->stop();
    s.pending = nullptr;
    hidePopover();
    if (s.rearmScheduled) return;
    // Several scroll steps within one turn of the event loop share a single re-arm. Waiting for
    // the next turn also lets pending enter and leave events settle which card is hovered.
    s.rearmScheduled = true;
    QTimer::singleShot(0, [] {
        auto& s = session();
        s.rearmScheduled = false;
        if (s.hovered && s.hovered->_hovering) s.hovered->startTimer();
    });
}

// Takes the pending place from any other card and stops that card's timer, so two delays never run
// towards a popover. A popover of another card closes now; the card's own stays until showDetail
// replaces it. Starting a running QTimer begins its delay again.
void ConnectorCard::startTimer() {
    auto& s = session();
    if (s.pending && s.pending != this) s.pending->_timer->stop();
    s.pending = this;
    if (s.shown && s.shown != this) hidePopover();
    _timer->start(hoverDelayMs);
}

// Each entry is cleared only if this card still holds it, so a late leave or hide cannot wipe out
// the hover of a card that has taken over.
void ConnectorCard::releaseHover() {
    _timer->stop();
    _hovering = false;
    auto& s = session();
    if (s.hovered == this) s.hovered = nullptr;
    if (s.pending == this) s.pending = nullptr;
    if (s.shown == this) hidePopover();
}

void ConnectorCard::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    _hovering = true;
    session().hovered = this;
    startTimer();
}

void ConnectorCard::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    releaseHover();
}

// A card can be hidden while the pointer rests on it, for example when the list is made anew, so
// hiding ends the hover without relying on a leave event.
void ConnectorCard::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    releaseHover();
}

void ConnectorCard::showDetail() {
    auto& s = session();
    // The timeout may arrive after the pointer has left or another card has taken the pending
    // place; both cases end here without touching the session.
    if (!_hovering || s.pending != this) return;
    QWidget* overlay = window();
    if (!overlay || !isVisible() || width() <= 0) {
        s.pending = nullptr;
        return;
    }
    // Has to come before the assignment to shown, because hidePopover resets that field to null.
    hidePopover();
    s.pending = nullptr;
    s.shown = this;
    const auto scheme = ui::schemeOf(this);
    // Parented to the window so that the scroll area around the cards cannot clip it. It lets
    // mouse events through: if it took them while lying under the pointer, the card would get a
    // leave event and close it again.
    auto* card = new Box(12, scheme.surface, paint::scaleAlpha(scheme.outlineVariant, 0.6), overlay);
    card->setObjectName(u"connectorDetail"_s);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = ui::hbox(card, 12, QMargins(14, 12, 14, 12));
    row->addWidget(new ConnectorLogo(_connector.logoUrl, 38, 8, card), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(chat::chatText(_connector.name, this, 14, 600, scheme.onSurface, 1, card));
    const QString description = trimmedDescription(_connector);
    if (!description.isEmpty())
        column->addWidget(chat::chatText(description, this, 12, 400, scheme.onSurfaceVariant, 0, card));
    row->addLayout(column, 1);
    // Between 200 and 320 wide, with 24 left free where possible: a 1000 wide window gives 320,
    // one of 260 gives 236, and one of 210 gives 200.
    const int w = std::min(320, std::max(200, overlay->width() - 24));
    card->setFixedWidth(w);
    card->adjustSize();
    // The description wraps, so the height depends on the width just chosen. heightForWidth
    // returns -1 for a layout without such a dependency, and then the size hint supplies the
    // height.
    const QSize size(w, card->heightForWidth(w) > 0 ? card->heightForWidth(w) : card->sizeHint().height());
    card->resize(size);
    card->move(connectorDetailPosition(overlay->size(), size, mapTo(overlay, QPoint(0, 0)), this->size()));
    card->show();
    card->raise();
    s.popover = card;
}

void ConnectorCard::paintEvent(QPaintEvent*) {
    const auto s = ui::schemeOf(this);
    QPainter p(this);
    paintBox(
        p, rect(), 12, s.surface,
        _connector.connected ? paint::scaleAlpha(s.primary, 0.5) : paint::scaleAlpha(s.outlineVariant, 0.4));
}

// --- the list ------------------------------------------------------------------------------------

ConnectorsSettingsContent::ConnectorsSettingsContent(std::shared_ptr<ConnectorsCubit> cubit,
                                                     Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _callbacks(std::move(callbacks)) {
    // The search text lives in the cubit's controller and only seeds the field here, so a list
    // created later for the same cubit starts with the same query. The first render is called
    // directly, so the body is filled without waiting for a state to arrive on the stream.
    setObjectName(u"connectorsSettingsContent"_s);
    const auto s = ui::schemeOf(parent);
    auto* column = ui::vbox(this, 16);
    ui::TovikInputField::Options o;
    o.hintText = u"Search across apps and skills"_s;
    o.text = _cubit->searchController().text();
    auto cubitRef = _cubit;
    o.onChanged = [cubitRef](const QString& t) { cubitRef->searchController().setText(t); };
    auto* icon =
        new chat::IconTile(QSize(20, 20), ui::BoxDecoration{},
                           ui::TovikIcon::material(0xe8b6).withSize(18).withColor(s.onSurfaceVariant), this);
    o.prefix = icon;
    _search = new ui::TovikInputField(o, this);
    column->addWidget(_search);
    column->addWidget(chat::chatText(u"Recommended for you"_s, parent, 14, 600, s.onSurface, 1, this));
    _body = new QWidget(this);
    _bodyLayout = ui::vbox(_body, 0);
    column->addWidget(_body);
    column->addStretch(1);
    QPointer<ConnectorsSettingsContent> self(this);
    _sub = _cubit->stream().listen([self](const ConnectorsState& st) {
        if (self) self->render(st);
    });
    render(_cubit->state());
}

// To be called by whoever puts the list into a scroll area, since the list does not look for one
// itself; a null area is accepted and ignored. Without it an open popover would stay where it was
// while its card scrolls away.
void ConnectorsSettingsContent::watchScroll(QScrollArea* area) {
    if (!area) return;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [] { ConnectorCard::handleScroll(); });
}

QList<ConnectorCard*> ConnectorsSettingsContent::cards() const {
    // Searches the whole body, so for a moment after a render it can also return the hidden cards
    // of the previous one, until their deferred deletion has run.
    return _body->findChildren<ConnectorCard*>();
}

void ConnectorsSettingsContent::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Makes the body anew only when the width crosses 480: going from 479 to 480 does, going from
    // 600 to 700 does not. The threshold has to match the one in render, which places the cards.
    const bool two = width() >= 480;
    if (two != _twoColumns) {
        _twoColumns = two;
        render(_cubit->state());
    }
}

std::function<void()> ConnectorsSettingsContent::actionFor(const ConnectorsState& state,
                                                           const AgentConnector& c) {
    // While one connector is connecting, every card gets an empty action, which disables its pill.
    // This keeps a second connection from being started from the list.
    if (state.connectingId) return {};
    auto cubit = _cubit;
    // The id is copied because the reference points into a list that is gone by the time the pill
    // is clicked.
    const QString id = c.id;
    if (c.connected) return [cubit, id] { cubit->disconnect(id); };
    QPointer<ConnectorsSettingsContent> self(this);
    if (c.connectType == AgentConnectorConnectType::form) {
        auto started = _callbacks.onConnectStarted;
        return [self, cubit, started] {
            // The callback runs first and may close the surface that holds this list, which is why
            // self is tested after it and not before.
            if (started) started();
            if (self) BitbucketServerConnectDialog::show(self, cubit);
        };
    }
    Callbacks callbacks = _callbacks;
    return [self, cubit, id, callbacks] {
        if (callbacks.onConnectStarted) callbacks.onConnectStarted();
        // The window is remembered before closeSurface runs, since the list may be gone when the
        // answer comes. An error is then shown on that window if it still exists, while the
        // finished callback runs in either case.
        QPointer<QWidget> root = self ? self->window() : nullptr;
        // The task runs up to its first real wait before the call returns, so connecting has begun
        // when closeSurface is called below. The shared cubit and the callback travel as
        // parameters and stay alive in the coroutine after the list is deleted.
        [](std::shared_ptr<ConnectorsCubit> cubit, QString id, QPointer<QWidget> root,
           std::function<void()> finished) -> QCoro::Task<void> {
            auto connecting = cubit->connect(id);
            const std::optional<QString> error = co_await connecting;
            if (error && !error->trimmed().isEmpty() && root) ui::TovikSnackBar::showError(root, *error);
            if (finished) finished();
        }(cubit, id, root, callbacks.onConnectFinished);
        // The sign-in needs the screen: the list goes away at once.
        if (callbacks.closeSurface) callbacks.closeSurface();
    };
}

void ConnectorsSettingsContent::render(const ConnectorsState& state) {
    // An error is shown once, however many states repeat it. Remembering it before asking the
    // cubit to clear it keeps a further render from showing it again. A state without an error
    // resets the memory, so the same message can appear for a later attempt.
    if (state.connectError && state.connectError != _lastError && !state.connectError->isEmpty()) {
        ui::TovikSnackBar::showError(window(), *state.connectError);
        _lastError = state.connectError;
        _cubit->clearConnectError();
    }
    if (!state.connectError) _lastError.reset();
    // The cards are about to be replaced, so a popover left open would describe a card that no
    // longer exists.
    ConnectorCard::hidePopover();
    // takeAt hands the item over to the caller. The widget is hidden now, so old and new bodies do
    // not show together, and deleted later, because this render can be the result of a click on a
    // pill inside it and its signal may still be running.
    while (QLayoutItem* item = _bodyLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) delete l;
        delete item;
    }
    const auto s = ui::schemeOf(this);
    auto* holder = new QWidget(_body);
    _bodyLayout->addWidget(holder);
    const bool two = width() >= 480;
    _twoColumns = two;
    if (state.status == ConnectorsLoadStatus::loading) {
        _kind = u"loading"_s;
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(two ? 12 : 10);
        for (int i = 0; i < 6; ++i) {
            auto* card = new Box(12, paint::scaleAlpha(s.surfaceContainerHighest, 0.45),
                                 paint::scaleAlpha(s.outlineVariant, 0.3), holder);
            card->setFixedHeight(60);
            // Fills row by row: with two columns the card with i = 3 lands in row 1, column 1;
            // with one column it lands in row 3.
            grid->addWidget(card, two ? i / 2 : i, two ? i % 2 : 0);
        }
        return;
    }
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    if (state.status == ConnectorsLoadStatus::failure) {
        _kind = u"failure"_s;
        column->setSpacing(10);
        column->addWidget(chat::chatText(state.errorMessage.value_or(u"Could not load connectors."_s), this,
                                         12, 500, s.error, 0, holder));
        auto cubit = _cubit;
        column->addWidget(
            ui::TovikAppButton::outlined(u"Retry"_s, [cubit] { cubit->load(); }, {.expand = false}), 0,
            Qt::AlignLeft);
        return;
    }
    // The list has already been narrowed by the query, so an empty result has two meanings:
    // without a query there are no connectors at all, with one nothing matched, and the text then
    // quotes the query.
    const QList<AgentConnector> visible = state.visibleConnectors();
    if (visible.isEmpty()) {
        column->setSpacing(8);
        if (state.searchQuery.isEmpty()) {
            _kind = u"empty"_s;
            column->addWidget(chat::chatText(u"No connectors"_s, this, 12, 500, s.onSurfaceVariant, 0, holder,
                                             Qt::AlignHCenter));
        } else {
            _kind = u"noMatch"_s;
            column->addWidget(
                new chat::IconTile(QSize(36, 36), ui::BoxDecoration{},
                                   ui::TovikIcon::material(0xea76).withSize(32).withColor(s.onSurfaceVariant),
                                   holder),
                0, Qt::AlignHCenter);
            column->addWidget(
                chat::chatText(u"No connectors found matching \""_s + state.searchQuery + u"\""_s, this, 12,
                               500, s.onSurfaceVariant, 0, holder, Qt::AlignHCenter));
        }
        return;
    }
    _kind = u"list"_s;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(two ? 12 : 10);
    column->addLayout(grid);
    int i = 0;
    for (const AgentConnector& c : visible) {
        // Only the card whose id is the connecting one shows the spinner. The others are not busy
        // but get an empty action from actionFor, so their pills are merely disabled.
        auto* card = new ConnectorCard(c, state.connectingId == c.id, actionFor(state, c), holder);
        grid->addWidget(card, two ? i / 2 : i, two ? i % 2 : 0);
        ++i;
    }
    if (two) {
        // Equal stretch makes the columns share the width evenly instead of by the length of their
        // texts.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
}

// --- Bitbucket Server ----------------------------------------------------------------------------

namespace {

class BitbucketServerMarkView : public QWidget {
  public:
    explicit BitbucketServerMarkView(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QPainterPath square;
        square.addRoundedRect(rect(), 9.68, 9.68);
        p.fillPath(square, QColor(0xFF2684FF));
        // The bucket is given in fractions of the widget's size: at 44 x 44 its top edge runs from
        // x = 12.32 to 31.68 at y = 14.96. The rim is a separate shape that ends at 0.28 of the
        // height, above the bucket's start at 0.34, so the two do not overlap.
        const double w = width(), h = height();
        QPainterPath bucket;
        bucket.moveTo(0.28 * w, 0.34 * h);
        bucket.lineTo(0.72 * w, 0.34 * h);
        bucket.lineTo(0.64 * w, 0.76 * h);
        bucket.quadTo(0.5 * w, 0.84 * h, 0.36 * w, 0.76 * h);
        bucket.closeSubpath();
        bucket.addRoundedRect(QRectF(0.3 * w, 0.2 * h, 0.4 * w, 0.08 * h), 0.04 * w, 0.04 * w);
        p.fillPath(bucket, Qt::white);
    }
};

// Compares with this one id, so a sign-in running for another connector does not lock the form.
bool isBusyWithForm(const ConnectorsState& s) {
    return s.connectingId == u"bitbucket_server"_s;
}

}  // namespace

BitbucketServerConnectDialog::BitbucketServerConnectDialog(std::shared_ptr<ConnectorsCubit> cubit,
                                                           QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(u"bitbucketServerDialog"_s);
    setMaximumWidth(560);
    // Comes before the subscription and the first render, because render reads the fields that
    // build creates.
    build();
    QPointer<BitbucketServerConnectDialog> self(this);
    _sub = _cubit->stream().listen([self](const ConnectorsState&) {
        if (self) self->render();
    });
    render();
}

// Runs in the constructor and again after a theme change, once the old layout and children are
// deleted. It therefore has to assign every widget pointer anew, and anything meant to last, such
// as the stream subscription, stays in the constructor so that it is not made twice.
void BitbucketServerConnectDialog::build() {
    const auto s = ui::schemeOf(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    _scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    auto* c = ui::vbox(body, 0, QMargins(28, 28, 28, 24));
    c->addWidget(new BitbucketServerMarkView(body), 0, Qt::AlignHCenter);
    c->addSpacing(14);
    c->addWidget(
        chat::chatText(u"Bitbucket Server"_s, this, 18, 700, s.onSurface, 1, body, Qt::AlignHCenter));
    c->addSpacing(8);
    c->addWidget(chat::chatText(
        u"Self-hosted / Data Center Bitbucket. Connect with your organisation URL and Personal Access "
        "Token. Bitbucket Cloud uses a separate plugin (Merge)."_s,
        this, 14, 400, s.onSurfaceVariant, 0, body, Qt::AlignHCenter));
    c->addSpacing(16);
    c->addWidget(chat::chatText(
        u"Create a Personal Access Token in Bitbucket Server (profile → Manage account → Personal access "
        "tokens) with at least Project / Repository read (and pull-request read if available). Paste it "
        "below. We store it encrypted for your account only and use it to call your Bitbucket Server "
        "API — no Merge redirect."_s,
        this, 12, 400, s.onSurfaceVariant, 0, body));
    c->addSpacing(20);
    c->addWidget(chat::chatText(u"Bitbucket Server URL"_s, this, 14, 600, s.onSurface, 1, body));
    c->addSpacing(8);
    QPointer<BitbucketServerConnectDialog> self(this);
    ui::TovikInputField::Options uo;
    uo.hintText = u"https://bitbucket.example.com"_s;
    uo.borderRadius = ui::CornerRadii::all(8);
    // Any edit hides the last refusal, since it spoke of the old input, and render then decides
    // anew whether the address needs the http warning. The token field shares this handler.
    uo.onChanged = [self](const QString&) {
        if (self) self->_error->hide(), self->render();
    };
    // Enter in the address goes on to the token, as a form's "next" does.
    uo.onFieldSubmitted = [self](const QString&) {
        if (self && self->_token) self->_token->editor()->setFocus(Qt::TabFocusReason);
    };
    _url = new ui::TovikInputField(uo, body);
    c->addWidget(_url);
    _insecure = chat::chatText(
        u"This address starts with http://: the token would travel unencrypted. Use https:// if the "
        "server offers it."_s,
        this, 12, 500, s.error, 0, body);
    // Starts hidden; render alone decides when it shows, from the text of the address field.
    _insecure->hide();
    c->addSpacing(6);
    c->addWidget(_insecure);
    c->addSpacing(10);
    c->addWidget(chat::chatText(u"Personal Access Token (PAT)"_s, this, 14, 600, s.onSurface, 1, body));
    c->addSpacing(8);
    ui::TovikInputField::Options to;
    to.hintText = u"Personal access token"_s;
    to.obscureText = true;
    to.borderRadius = ui::CornerRadii::all(8);
    to.onChanged = uo.onChanged;
    to.onFieldSubmitted = [self](const QString&) {
        if (self) self->submit();
    };
    _token = new ui::TovikInputField(to, body);
    c->addWidget(_token);
    c->addSpacing(8);
    c->addWidget(chat::chatText(
        u"Do not use your account password. Revoke the token anytime in Bitbucket, then disconnect here."_s,
        this, 12, 400, s.onSurfaceVariant, 0, body));
    _error = chat::chatText(QString(), this, 12, 500, s.error, 0, body);
    _error->setObjectName(u"bitbucketServerError"_s);
    _error->hide();
    c->addSpacing(12);
    c->addWidget(_error);
    c->addSpacing(18);
    _connect = ui::TovikAppButton::elevated(u"Connect Bitbucket Server"_s,
                                            [self] {
                                                if (self) self->submit();
                                            },
                                            {.backgroundColor = s.onSurface,
                                             .borderRadius = ui::CornerRadii::all(8),
                                             .expand = false,
                                             .height = 40,
                                             .labelColor = s.surface,
                                             .padding = QMargins(18, 0, 18, 0)});
    c->addWidget(_connect, 0, Qt::AlignHCenter);
    c->addSpacing(22);
    // A box with radius 0 and no border, one pixel high, serves as the dividing line.
    auto* divider = new Box(0, paint::scaleAlpha(s.outlineVariant, 0.4), std::nullopt, body);
    divider->setFixedHeight(1);
    c->addWidget(divider);
    c->addSpacing(14);
    const std::pair<const char*, const char*> rows[] = {
        {"Capabilities", "Repos, PRs, commits, reviewers, merge history, diffs"},
        {"Auth", "Base URL + Personal Access Token (encrypted at rest)"}};
    for (const auto& [label, value] : rows) {
        auto* row = new QHBoxLayout;
        auto* l = chat::chatText(QString::fromUtf8(label), this, 12, 400, s.onSurfaceVariant, 0, body);
        l->setFixedWidth(110);
        row->addWidget(l, 0, Qt::AlignTop);
        row->addWidget(chat::chatText(QString::fromUtf8(value), this, 12, 400, s.onSurface, 0, body), 1,
                       Qt::AlignTop);
        c->addLayout(row);
        c->addSpacing(8);
    }
    c->addSpacing(10);
    c->addWidget(
        chat::chatText(u"Your PAT is stored encrypted and used only to call the Server URL you provide. For "
                       "bitbucket.org, use the Bitbucket connector instead."_s,
                       this, 12, 400, s.onSurfaceVariant, 0, body));
    c->addSpacing(18);
    _back = ui::TovikAppButton::outlined(u"Back to plugins"_s,
                                         [self] {
                                             if (self) ui::popRoute(self);
                                         },
                                         {.borderRadius = ui::CornerRadii::all(8),
                                          .expand = false,
                                          .height = 36,
                                          .padding = QMargins(16, 0, 16, 0)});
    c->addWidget(_back, 0, Qt::AlignHCenter);
}

bool BitbucketServerConnectDialog::event(QEvent* event) {
    // Its texts take their colours when made: a theme change makes the form anew once every widget
    // heard of it, with the address, the token, the refusal shown, the focus and the scroll kept.
    if (event->type() == core::ThemeScope::themeChangedEvent() && !_rebuildPending) {
        // Further theme events that arrive before the timer fires are covered by the same rebuild.
        // The timer has the form as its context, so nothing runs if the form is deleted first.
        _rebuildPending = true;
        QTimer::singleShot(0, this, [this] {
            _rebuildPending = false;
            // Everything to be kept is read before the old widgets go: deleting them takes the
            // focus and the scroll position with them. If the focus is elsewhere or nowhere,
            // focused stays null and the focus is not moved afterwards.
            const QString url = _url->text(), token = _token->text();
            const QString error = _error->isHidden() ? QString() : _error->text();
            const QWidget* focus = QApplication::focusWidget();
            ui::TovikInputField* focused = _url->isAncestorOf(focus)     ? _url
                                           : _token->isAncestorOf(focus) ? _token
                                                                         : nullptr;
            const bool tokenFocused = focused == _token, urlFocused = focused == _url;
            const int scrolled = _scroll->verticalScrollBar()->value();
            _token->setText(QString());
            // The layout has to go before build, because a widget that already has a layout does
            // not accept a second one. The children are then deleted at once, which is possible
            // because this runs from the event loop and not inside one of their handlers.
            delete layout();
            qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            // The surrounding box got its colour when show created it, so it is given the new
            // surface here. With another kind of parent the cast yields null and nothing is done.
            if (auto* box = dynamic_cast<SizedBox*>(parentWidget())) {
                box->fill = ui::schemeOf(this).surface;
                box->update();
            }
            build();
            _url->setText(url);
            _token->setText(token);
            if (!error.isEmpty()) {
                // Put back only after both fields are filled, since the handler for a changed text
                // hides this label.
                _error->setText(error);
                _error->show();
            }
            // The new fields start out enabled and the warning hidden, so their state is taken
            // again from the cubit and the address; a request may be running during the rebuild.
            render();
            if (urlFocused) _url->editor()->setFocus();
            if (tokenFocused) _token->editor()->setFocus();
            QPointer<QScrollArea> scroll(_scroll);
            // The new scroll bar has no proper range until the content has been laid out, and
            // setValue would cut the old position to that range. Waiting one more turn lets the
            // layout happen first.
            QTimer::singleShot(0, this, [scroll, scrolled] {
                if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
            });
        });
    }
    return QWidget::event(event);
}

// The fields are child widgets, which the base class deletes after this body has run, so the token
// field still exists here.
BitbucketServerConnectDialog::~BitbucketServerConnectDialog() {
    // The token is kept nowhere once the form has gone.
    if (_token) _token->setText(QString());
}

QString BitbucketServerConnectDialog::errorText() const {
    // isHidden tells whether the label itself was hidden, whereas isVisible also needs the whole
    // window on screen. The refusal is thus reported even before the dialog is shown.
    return _error->isVisible() || !_error->isHidden() ? _error->text() : QString();
}

bool BitbucketServerConnectDialog::warnsInsecure() const {
    return !_insecure->isHidden();
}

void BitbucketServerConnectDialog::render() {
    const bool busy = isBusyWithForm(_cubit->state());
    _url->setEnabled(!busy);
    _token->setEnabled(!busy);
    _connect->setEnabled(!busy);
    _back->setEnabled(!busy);
    _insecure->setVisible(_url->text().trimmed().toLower().startsWith(u"http://"_s));
}

QCoro::Task<void> BitbucketServerConnectDialog::submit() {
    QPointer<BitbucketServerConnectDialog> self(this);
    auto cubit = _cubit;
    // Both texts are read before the wait. The local copy of the shared pointer keeps the cubit
    // alive even if the dialog is deleted while the request runs.
    auto connecting = cubit->connectWithForm(_token->text(), _url->text());
    const std::optional<QString> error = co_await connecting;
    // After the wait the widgets are reached through self again, not through pointers taken
    // earlier: the form may be gone, or a theme change may have replaced its fields in the
    // meantime.
    if (!self) co_return;
    // No value means success: the token is cleared and the route closed. Otherwise the entered
    // values stay for another try, and the message is shown before scrolling, so that the label
    // has a place to scroll to.
    if (!error) {
        self->_token->setText(QString());
        ui::popRoute(self);
        co_return;
    }
    self->_error->setText(*error);
    self->_error->show();
    self->_scroll->ensureWidgetVisible(self->_error);
}

QCoro::Task<void> BitbucketServerConnectDialog::show(QWidget* context,
                                                     std::shared_ptr<ConnectorsCubit> cubit) {
    auto* box = new SizedBox(16, ui::schemeOf(context).surface, std::nullopt, nullptr);
    box->setMaximumWidth(560);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new BitbucketServerConnectDialog(std::move(cubit), box);
    layout->addWidget(form);
    // As tall as its content, at most 90 % of the window; the rest scrolls.
    const QWidget* window = context ? context->window() : nullptr;
    // The scroll area's own hint says little about its content, so the height is taken from the
    // widget inside it. In a window 800 high the limit is 720 - 48 = 672: content of 900 gives 672
    // and scrolls, content of 500 gives 502. Without a window there is no limit.
    const int wanted = form->findChild<QScrollArea*>()->widget()->sizeHint().height() + 2;
    box->wantedHeight = std::min(wanted, window ? int(window->height() * 0.9) - 48 : wanted);
    ui::ModalRoute::Options o;
    o.maxWidth = 560;
    o.sideInset = 24;
    o.verticalInset = 24;
    ui::ModalRoute* route = ui::ModalRoute::push(context, box, o);
    if (!route) co_return;
    auto completion = route->completion();
    // The task ends when the route completes, whichever way it was closed. The result is not used,
    // because the outcome of the connection reaches the list through the cubit's state.
    const std::optional<std::any> closed = co_await *completion;
    Q_UNUSED(closed);
}

}  // namespace tovik::rovivod_ai
