#include "sidebar/presentation/widgets/sidebar_view.h"

#include "sidebar/presentation/widgets/app_navigation_rail.h"
#include "sidebar/presentation/widgets/app_sidebar.h"
#include "sidebar/presentation/widgets/sidebar_drawer.h"
#include "sidebar/presentation/widgets/sidebar_view_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/src/theme/contrast.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tovik::sidebar {

namespace parts {

QFont styleFont(int weight, double size) {
    return ui::AppTypography::textStyle(weight, size, 1.2, 0).font();
}

char32_t glyphOf(const QString& id) {
    static const QHash<QString, char32_t> glyphs{
        {"new_chat", 0xe0b7},   {"space", 0xe53b}, {"library", 0xe3f4}, {"stock", 0xe26b},
        {"rovivod_ai", 0xe65f}, {"gpts", 0xe9fe},  {"coins", 0xe1db},   {"deals", 0xe8f6},
        {"search", 0xe8b6},     {"close", 0xe5cd}, {"expand", 0xe5d2}};
    return glyphs.value(id, 0xe5cc);
}

// Darkened where the surface is light, so that the small anti-aliased text still reads at 4.5:1.
QLabel* sectionLabel(const QString& text, bool accent, const core::ColorScheme& s) {
    auto* l = new QLabel(text);
    l->setFont(styleFont(600, 12));
    const QColor color = accent ? ui::readableOn(QColor(0x1D, 0xA1, 0xF2), s.surface, 5) : s.onSurfaceVariant;
    l->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    l->setContentsMargins(10, 10, 10, 4);
    return l;
}

namespace {

class HistoryEndWatch final : public QObject {
  public:
    HistoryEndWatch(QScrollArea* scroll, bool more, std::function<void()> loadMore)
        : QObject(scroll), _scroll(scroll), _loadMore(std::move(loadMore)) {
        QScrollBar* bar = scroll->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (nearEnd()) _loadMore();
        });
        if (!more) return;
        // A list that needs no scroll never moves its bar: its size and its range tell instead.
        connect(bar, &QScrollBar::rangeChanged, this, &HistoryEndWatch::schedule);
        scroll->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) schedule();
        return false;
    }

  private:
    bool nearEnd() const {
        const QScrollBar* bar = _scroll->verticalScrollBar();
        return bar->value() >= bar->maximum() - 200;
    }
    // After the layout settles, and once: the answer rebuilds the view with a new list.
    void schedule() {
        if (_asked || _queued) return;
        _queued = true;
        QTimer::singleShot(0, this, [this] {
            _queued = false;
            if (_asked || !_scroll->isVisible() || !nearEnd()) return;
            _asked = true;
            _loadMore();
        });
    }

    QScrollArea* _scroll;
    std::function<void()> _loadMore;
    bool _queued = false;
    bool _asked = false;
};

}  // namespace

void watchHistoryEnd(QScrollArea* scroll, bool more, std::function<void()> loadMore) {
    if (loadMore) new HistoryEndWatch(scroll, more, std::move(loadMore));
}

ui::TovikActionMenu* historyMenu(const SidebarHistoryEntry& entry, int buttonSize,
                                 const SidebarCallbacks& callbacks) {
    ui::TovikActionMenu::Options menu;
    menu.tooltip = QStringLiteral("Actions");
    menu.buttonSize = buttonSize;
    menu.minWidth = 155;
    menu.radius = 16;
    menu.elevation = 4;
    menu.offset = QPointF(0, 4);
    menu.items = {ui::TovikActionMenuItem{.value = int(SidebarHistoryAction::share),
                                          .label = QStringLiteral("Share"),
                                          .iconAsset = QStringLiteral("assets/svgs/share.svg")},
                  ui::TovikActionMenuItem{.value = int(SidebarHistoryAction::download),
                                          .label = QStringLiteral("Download"),
                                          .iconAsset = QStringLiteral("assets/svgs/download.svg")},
                  ui::TovikActionMenuItem{.value = int(SidebarHistoryAction::del),
                                          .label = QStringLiteral("Delete"),
                                          .iconAsset = QStringLiteral("assets/svgs/trash.svg"),
                                          .destructive = true}};
    menu.onSelected = [cb = callbacks.onHistoryAction, entry](const QVariant& v) {
        if (cb) cb(entry, static_cast<SidebarHistoryAction>(v.toInt()));
    };
    auto* button = new ui::TovikActionMenu(menu);
    button->setObjectName(QStringLiteral("history-menu"));
    // Every row's button has that name; the conversation tells them apart across a rebuild.
    button->setProperty("chatId", entry.chatId);
    return button;
}

double badgeWidth(const QString& text) {
    return QFontMetricsF(styleFont(700, 12)).horizontalAdvance(text) + 12;
}

