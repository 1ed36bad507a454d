// The compact drawer: the header with its close button, a strip of quick cards, the Explore grid,
// the recent conversations as cards and the profile row pinned at the bottom, over two soft glows
// that drift to and fro.
#include "sidebar/presentation/widgets/sidebar_drawer.h"

#include "platform/paint/smooth_painter.h"
#include "sidebar/presentation/widgets/sidebar_badge_pulse.h"
#include "sidebar/presentation/widgets/sidebar_view_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::sidebar {

using namespace parts;

namespace {

// The side margin shared by the header, the card strip, the grid, the history and the profile row.
// The outer column has none, so a part that leaves it out runs to the drawer's edge.
constexpr int kSide = 24;

// Two pale glows, a few pixels to and fro on a 4 s cycle that reverses.
class DrawerBackdrop final : public QWidget {
  public:
    // One pass takes 4 s with soft ends, so a return to the same place takes 8 s. valueChanged
    // stores the progress in _v and asks for a repaint; paintEvent turns it into pixels.
    explicit DrawerBackdrop(QWidget* parent) : QWidget(parent), _drift(new QVariantAnimation(this)) {
        setObjectName(QStringLiteral("drawer-backdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _drift->setStartValue(0.0);
        _drift->setEndValue(1.0);
        _drift->setDuration(4000);
        _drift->setEasingCurve(QEasingCurve::InOutSine);
        connect(_drift, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _v = v.toDouble();
            update();
        });
        // A looping animation would jump from 1 back to 0. Instead each finished pass flips the
        // direction and starts again; a backward start begins at the end value, so the motion goes
        // on from where it stopped.
        connect(_drift, &QVariantAnimation::finished, this, [this] {
            _drift->setDirection(_drift->direction() == QAbstractAnimation::Forward
                                     ? QAbstractAnimation::Backward
                                     : QAbstractAnimation::Forward);
            _drift->start();
        });
    }
    bool drifting() const { return _drift->state() == QAbstractAnimation::Running; }

  protected:
    // Hiding pauses the drift, so a hidden backdrop asks for no repaints. start() on a paused
    // animation carries on from the held position instead of rewinding.
    void showEvent(QShowEvent*) override {
        if (!drifting()) _drift->start();
    }
    void hideEvent(QHideEvent*) override { _drift->pause(); }
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        // _v from 0 to 1 gives d from -6 to 6. At d = 6 the first glow is centred 54 px from the
        // right edge at y = 87, while the second is at x = 34 and 6 px lower than its middle
        // position, so sideways the two move in opposite directions.
        const double d = (_v - 0.5) * 12;
        const auto glow = [&](QPointF centre, double diameter, QColor colour) {
            QRadialGradient g(centre, diameter / 2);
            g.setColorAt(0, colour);
            colour.setAlpha(0);
            g.setColorAt(1, colour);
            p.setBrush(g);
            p.drawEllipse(centre, diameter / 2, diameter / 2);
        };
        glow(QPointF(width() - 60 + d, 90 - d / 2), 320, QColor(0x6c, 0x63, 0xff, 46));
        glow(QPointF(40 - d, height() * 0.45 + d), 280, QColor(0xf5, 0xa0, 0x18, 36));
    }

