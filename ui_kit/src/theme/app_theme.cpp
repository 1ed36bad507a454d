/*
 * Classifies the window's width, resolves the matching shared set of text styles, and lets
 * descendants find it by walking up their parents. Resizes, shows and bold-text changes all end in
 * refresh(), which tells the subtree only when the resolved set differs. The palette takes its own
 * path: theme-changed and parent-change events run applyPalette().
 */
#include "ui_kit/src/theme/app_theme.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/theme/app_palette.h"

#include <QEvent>
#include <stdexcept>

namespace tovik::ui {

AppTheme::AppTheme(QWidget* child, QWidget* parent) : QWidget(parent) {
    AppFonts::useForApplication();
    _size = classifyWindowWidth(window()->width());
    _styles = AppTextStyles::resolve(_size, core::PlatformAppearance::instance().boldText());
    connect(&core::PlatformAppearance::instance(), &core::PlatformAppearance::boldTextChanged, this,
            [this] { refresh(); });
    setAutoFillBackground(true);
    applyPalette();
    if (child) setChild(child);
}

bool AppTheme::event(QEvent* event) {
    if (event->type() == core::ThemeScope::themeChangedEvent() || event->type() == QEvent::ParentChange)
        applyPalette();
    return QWidget::event(event);
}

void AppTheme::applyPalette() {
    const QPalette next = paletteFor(core::ThemeScope::of(this));
    // The attribute test makes the first call set a palette even if it equals the inherited one;
    // later calls with an equal palette do nothing.
    if (next != palette() || !testAttribute(Qt::WA_SetPalette)) setPalette(next);
}

void AppTheme::setChild(QWidget* child) {
    // Without this return, passing the current child again would delete it and then use it. A
    // different child replaces and destroys the old one; null just empties the theme.
    if (_child == child) return;
    delete _child;
    _child = child;
    if (_child) {
        _child->setParent(this);
        _child->setGeometry(rect());
        _child->lower();  // overlays stay above
        _child->show();
    }
}

const AppTextStyles& AppTheme::textStylesOf(const QWidget* widget) {
    // The cache in resolve() never drops a set, so the reference outlives a size class change, but
    // it then names the old set and must be fetched again.
    if (const AppTheme* theme = of(widget)) return *theme->_styles;
    throw std::logic_error("No AppTheme found in context. Wrap the tree with AppTheme.");
}

bool AppTheme::changesStyles(const QEvent* event) {
    const auto type = event->type();
    return type == QEvent::Show || type == QEvent::ParentChange ||
           type == core::ThemeScope::themeChangedEvent();
}

const AppTextStyles& AppTheme::textStylesOrCompact(const QWidget* widget) {
    if (const AppTheme* theme = of(widget)) return *theme->_styles;
    static const auto compact = AppTextStyles::resolve(AppWindowSize::compact, false);
    return *compact;
}

AppTheme* AppTheme::of(const QWidget* widget) {
    // The walk starts at the widget itself, so an AppTheme finds itself, and the nearest of nested
    // themes wins.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* t = qobject_cast<const AppTheme*>(w)) return const_cast<AppTheme*>(t);
    }
    return nullptr;
}

QWidget* AppTheme::overlayHostOf(QWidget* context) {
    if (!context) return nullptr;
    if (AppTheme* theme = of(context)) return theme;
    return context->window();
}

QSize AppTheme::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

void AppTheme::watchWindow() {
    QWidget* w = window();
    if (w == _window) return;
    // A theme that is its own window needs no filter, since resizeEvent() already reports its
    // size.
    if (_window && _window != this) _window->removeEventFilter(this);
    _window = w;
    if (_window != this) _window->installEventFilter(this);
}

bool AppTheme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) refresh();
    return QWidget::eventFilter(watched, event);
}

void AppTheme::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
    watchWindow();
    refresh();
}

void AppTheme::showEvent(QShowEvent*) {
    watchWindow();
    refresh();
}

void AppTheme::refresh() {
    _size = classifyWindowWidth(window()->width());
    auto next = AppTextStyles::resolve(_size, core::PlatformAppearance::instance().boldText());
    // Comparing pointers is enough because resolve() returns one cached object per pair.
    if (next == _styles) return;  // a resize inside one class publishes the same set: nothing to do
    _styles = std::move(next);
    core::ThemeScope::notifySubtree(this);
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
}

}  // namespace tovik::ui
