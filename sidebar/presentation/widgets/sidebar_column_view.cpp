/*
 * Builds one column in two shapes, a full sidebar or a narrow rail of icons, and paints its tiles
 * and account face by hand. rebuild() throws away the whole content widget and makes a new one
 * from _model and _callbacks, so the rows keep no link to the model and get their id, tone and
 * selected state when constructed. A click goes from a tile, history row or account menu straight
 * through a copied callback. What has to outlast a rebuild, the scroll position and the focus, is
 * read before the old content is deleted and put back once the new content is filled.
 */
#include "sidebar/presentation/widgets/sidebar_column_view.h"

#include "platform/paint/smooth_painter.h"
#include "sidebar/presentation/widgets/sidebar_badge_pulse.h"
#include "sidebar/presentation/widgets/sidebar_view_parts.h"
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/public/tovik_kept_focus.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace tovik::sidebar {

using namespace parts;

namespace {

// A row button that paints itself: chip, label, optional badge and trailing text.
class Tile : public QAbstractButton {
  public:
    // The selection and the form are fixed for the tile's life; rebuild() makes new tiles to show
    // a change. An empty tap is allowed and makes a click do nothing.
    Tile(SidebarDestination d, int tone, bool selected, bool railForm, std::function<void()> tap)
        : _d(std::move(d)), _tone(tone), _selected(selected), _rail(railForm) {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("tile-") + _d.id);
        setText(_d.label);  // painted below, with its chip
        setAccessibleName(_d.label);
        setToolTip(_rail ? _d.label : QString());
        connect(this, &QAbstractButton::clicked, this, [tap] {
            if (tap) tap();
        });
        // The animation is a child of the tile and dies with it. Where _pulse stays null, the
        // badge is drawn at opacity 1.
        if (_d.badge && _d.pulse) _pulse = new SidebarBadgePulse(this);
    }
    SidebarBadgePulse* pulse() const { return _pulse; }
    QSize sizeHint() const override { return _rail ? QSize(40, 40) : QSize(200, 40); }
    const SidebarDestination& destination() const { return _d; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = ui::schemeOf(this);
        const QRectF r = rect().adjusted(2, 2, -2, -2);
        if (_selected || underMouse()) {
            QColor bg = s.surfaceContainerHighest;
            bg.setAlphaF(_selected ? 0.5 : 0.25);
            p.setBrush(bg);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(r, 10, 10);
        }
        const auto [chip, icon] = sidebarTone(_tone, s.brightness == core::Brightness::dark);
        // The rail form returns early and finds its glyph by id, so a tile with an empty iconAsset
        // still shows an icon here. The expand and search tiles rely on this.
        if (_rail) {
            ui::TovikIcon::material(glyphOf(_d.id))
                .paint(p, r, 20, _selected ? s.onSurface : s.onSurfaceVariant);
            if (_d.badge) {  // a dot, no text
                p.setOpacity(_pulse ? _pulse->opacity() : 1);
                p.setPen(Qt::NoPen);
                p.setBrush(icon);
                p.drawEllipse(QPointF(r.right() - 8, r.top() + 8), 3.5, 3.5);
            }
            return;
        }
        // Destinations have a chip; history rows are text only.
        QRectF text(r.left() + 10, r.top(), r.width() - 20, r.height());
        // Example at 200 px wide: r runs from 2 to 198, the chip from 8 to 38 and the label from
        // 48 to 190. Without an icon the label runs from 12 to 188.
        if (!_d.iconAsset.isEmpty()) {
            const QRectF chipRect(r.left() + 6, r.center().y() - 15, 30, 30);
            p.setPen(Qt::NoPen);
            p.setBrush(chip);
            p.drawRoundedRect(chipRect, 9, 9);
            ui::TovikIcon::material(glyphOf(_d.id)).paint(p, chipRect, 18, icon);
            text = QRectF(chipRect.right() + 10, r.top(), r.width() - chipRect.width() - 24, r.height());
        }
        // On that tile a 30 px badge spans 162 to 192 and pulls the label's right edge in to 156.
        if (_d.badge) {
            const double w = badgeWidth(*_d.badge);
            const QRectF badge(r.right() - w - 6, r.center().y() - 10, w, 20);
            paintBadge(p, badge, *_d.badge, chip, icon, _pulse ? _pulse->opacity() : 1);
            text.setRight(badge.left() - 6);
        }
        p.setPen(s.onSurface);
        p.setFont(styleFont(_selected ? 600 : 500, 14));
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(_d.label, Qt::ElideRight, int(text.width())));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    SidebarDestination _d;
    int _tone;
    bool _selected;
    bool _rail;
    SidebarBadgePulse* _pulse = nullptr;
};

// The account's face: initials, and in full form the name and the menu's three dots. It draws
// the trigger of the account menu, which takes the pointer and the keyboard.
class Avatar : public QWidget {
  public:
    Avatar(SidebarAccount account, bool full) : _a(std::move(account)), _full(full) {
        setObjectName(QStringLiteral("account-avatar"));
    }
    QSize sizeHint() const override { return _full ? QSize(200, 60) : QSize(44, 44); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = ui::schemeOf(this);
        const double radius = _full ? 18 : 16;
        // At 200 px wide the full form has its disc centred at x = 34 and ending at 52, the name
        // from 62 to 160 and the dots from 164 to 188.
        const QPointF c =
            _full ? QPointF(16 + radius, height() / 2.0) : QPointF(width() / 2.0, height() / 2.0);
        if (_full) {
            p.setPen(s.outlineVariant);
            p.drawLine(0, 0, width(), 0);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0x8A, 0x1F));
        p.drawEllipse(c, radius, radius);
        p.setPen(Qt::white);
        p.setFont(styleFont(600, 12));
        p.drawText(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
                   _a.initials);
        if (!_full) return;
        p.setPen(s.onSurface);
        p.setFont(styleFont(500, 14));
        const QRectF name(c.x() + radius + 10, 0, width() - c.x() - radius - 50, height());
        p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(_a.name, Qt::ElideRight, int(name.width())));
        ui::TovikIcon::material(0xe5d4).paint(p, QRectF(width() - 36, 0, 24, height()), 20,
                                              s.onSurfaceVariant);
    }

  private:
    SidebarAccount _a;
    bool _full;
};

