/*
 * Lays out a page's top bar as one row: a leading view, the heading and the actions. rebuild()
 * fills that row from the options, at construction and again whenever the theme reports a style
 * change, and swaps buttons for round forms in a compact window. The widgets are kept between
 * rebuilds and only hidden or shown, so the twins and the implied back button are made once and
 * used again.
 */
#include "ui_kit/components/app_bar/tovik_app_bar.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace tovik::ui {

// A modal route counts as one that can be left without asking the router; with neither a modal
// route nor a router the answer is no.
bool canPopRoute(const QWidget* context) {
    if (ModalRoute::of(context)) return true;
    const Router* router = core::AppRouter::router();
    return router && router->canPop();
}

// The heading and the row have to exist before rebuild() runs. The caller's widgets become
// children of the bar here, which lets rebuild() find and hide them and lets them die with it.
TovikAppBar::TovikAppBar(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
    const bool tall = _options.horizontalInset.has_value();
    _heading = new TovikPageHeading(_options.title, showsDescription() ? _options.description : std::nullopt,
                                    tall, 600, this);
    _row = new QHBoxLayout(this);
    _row->setSpacing(0);
    if (_options.leading) _options.leading->setParent(this);
    for (QWidget* action : _options.actions) action->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

bool TovikAppBar::hasDescription() const {
    return _options.description && !_options.description->trimmed().isEmpty();
}

bool TovikAppBar::showsDescription() const {
    return _options.horizontalInset && hasDescription();
}

// The tall header already has 16 px above its content, and the 36 px title bar space takes their
// place, so only 20 are added: 72 becomes 92 and 124 becomes 144. The toolbar has no such margin
// and grows by the full 36, from 56 to 92. These figures go with the top margins set in rebuild().
double TovikAppBar::preferredHeightFor(const Options& o) {
    const double top = o.macOsTitleBar ? 36 : 0;
    if (!o.horizontalInset) return 56 + top;
    const bool described = o.description && !o.description->trimmed().isEmpty();
    return (described ? 124 : 72) + std::clamp(top - 16, 0.0, top);
}

QSize TovikAppBar::sizeHint() const {
    return QSize(320, qRound(preferredHeight()));
}

QList<QWidget*> TovikAppBar::shownActions() const {
    return _shownActions;
}

bool TovikAppBar::isCompactWindow() const {
    if (const AppTheme* theme = AppTheme::of(this)) return theme->windowSize() == AppWindowSize::compact;
    return window()->width() < 600;
}

// Gives the round form of a button, or the widget itself when it is round already or of another
// kind. The result is remembered by the original's pointer, so a toolbar button's icon, action and
// tooltip are read only once, when its twin is made.
QWidget* TovikAppBar::compactTwin(QWidget* original) {
    if (QWidget* twin = _twins.value(original)) return twin;
    QWidget* twin = original;
    if (qobject_cast<TovikRoundIconButton*>(original)) {
        twin = original;
    } else if (auto* back = qobject_cast<TovikBackButton*>(original)) {
        // The back button keeps its own action (or its default pop) behind the round form.
        QPointer<TovikBackButton> source(back);
        twin = new TovikRoundIconButton(
            TovikIcon::material(MaterialIcons::arrowBack),
            [source] {
                if (source) source->click();
            },
            QStringLiteral("Back"), this);
    } else if (auto* icon = qobject_cast<TovikToolbarButton*>(original)) {
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(4, 0, 4, 0);
        row->addWidget(new TovikRoundIconButton(icon->icon(), icon->action(), icon->toolTip(), holder));
        twin = holder;
    }
    _twins.insert(original, twin);
    return twin;
}

// Empties the row and fills it again. Deleting what takeAt() returns frees the layout item and not
// the widget in it, so the buttons live on.
void TovikAppBar::rebuild() {
    // Keeps a style event that arrives during a rebuild from starting another on a half filled
    // row.
    if (_rebuilding) return;
    _rebuilding = true;
    while (_row->count() > 0) delete _row->takeAt(0);
    // Hides originals and twins alike, since a widget no longer in the row would otherwise stay
    // visible where it last stood. The ones chosen below are shown again at the end.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != _heading) child->hide();

    QWidget* leading = _options.leading;
    if (!leading && _options.automaticallyImplyLeading && canPopRoute(this)) {
        if (!_impliedBack) _impliedBack = new TovikBackButton({}, std::nullopt, this);
        leading = _impliedBack;
    }
    const bool tall = _options.horizontalInset.has_value();
    const bool compact = !tall && isCompactWindow();
    QList<QWidget*> actions = _options.actions;
    if (compact) {
        if (leading) leading = compactTwin(leading);
        for (QWidget*& action : actions) action = compactTwin(action);
    }
    const int top = _options.macOsTitleBar ? 36 : 0;
    if (tall) {
        const int inset = qRound(*_options.horizontalInset);
        // The tall header's bottom margin depends on the description, as its preferred height
        // does.
        _row->setContentsMargins(inset, _options.macOsTitleBar ? 36 : 16, inset, hasDescription() ? 12 : 8);
    } else {
        _row->setContentsMargins(4, top, 4, 0);
    }
    // With no leading view the toolbar's title starts 4 + 12 = 16 px from the edge, while the tall
    // header's title starts right at the inset.
    if (leading) {
        _row->addWidget(leading, 0, Qt::AlignVCenter);
        _row->addSpacing(tall ? 12 : 8);
    } else if (!tall) {
        _row->addSpacing(12);
    }
    _row->addWidget(_heading, 1);
    for (QWidget* action : actions) _row->addWidget(action, 0, Qt::AlignVCenter);
    if (leading) leading->show();
    for (QWidget* action : actions) action->show();
    _shownLeading = leading;
    _shownActions = actions;
    setFixedHeight(qRound(preferredHeight()));
    _rebuilding = false;
}

bool TovikAppBar::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) rebuild();
    return QWidget::event(e);
}

void TovikAppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _options.backgroundColor.value_or(core::ThemeScope::of(this).pageBackground));
}

}  // namespace tovik::ui
