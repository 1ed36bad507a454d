/*
 * Finds the theme for a widget by walking up its parents to the nearest ThemeScope, and falls back
 * to one application-wide theme. A change, whether set directly or received from a followed cubit,
 * is stored first and then sent down the widget tree, so receivers that look the theme up again
 * get the new one. The scope also wraps a single child, which fills it and supplies its size
 * hints.
 */
#include "core/theme/theme_scope.h"

#include "core/theme/theme_cubit.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

namespace tovik::core {

namespace {

ThemeRef& applicationThemeSlot() {
    static ThemeRef theme = AppThemes::lightTheme();
    return theme;
}

}  // namespace

ThemeScope::ThemeScope(ThemeRef theme, QWidget* child, QWidget* parent)
    : QWidget(parent), _theme(theme ? std::move(theme) : AppThemes::lightTheme()) {
    if (child) setChild(child);
}

ThemeScope::~ThemeScope() {
    // The listener captures this, so it must be cancelled before the scope goes away.
    _subscription.cancel();
}

void ThemeScope::setTheme(ThemeRef theme) {
    // Compares the references, not the contents: an equal theme held in another object still
    // notifies the subtree.
    if (!theme || theme == _theme) return;
    _theme = std::move(theme);
    notifySubtree(this);
}

void ThemeScope::follow(ThemeCubit& cubit) {
    _subscription.cancel();
    // The current state is applied directly, so the scope need not wait for the cubit's next
    // change to show the right theme.
    setTheme(cubit.state().theme);
    _subscription = cubit.stream().listen([this](ThemeState s) { setTheme(s.theme); });
}

void ThemeScope::setChild(QWidget* child) {
    if (_child == child) return;
    // The scope owns its child and deletes the old one at once, so pointers to it are stale after
    // this call. Passing null just removes it.
    delete _child;
    _child = child;
    if (_child) {
        _child->setParent(this);
        _child->setGeometry(rect());
        // Qt hides a widget when its parent changes, so it has to be shown again.
        _child->show();
    }
    updateGeometry();
}

const ThemeData& ThemeScope::of(const QWidget* widget) {
    return *refOf(widget);
}

ThemeRef ThemeScope::refOf(const QWidget* widget) {
    // A null widget skips the loop and gets the application theme. The walk crosses window
    // borders, so a dialog parented inside a scope takes that scope's theme.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* scope = qobject_cast<const ThemeScope*>(w)) return scope->_theme;
    }
    return applicationThemeSlot();
}

ThemeRef ThemeScope::applicationTheme() {
    return applicationThemeSlot();
}

void ThemeScope::setApplicationTheme(ThemeRef theme) {
    if (!theme || theme == applicationThemeSlot()) return;
    applicationThemeSlot() = std::move(theme);
    // The theme is already stored here, so it can be chosen before the QApplication exists; there
    // are just no widgets to tell yet.
    if (!qApp) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ThemeScope*>(top)) notifySubtree(top);
    }
}

QEvent::Type ThemeScope::themeChangedEvent() {
    // Each registerEventType call hands out a new number, so it is kept in a static for senders
    // and receivers to agree on.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ThemeScope::notifySubtree(QWidget* root) {
    if (!root) return;
    QEvent event(themeChangedEvent());
    QCoreApplication::sendEvent(root, &event);
    root->update();
    // A widget may rebuild its children when told; those gone by their turn are skipped.
    const auto children = root->findChildren<QWidget*>();
    QList<QPointer<QWidget>> guarded(children.begin(), children.end());
    for (const QPointer<QWidget>& w : guarded) {
        if (!w) continue;
        QEvent e(themeChangedEvent());
        QCoreApplication::sendEvent(w, &e);
        // Tested a second time because the widget may have been deleted while handling the event.
        if (w) w->update();
    }
}

QSize ThemeScope::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}
QSize ThemeScope::minimumSizeHint() const {
    return _child ? _child->minimumSizeHint() : QSize();
}
bool ThemeScope::hasHeightForWidth() const {
    return _child && _child->hasHeightForWidth();
}
int ThemeScope::heightForWidth(int width) const {
    return _child ? _child->heightForWidth(width) : -1;
}

void ThemeScope::resizeEvent(QResizeEvent*) {
    // The scope has no layout, so the child follows its size only through this call and the one in
    // setChild.
    if (_child) _child->setGeometry(rect());
}

void ThemeScope::paintEvent(QPaintEvent*) {
    // Only a scope that stands as a window paints the page background; nested ones are transparent.
    if (!isWindow()) return;
    QPainter p(this);
    p.fillRect(rect(), _theme->pageBackground);
}

}  // namespace tovik::core