  private:
    QVariantAnimation* _drift;
    double _v = 0;
};

// The tone chip of a destination: its icon at 18 px on the tone's background.
void paintChip(QPainter& p, const QRectF& chipRect, const QString& id, int tone, bool dark) {
    const auto [chip, icon] = sidebarTone(tone, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(chip);
    p.drawRoundedRect(chipRect, 9, 9);
    ui::TovikIcon::material(glyphOf(id)).paint(p, chipRect, 18, icon);
}

// A card that shrinks to 0.97 while pressed.
class DrawerCard : public QAbstractButton {
  public:
    DrawerCard(QString name, std::function<void()> tap) {
        setObjectName(std::move(name));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [tap] {
            if (tap) tap();
        });
        connect(this, &QAbstractButton::pressed, this, [this] { update(); });
        connect(this, &QAbstractButton::released, this, [this] { update(); });
    }
    double pressScale() const { return isDown() ? 0.97 : 1.0; }

  protected:
    // The card's face in its own coordinates; the base scales it about the centre while pressed.
    virtual void paintFace(QPainter& p, const QRectF& box, const core::ColorScheme& s) = 0;
    // Moving the origin to the centre before scaling keeps the card in place as it shrinks: on a
    // 120 px wide card a point at x = 10 is drawn at 60 - 50 * 0.97 = 11.5. The face's box leaves
    // 1 px on three sides and 3 px below, where the shadow, shifted down by 2 px, needs room.
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.scale(pressScale(), pressScale());
        p.translate(-c);
        paintFace(p, QRectF(rect()).adjusted(1, 1, -1, -3), ui::schemeOf(this));
    }
    // `borderAlpha` of the outline colour; 1 takes the softer outline-variant colour whole.
    static void paintCardBox(QPainter& p, const QRectF& box, const core::ColorScheme& s, double borderAlpha,
                             bool shadow, bool focused) {
        if (shadow) {
            QColor sh = s.shadow;
            sh.setAlphaF(0.05);
            p.setPen(Qt::NoPen);
            p.setBrush(sh);
            p.drawRoundedRect(box.translated(0, 2), 18, 18);
        }
        p.setBrush(s.brightness == core::Brightness::dark ? s.surfaceContainer : s.surfaceContainerLowest);
        // Focus wins over the rest: a 2 px line in the primary colour, whatever borderAlpha is.
        // Otherwise 1.0 (Explore cards) takes the outline-variant colour unchanged, 0.15 and 0.3
        // (quick and recent cards) thin out the outline colour, and 0 draws no line.
        QColor border = focused ? s.primary : borderAlpha >= 1 ? s.outlineVariant : s.outline;
        if (!focused && borderAlpha < 1) border.setAlphaF(borderAlpha);
        p.setPen(borderAlpha > 0 || focused ? QPen(border, focused ? 2 : 1) : Qt::NoPen);
        p.drawRoundedRect(box, 18, 18);
    }
};

class QuickCard final : public DrawerCard {
  public:
    // The base is initialised before the members, so d.id is read for the object name before d is
    // moved into _d. From then on only _d may be used.
    QuickCard(SidebarDestination d, int tone, std::function<void()> tap)
        : DrawerCard(QStringLiteral("tile-") + d.id, std::move(tap)), _d(std::move(d)), _tone(tone) {
        setAccessibleName(_d.label);
        setAccessibleDescription(_d.subtitle);
        setFixedSize(120, 122);
    }

  protected:
    void paintFace(QPainter& p, const QRectF& box, const core::ColorScheme& s) override {
        paintCardBox(p, box, s, 0.15, true, hasFocus());
        // The chip hangs from the top and the text is built up from the bottom. Here inner runs
        // from 13 to 107; with line heights of 17 for the label and 15 for the subtitle, the label
        // takes 60 to 77 and the subtitle 77 to 107. Without a subtitle the label drops to 90 to
        // 107.
        const QRectF inner = box.adjusted(12, 12, -12, -12);
        paintChip(p, QRectF(inner.topLeft(), QSizeF(30, 30)), _d.id, _tone,
                  s.brightness == core::Brightness::dark);
        const QFont labelFont = styleFont(600, 14), subFont = styleFont(300, 12);
        // Two lines are reserved even for a subtitle that fills one, so the labels of cards with a
        // subtitle stand at the same height.
        const double subHeight = _d.subtitle.isEmpty() ? 0 : 2 * QFontMetricsF(subFont).height();
        const double labelHeight = QFontMetricsF(labelFont).height();
        p.setPen(s.onSurface);
        p.setFont(labelFont);
        const QRectF label(inner.left(), inner.bottom() - subHeight - labelHeight, inner.width(),
                           labelHeight);
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(labelFont).elidedText(_d.label, Qt::ElideRight, int(inner.width())));
        if (!_d.subtitle.isEmpty()) {
            p.setPen(s.onSurfaceVariant);
            p.setFont(subFont);
            p.drawText(QRectF(inner.left(), label.bottom(), inner.width(), subHeight),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _d.subtitle);
        }
    }

  private:
    SidebarDestination _d;
    int _tone;
};