// The account tile: its menu offers the settings and signing out.
ui::TovikActionMenu* accountTile(const SidebarAccount& account, bool full,
                                 const SidebarCallbacks& callbacks) {
    auto* face = new Avatar(account, full);
    ui::TovikActionMenu::Options menu;
    menu.child = face;
    menu.tooltip = full ? QStringLiteral("Account") : account.name;
    menu.minWidth = 200;
    menu.radius = 16;
    menu.elevation = 4;
    // Above the tile, which sits at the bottom of the window.
    menu.position = ui::TovikActionMenu::Position::over;
    menu.offset = QPointF(full ? 12 : 4, -104);
    // Each item's value is the enum constant as an int, which onSelected casts back, so a new item
    // needs a constant and a branch there.
    menu.items = {ui::TovikActionMenuItem{.value = int(SidebarAccountAction::settings),
                                          .label = QStringLiteral("Settings"),
                                          .icon = ui::TovikIcon::material(0xe8b8)},
                  ui::TovikActionMenuItem{.value = int(SidebarAccountAction::signOut),
                                          .label = QStringLiteral("Sign out"),
                                          .icon = ui::TovikIcon::material(0xe9ba)}};
    // The callbacks are copied because the menu is used long after this call returns. An unset one
    // leaves its item without effect.
    menu.onSelected = [settings = callbacks.onAccountTap, signOut = callbacks.onSignOut](const QVariant& v) {
        const auto action = static_cast<SidebarAccountAction>(v.toInt());
        if (action == SidebarAccountAction::settings && settings) settings();
        if (action == SidebarAccountAction::signOut && signOut) signOut();
    };
    auto* tile = new ui::TovikActionMenu(menu);
    tile->setObjectName(QStringLiteral("account"));
    tile->setAccessibleName(account.name);
    tile->setMinimumSize(face->sizeHint());
    if (full) tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return tile;
}