void paintBadge(QPainter& p, const QRectF& box, const QString& text, const QColor& background,
                const QColor& color, double opacity) {
    p.save();
    p.setOpacity(opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(color);
    p.setFont(styleFont(700, 12));
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

}  // namespace parts

using namespace parts;

QWidget* SidebarView::historyShimmer(int rows) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("history-shimmer-%1").arg(rows));
    auto* column = ui::vbox(box, 12, QMargins(0, 12, 0, 0));
    for (int i = 0; i < rows; ++i) {
        auto* bar =
            new shimmer::AppShimmer(shimmer::AppShimmer::Options{.width = 0, .height = 48, .radius = 12});
        bar->setMinimumHeight(48);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(bar);
    }
    return box;
}

SidebarView::SidebarView(SidebarViewKind kind, SidebarCallbacks callbacks, QWidget* parent)
    : QWidget(parent), _callbacks(std::move(callbacks)), _kind(kind) {
    ui::hbox(this, 0);
    // Labels take their colours from the theme they were made under.
    ui::rebuildOnThemeChange(this, [this] {
        if (_content) rebuildKeepingMenu();
    });
}

void SidebarView::setModel(const SidebarViewModel& model) {
    _model = model;
    // A view hidden on purpose (the closed drawer, the sidebar while signed out) is built again
    // when it next shows, not for each model it gets meanwhile (the shell hands one to every view
    // several times as it starts).
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        _stale = true;
        return;
    }
    _stale = false;
    rebuildKeepingMenu();
}

void SidebarView::setVisible(bool visible) {
    if (visible && _stale) {
        _stale = false;
        rebuildKeepingMenu();
    }
    QWidget::setVisible(visible);
}

QStringList SidebarView::destinationLabels() const {
    if (_stale) {
        auto* self = const_cast<SidebarView*>(this);
        self->_stale = false;
        self->rebuild();
    }
    QStringList out;
    for (auto* tile : findChildren<QAbstractButton*>())
        if (tile->objectName().startsWith(QStringLiteral("tile-"))) out << tile->accessibleName();
    return out;
}

bool SidebarView::event(QEvent* e) {
    // Shown with its parent (no setVisible of its own), it is polished first.
    if (e->type() == QEvent::Polish && _stale &&
        !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
        _stale = false;
        rebuild();
    }
    return QWidget::event(e);
}

namespace {

// A menu of a view's content by its name and, for a conversation's, the conversation.
QString menuKey(const ui::TovikActionMenu* menu) {
    return menu->objectName() + QLatin1Char('\n') + menu->property("chatId").toString();
}

}  // namespace

void SidebarView::rebuildKeepingMenu() {
    if (_content)
        for (const auto* menu : _content->findChildren<ui::TovikActionMenu*>())
            if (menu->popup() && menu->popup()->isVisible()) {
                _menuToReopen = menuKey(menu);
                // Its window's focus stays on it while the popup is open; the new one takes it over,
                // so that what the popup opens gives the focus back to a control that is there.
                _menuHadFocus = menu->window()->focusWidget() == menu;
            }
    rebuild();
    // A layout shows a widget added to a shown parent only on a later turn of the event loop: until
    // then a frame could paint the view empty, and its controls read as hidden.
    if (_content && isVisible()) _content->show();
    if (!_menuToReopen.isEmpty()) reopenMenuSoon(8);
}

void SidebarView::reopenMenuSoon(int tries) {
    // Once the new content is laid out and shown, so that the menu opens at its button; a further
    // rebuild meanwhile (the shell hands a model after a switch too) keeps the wish.
    QTimer::singleShot(0, this, [this, tries] {
        if (_menuToReopen.isEmpty() || !_content) return;
        for (auto* menu : _content->findChildren<ui::TovikActionMenu*>())
            if (menuKey(menu) == _menuToReopen && menu->isVisible()) {
                _menuToReopen.clear();
                if (std::exchange(_menuHadFocus, false)) menu->setFocus(Qt::OtherFocusReason);
                if (!menu->popup()) menu->open();
                return;
            }
        if (tries > 1 && isVisible())
            reopenMenuSoon(tries - 1);
        else {
            _menuToReopen.clear();
            _menuHadFocus = false;
        }
    });
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& s = ui::schemeOf(this);
    p.fillRect(rect(), s.surface);
    if (_kind != SidebarViewKind::drawer) {
        p.setPen(s.outlineVariant);
        p.drawLine(width() - 1, 0, width() - 1, height());
    }
}

SidebarView* makeSidebarView(SidebarViewKind kind, SidebarCallbacks callbacks, QWidget* parent) {
    switch (kind) {
        case SidebarViewKind::rail:
            return new AppNavigationRail(std::move(callbacks), parent);
        case SidebarViewKind::drawer:
            return new SidebarDrawer(std::move(callbacks), parent);
        case SidebarViewKind::sidebar:
            break;
    }
    return new AppSidebar(std::move(callbacks), parent);
}

}  // namespace tovik::sidebar