class ExploreCard final : public DrawerCard {
  public:
    ExploreCard(SidebarDestination d, int tone, std::function<void()> tap)
        : DrawerCard(QStringLiteral("tile-") + d.id, std::move(tap)), _d(std::move(d)), _tone(tone) {
        setAccessibleName(_d.label);
        setFixedHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (_d.badge && _d.pulse) _pulse = new SidebarBadgePulse(this);
    }
    SidebarBadgePulse* pulse() const { return _pulse; }

  protected:
    void paintFace(QPainter& p, const QRectF& box, const core::ColorScheme& s) override {
        paintCardBox(p, box, s, 1.0, false, hasFocus());
        const QRectF chip(box.left() + 10, box.center().y() - 15, 30, 30);
        paintChip(p, chip, _d.id, _tone, s.brightness == core::Brightness::dark);
        // On a 200 px wide card the box runs from 1 to 199, the chip from 11 to 41 and the label
        // from 51 to 189. A 30 px badge then takes 159 to 189 and the label ends at 153.
        QRectF text(chip.right() + 10, box.top(), box.right() - chip.right() - 20, box.height());
        if (_d.badge) {
            const auto [bg, fg] = sidebarTone(_tone, s.brightness == core::Brightness::dark);
            const double w = badgeWidth(*_d.badge);
            const QRectF badge(box.right() - w - 10, box.center().y() - 10, w, 20);
            paintBadge(p, badge, *_d.badge, bg, fg, _pulse ? _pulse->opacity() : 1);
            text.setRight(badge.left() - 6);
        }
        p.setPen(s.onSurface);
        p.setFont(styleFont(500, 14));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(_d.label, Qt::ElideRight, int(text.width())));
    }

  private:
    SidebarDestination _d;
    int _tone;
    SidebarBadgePulse* _pulse = nullptr;
};

// A conversation as a card: its title on one line and, over its right end, its menu (the menu
// takes its own clicks).
class RecentCard final : public DrawerCard {
  public:
    // The card becomes the menu's parent and so deletes it along with itself. The menu must not be
    // null, since this constructor and resizeEvent() use it without a test.
    RecentCard(const SidebarHistoryEntry& entry, ui::TovikActionMenu* menu, std::function<void()> tap)
        : DrawerCard(QStringLiteral("history-") + entry.chatId, std::move(tap)),
          _title(entry.title),
          _menu(menu) {
        setAccessibleName(entry.title);
        setFixedHeight(52);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _menu->setParent(this);
    }

  protected:
    // The card has no layout, so the menu is placed by hand. For a 272 px wide card and a 32 px
    // menu this gives x = 230 and y = 9; the 2 taken off the height centres the menu on the
    // painted box, which runs from 1 to 49 of the 52 px.
    void resizeEvent(QResizeEvent*) override {
        const QSize m = _menu->sizeHint();
        _menu->setGeometry(width() - m.width() - 10, (height() - 2 - m.height()) / 2, m.width(), m.height());
    }
    void paintFace(QPainter& p, const QRectF& box, const core::ColorScheme& s) override {
        paintCardBox(p, box, s, 0.3, false, hasFocus());
        // Keeps the title out from under the menu: on that card the text ends at 223 and the menu
        // starts at 230. A wider menu needs a larger figure than 48.
        const QRectF text = box.adjusted(14, 0, -48, 0);
        p.setPen(s.onSurface);
        p.setFont(styleFont(500, 14));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(_title, Qt::ElideRight, int(text.width())));
    }

  private:
    QString _title;
    ui::TovikActionMenu* _menu;
};