// The resize strip along the sidebar's right edge.
class ResizeHandle : public QWidget {
  public:
    // Each move reports the step since the previous one, not the distance from the press: pressed
    // at 300, moving to 310 and then to 306 gives +10 and -4. The receiver has to add the steps
    // up.
    explicit ResizeHandle(std::function<void(double)> onDrag) : _onDrag(std::move(onDrag)) {
        setCursor(Qt::SplitHCursor);
        setAccessibleName(QStringLiteral("Resize sidebar"));
        setFixedWidth(8);
    }

  protected:
    // Global positions are used because the strip itself moves while the sidebar is resized, and
    // positions relative to it would shift too. Without mouse tracking Qt sends moves only while a
    // button is down, so _last is set before the first one.
    void mousePressEvent(QMouseEvent* e) override { _last = e->globalPosition().x(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        const double x = e->globalPosition().x();
        if (_onDrag) _onDrag(x - _last);
        _last = x;
    }

  private:
    std::function<void(double)> _onDrag;
    double _last = 0;
};

// One conversation: its title and a menu of Share, Download and Delete.
QWidget* historyRow(const SidebarHistoryEntry& entry, bool selected, const SidebarCallbacks& callbacks) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("history-") + entry.chatId);
    // Tab reaches the page (its "Private chat" among the first) before the long history.
    walkLast(row);
    auto* h = ui::hbox(row, 0);
    // Having no icon asset, the tile paints as plain text, and its tone of 0 is not seen. The
    // stretch of 1 gives the title all the width the menu button leaves.
    h->addWidget(new Tile({entry.chatId, entry.title, {}, {}, {}, false}, 0, selected, false,
                          [cb = callbacks.onHistory, id = entry.chatId] {
                              if (cb) cb(id);
                          }),
                 1);
    auto* button = historyMenu(entry, 28, callbacks);
    h->addWidget(button);
    return row;
}

}  // namespace