// The profile row's name: a tap on it opens the account, as the Settings button does.
class NameArea final : public QLabel {
  public:
    NameArea(const QString& name, std::function<void()> tap) : QLabel(name), _tap(std::move(tap)) {
        setObjectName(QStringLiteral("drawer-profile-name"));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_tap) _tap();
    }

  private:
    std::function<void()> _tap;
};

// The profile row's initials: on-surface disc, surface letters.
class Initials final : public QWidget {
  public:
    explicit Initials(QString text) : _text(std::move(text)) { setFixedSize(36, 36); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(s.onSurface);
        p.drawEllipse(rect());
        p.setPen(s.surface);
        p.setFont(styleFont(600, 12));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

  private:
    QString _text;
};

// An 86 px fade from transparent to the surface (full at half height) that lets the pointer through.
class BottomFade final : public QWidget {
  public:
    explicit BottomFade(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("drawer-fade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(86);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The scheme is looked up at each paint, so a repaint after a change of theme is enough to
        // bring in the new surface colour.
        const QColor surface = ui::schemeOf(this).surface;
        QColor clear = surface;
        clear.setAlpha(0);
        QLinearGradient g(0, 0, 0, height());
        // At 86 px high the fade runs over the upper 43 px and the lower 43 px are solid, so cards
        // scrolling beneath disappear gradually towards the bottom edge.
        g.setColorAt(0, clear);
        g.setColorAt(0.5, surface);
        g.setColorAt(1, surface);
        p.fillRect(rect(), g);
    }
};

// Keeps the backdrop under everything and the fade and profile row at the bottom of the drawer.
class PinBottom final : public QObject {
  public:
    // The three widgets lie outside the host's layout, so they follow its size only through this
    // object. It is a child of the host and goes with it. The first placing happens here, without
    // waiting for an event.
    PinBottom(QWidget* host, QWidget* backdrop, QWidget* fade, QWidget* profile)
        : QObject(host), _host(host), _backdrop(backdrop), _fade(fade), _profile(profile) {
        host->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == _host && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) place();
        return QObject::eventFilter(watched, e);
    }

  private:
    void place() {
        const QSize size = _host->size();
        _backdrop->setGeometry(QRect(QPoint(0, 0), size));
        _backdrop->lower();
        // For a 320 by 600 host and a 40 px row, the fade starts at y = 514 and the row lies at x
        // = 24, y = 548, 272 px wide.
        const int rowHeight = _profile->sizeHint().height();
        _fade->setGeometry(0, size.height() - _fade->height(), size.width(), _fade->height());
        _profile->setGeometry(kSide, size.height() - rowHeight - 12, size.width() - 2 * kSide, rowHeight);
        // The order matters: the row is raised after the fade, or the fade's solid half would
        // cover it.
        _fade->raise();
        _profile->raise();
    }
    QWidget *_host, *_backdrop, *_fade, *_profile;
};

}  // namespace

SidebarDrawer::SidebarDrawer(SidebarCallbacks callbacks, QWidget* parent)
    : SidebarView(SidebarViewKind::drawer, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("SidebarDrawer"));
    // Closed until a narrow window's person opens it.
    buildWhenShown();
}

// Replaces the whole content from _model and _callbacks. The layout holds the header and the
// scrolling list; backdrop, fade and profile row are free children that PinBottom arranges around
// them. The list's position is carried across the deletion as a number.
void SidebarDrawer::rebuild() {
    // Looked up by name because the card strip is a QScrollArea too, and a search by type alone
    // could return that one.
    const auto* oldScroll =
        _content ? _content->findChild<QScrollArea*>(QStringLiteral("drawer-scroll")) : nullptr;
    const int scrolled = oldScroll ? oldScroll->verticalScrollBar()->value() : 0;
    delete _content;
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("drawer-content"));
    layout()->addWidget(_content);
    const core::ColorScheme& scheme = ui::schemeOf(this);
    auto* backdrop = new DrawerBackdrop(_content);

    auto* column = ui::vbox(_content, 8, QMargins(0, 22, 0, 0));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(kSide, 0, kSide - 8, 0);
    auto* mark = new QLabel(QStringLiteral("Tovik.com"));
    mark->setFont(styleFont(700, 16));
    mark->setAccessibleName(QStringLiteral("Tovik.com"));
    header->addWidget(mark);
    header->addStretch();
    {
        ui::TovikAppButton::Options round;
        round.width = 36;
        round.height = 36;
        round.borderRadius = ui::CornerRadii::all(18);
        round.backgroundColor = scheme.surfaceContainerHighest;
        auto* close = ui::TovikAppButton::icon(
            ui::TovikIcon::material(glyphOf(QStringLiteral("close"))).withSize(18),
            [cb = _callbacks.onClose] {
                if (cb) cb();
            },
            round);
        close->setObjectName(QStringLiteral("drawer-close"));
        close->setToolTip(QStringLiteral("Close"));
        close->setAccessibleName(QStringLiteral("Close"));
        header->addWidget(close);
    }
    column->addLayout(header);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("drawer-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* items = ui::vbox(list, 8, QMargins(0, 4, 0, 0));
    // Builds the tap for one destination id. Both levels copy what they capture, so the cards'
    // actions stay valid after this function returns.
    const auto go = [cb = _callbacks.onDestination](const QString& id) {
        return [cb, id] {
            if (cb) cb(id);
        };
    };

    // The strip of quick cards.
    const auto quick = SidebarCatalog::quickWith(_model.visibility);
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("drawer-card-strip"));
    strip->setFrameShape(QFrame::NoFrame);
    // The cards' 122 px plus the row's 4 px margin below them.
    strip->setFixedHeight(126);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    strip->viewport()->setAutoFillBackground(false);
    auto* cards = new QWidget;
    auto* cardRow = ui::hbox(cards, 8, QMargins(kSide, 0, kSide, 4));
    for (int i = 0; i < quick.size(); ++i) cardRow->addWidget(new QuickCard(quick[i], i, go(quick[i].id)));
    cardRow->addStretch();
    // The strip does not resize its widget, which takes the size it asks for at this moment, so
    // the row has to be full before it is handed over. Three cards need 24 + 3 * 120 + 2 * 8 + 24
    // = 424 px, and what does not fit the drawer is scrolled to.
    strip->setWidget(cards);
    // Taking a widget makes the scroll area turn that widget's background fill on; it goes off
    // again here so that the backdrop's glows show through.
    cards->setAutoFillBackground(false);
    items->addWidget(strip);

    const auto explore = SidebarCatalog::exploreWith(_model.visibility, _model.coinsBadge);
    if (!explore.isEmpty()) {
        auto* label = sectionLabel(QStringLiteral("EXPLORE"), false, scheme);
        QFont spaced = label->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        label->setFont(spaced);
        label->setContentsMargins(kSide, 8, kSide, 0);
        items->addWidget(label);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(kSide, 0, kSide, 0);
        grid->setSpacing(8);
        // Fills two columns row by row: counting from 0, card 3 lands in row 1, column 1. The
        // index is also the tone, so Explore starts with the same tone as the strip.
        for (int i = 0; i < explore.size(); ++i)
            grid->addWidget(new ExploreCard(explore[i], i, go(explore[i].id)), i / 2, i % 2);
        items->addLayout(grid);
    }

    auto* recents = new QHBoxLayout;
    recents->setContentsMargins(kSide - 10, 4, kSide - 4, 0);
    auto* recentsLabel = sectionLabel(QStringLiteral("Recents"), true, scheme);
    QFont spaced = recentsLabel->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    recentsLabel->setFont(spaced);
    recents->addWidget(recentsLabel);
    recents->addStretch();
    // With no visibility function the search button is allowed. The test comes before the call, as
    // an empty std::function throws when called.
    const bool search = !_model.visibility || _model.visibility(QStringLiteral("history_search"));
    if (search && _callbacks.onViewAllHistory) {
        ui::TovikAppButton::Options small;
        small.width = 28;
        small.height = 28;
        small.borderRadius = ui::CornerRadii::all(14);
        auto* find =
            ui::TovikAppButton::icon(ui::TovikIcon::material(glyphOf(QStringLiteral("search"))).withSize(16),
                                     _callbacks.onViewAllHistory, small);
        find->setObjectName(QStringLiteral("history-search"));
        find->setToolTip(QStringLiteral("Search history"));
        find->setAccessibleName(QStringLiteral("Search history"));
        recents->addWidget(find);
    }
    items->addLayout(recents);

    auto* history = new QVBoxLayout;
    // The scroll area reaches the bottom of the drawer, beneath the fade and the row. The 88 px
    // let the last card be scrolled clear of the 86 px fade as well.
    history->setContentsMargins(kSide, 0, kSide, 88);  // the last card clears the profile row
    history->setSpacing(12);
    // The choice goes by the groups: a load with none shows the placeholder, groups already there
    // stay on show during a load, and a further page being loaded adds a placeholder beneath them.
    // "No chats" is left for no groups and nothing loading.
    if (_model.historyLoading && _model.historyGroups.isEmpty()) {
        history->addWidget(historyShimmer(6));
    } else if (!_model.historyGroups.isEmpty() || _model.historyLoadingMore) {
        for (const auto& g : _model.historyGroups) {
            auto* label = sectionLabel(g.label, true, scheme);
            label->setContentsMargins(0, 4, 0, 0);
            history->addWidget(label);
            for (const auto& e : g.entries)  // keyed by the conversation, as the sidebar's rows are
                history->addWidget(new RecentCard(e, historyMenu(e, 32, _callbacks),
                                                  [cb = _callbacks.onHistory, id = e.chatId] {
                                                      if (cb) cb(id);
                                                  }));
        }
        if (_model.historyLoadingMore) history->addWidget(historyShimmer(3));
    } else {
        auto* none = new QLabel(QStringLiteral("No chats"));
        none->setObjectName(QStringLiteral("no-chats"));
        none->setFont(styleFont(300, 14));
        history->addWidget(none);
    }
    items->addLayout(history);
    items->addStretch();
    scroll->setWidget(list);
    list->setAutoFillBackground(false);
    // Scrollable even when short, so a flick always moves it; within 200 px of the end it asks for more.
    watchHistoryEnd(scroll, _model.historyHasMore && !_model.historyLoadingMore,
                    _callbacks.onLoadMoreHistory);
    column->addWidget(scroll, 1);

    auto* fade = new BottomFade(_content);
    auto* profile = new QWidget(_content);
    profile->setObjectName(QStringLiteral("drawer-profile"));
    auto* row = ui::hbox(profile, 10);
    row->addWidget(new Initials(_model.account.initials));
    auto* nameArea = new NameArea(_model.account.name, _callbacks.onAccountTap);
    nameArea->setFont(styleFont(500, 12));
    row->addWidget(nameArea, 1);
    {
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::small;
        o.expand = false;
        o.backgroundColor = scheme.onSurface;
        o.labelColor = scheme.surface;
        o.prefix = ui::TovikIcon::material(0xe8b8);
        auto* settings = ui::TovikAppButton::elevated(
            QStringLiteral("Settings"),
            [cb = _callbacks.onAccountTap] {
                if (cb) cb();
            },
            o);
        settings->setObjectName(QStringLiteral("drawer-settings"));
        row->addWidget(settings);
    }
    // Comes after the row is filled, because it reads the row's size hint at once. No pointer is
    // kept: _content owns it, and the next rebuild deletes both.
    new PinBottom(_content, backdrop, fade, profile);

    // Until the new content has been laid out, the scroll bar's range is empty and the value would
    // be cut to 0, so the layout and the list's size are settled first. A position past the end of
    // a shorter list becomes its end.
    if (scrolled > 0) {
        layout()->activate();
        list->adjustSize();
        scroll->verticalScrollBar()->setValue(scrolled);
    }
}

}  // namespace tovik::sidebar