void SidebarColumnView::rebuild() {
    // A new page of history rebuilds the view under the person reading it: the list stays where it
    // was scrolled to and the focused control keeps the focus.
    const ui::TovikKeptFocus focused(_content);
    // The position is read out as a number because the old scroll area is deleted together with
    // _content. On the first build there is none, which counts as 0.
    auto* oldScroll = _content ? _content->findChild<QScrollArea*>() : nullptr;
    const int scrolled = oldScroll ? oldScroll->verticalScrollBar()->value() : 0;
    delete _content;
    _content = new QWidget(this);
    layout()->addWidget(_content);
    auto* row = ui::hbox(_content, 0);
    auto* inner = new QWidget;
    row->addWidget(inner, 1);
    auto* column = new QVBoxLayout(inner);
    const bool rail = kind() == SidebarViewKind::rail;
    column->setContentsMargins(rail ? 8 : 12, 22, rail ? 8 : 12, 8);
    column->setSpacing(2);
    const core::ColorScheme& scheme = ui::schemeOf(this);

    if (rail && _callbacks.onExpand) {
        auto* expand =
            new Tile({"expand", "Open sidebar", {}, {}, {}, false}, 0, false, true, _callbacks.onExpand);
        expand->setObjectName(QStringLiteral("rail-expand"));
        column->addWidget(expand, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    if (!rail) {
        auto* header = new QHBoxLayout;
        auto* mark = new QLabel(QStringLiteral("Tovik.com"));
        mark->setFont(styleFont(700, 16));
        mark->setAccessibleName(QStringLiteral("Tovik.com"));
        header->addWidget(mark);
        header->addStretch();
        column->addLayout(header);
        column->addSpacing(12);
    }

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* items = ui::vbox(list, 2);
    // Tones follow the position within one list, so Explore starts again at tone 0 however many
    // quick tiles there are. Rail tiles keep their 40 px and are centred; the empty alignment lets
    // the others fill the width.
    const auto addTiles = [&](const QList<SidebarDestination>& ds) {
        for (int i = 0; i < ds.size(); ++i) {
            const QString id = ds[i].id;
            items->addWidget(new Tile(ds[i], i, id == _model.selectedDestination, rail,
                                      [cb = _callbacks.onDestination, id] {
                                          if (cb) cb(id);
                                      }),
                             0, rail ? Qt::AlignHCenter : Qt::Alignment());
        }
    };
    if (rail) {
        addTiles(SidebarCatalog::railWith(_model.visibility));
    } else {
        addTiles(SidebarCatalog::quickWith(_model.visibility));
        const auto explore = SidebarCatalog::exploreWith(_model.visibility, _model.coinsBadge);
        if (!explore.isEmpty()) {
            items->addWidget(sectionLabel(QStringLiteral("Explore"), false, scheme));
            addTiles(explore);
        }
        // The history section.
        auto* recents = new QHBoxLayout;
        recents->addWidget(sectionLabel(QStringLiteral("Recents"), true, scheme));
        recents->addStretch();
        // An unset visibility function counts as everything on. It is tested first because calling
        // an empty std::function throws.
        const bool search = !_model.visibility || _model.visibility(QStringLiteral("history_search"));
        if (search && _callbacks.onViewAllHistory) {
            // Made in rail form to get an icon without text. The fixed 28 px replaces the 40 px
            // hint and leaves an inner rectangle of 24 px, enough for the 20 px glyph.
            auto* find = new Tile({"search", "Search history", {}, {}, {}, false}, 0, false, true,
                                  _callbacks.onViewAllHistory);
            find->setObjectName(QStringLiteral("history-search"));
            find->setToolTip(QStringLiteral("Search history"));
            find->setFixedSize(28, 28);
            recents->addWidget(find);
        }
        items->addLayout(recents);
        bool anyEntry = false;
        // Groups may be present without entries, so entries are looked for, not groups: two empty
        // groups with nothing loading end in "No chats".
        for (const auto& g : _model.historyGroups) anyEntry = anyEntry || !g.entries.isEmpty();
        // The placeholder is for a load with nothing to show yet; entries already present stay
        // visible meanwhile. A further page being loaded puts another placeholder below the
        // groups.
        if (_model.historyLoading && !anyEntry) {
            items->addWidget(historyShimmer(6));
        } else if (anyEntry || _model.historyLoadingMore) {
            for (const auto& g : _model.historyGroups) {
                items->addWidget(sectionLabel(g.label, true, scheme));
                for (const auto& e : g.entries)
                    items->addWidget(historyRow(e, e.chatId == _model.selectedHistory, _callbacks));
            }
            if (_model.historyLoadingMore) items->addWidget(historyShimmer(3));
        } else {
            auto* none = new QLabel(QStringLiteral("No chats"));
            none->setObjectName(QStringLiteral("no-chats"));
            none->setFont(styleFont(300, 14));
            none->setContentsMargins(10, 4, 10, 4);
            items->addWidget(none);
        }
    }
    items->addStretch();
    scroll->setWidget(list);
    // setWidget() turns the background fill on for the widget it takes, so switching it off before
    // that call would not be enough.
    list->setAutoFillBackground(false);  // the view paints its surface behind the list
    // The rail has no history to extend, and the watch is off while a page is loading so that the
    // same page is not asked for twice. The condition is taken once per rebuild.
    watchHistoryEnd(scroll, !rail && _model.historyHasMore && !_model.historyLoadingMore,
                    _callbacks.onLoadMoreHistory);
    column->addWidget(scroll, 1);
    column->addWidget(accountTile(_model.account, !rail, _callbacks), 0,
                      rail ? Qt::AlignHCenter : Qt::Alignment());
    if (!rail && _callbacks.onResize) row->addWidget(new ResizeHandle(_callbacks.onResize));
    // A new scroll bar has no range yet, so setValue(600) would be cut to 0. Activating the layout
    // and sizing the list give it a range first. If the list has become shorter, the value stops
    // at its new end.
    if (scrolled > 0) {
        layout()->activate();
        list->adjustSize();
        scroll->verticalScrollBar()->setValue(scrolled);
    }
    focused.giveBack(_content);
}

}  // namespace tovik::sidebar
