#include "ui_kit/adaptive/app_adaptive_layout.h"

#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/adaptive/view_place.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QApplication>
#include <QHash>
#include <QResizeEvent>

#include <utility>

namespace tovik::ui {

QString toString(AppWindowSize size) {
    switch (size) {
        case AppWindowSize::compact:
            return QStringLiteral("AppWindowSize.compact");
        case AppWindowSize::medium:
            return QStringLiteral("AppWindowSize.medium");
        case AppWindowSize::expanded:
            return QStringLiteral("AppWindowSize.expanded");
    }
    return {};
}

AppAdaptiveLayout::AppAdaptiveLayout(Builder compact, Builder medium, Builder expanded, QWidget* parent)
    : QWidget(parent),
      _compact(std::move(compact)),
      _medium(std::move(medium)),
      _expanded(std::move(expanded)) {}

void AppAdaptiveLayout::showEvent(QShowEvent*) {
    choose();
    if (_child) _child->setGeometry(rect());
}

QSize AppAdaptiveLayout::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

void AppAdaptiveLayout::resizeEvent(QResizeEvent*) {
    choose();
    if (_child) _child->setGeometry(rect());
}

void AppAdaptiveLayout::rebuild() {
    _builtOnce = false;
    choose();
}

void AppAdaptiveLayout::rebuildOnThemeChange() {
    if (std::exchange(_rebuildOnTheme, true)) return;
    // The typed texts go over in choose, the rest of the place in the helper.
    ui::rebuildOnThemeChange(this, [this] { rebuild(); });
}

void AppAdaptiveLayout::choose() {
    _size = classifyWindowWidth(width());
    if (_expandedFrom > 0 && _size != AppWindowSize::compact)
        _size = width() < _expandedFrom ? AppWindowSize::medium : AppWindowSize::expanded;
    const Builder* wanted = &_expanded;
    if (_size == AppWindowSize::compact)
        wanted = &_compact;
    else if (_size == AppWindowSize::medium && _medium)
        wanted = &_medium;
    if (_builtOnce && wanted == _built) return;
    _builtOnce = true;
    _built = wanted;
    // What the person typed stays, across a width switch as across a theme change: each named
    // field of the new view that its builder left empty takes the text of the old view's field of
    // that name. A text whose field the new view does not show waits for a later view that has
    // it (an address typed in the wide form, kept through a narrow one that shows another tab).
    QHash<QString, QString> typed = std::exchange(_waiting, {});
    // A person typing in a named field goes on typing in the new view's field of that name, at the
    // same place in the text.
    QString focusedField;
    int caret = -1;
    if (QWidget* focused = QApplication::focusWidget(); _child && focused && _child->isAncestorOf(focused)) {
        for (QWidget* w = focused; w && w != _child; w = w->parentWidget())
            if (auto* f = qobject_cast<TovikInputField*>(w); f && !f->objectName().isEmpty()) {
                focusedField = f->objectName();
                caret = caretOf(focused);
                break;
            }
    }
    if (_child)
        for (auto* f : _child->findChildren<TovikInputField*>()) {
            if (f->objectName().isEmpty()) continue;
            if (f->text().isEmpty())
                typed.remove(f->objectName());
            else
                typed.insert(f->objectName(), f->text());
        }
    delete _child;
    _child = *wanted ? (*wanted)() : nullptr;
    if (_child) {
        _child->setParent(this);
        for (auto* f : _child->findChildren<TovikInputField*>()) {
            const auto it = typed.constFind(f->objectName());
            if (it == typed.cend()) continue;
            if (f->text().isEmpty()) f->setText(*it);
            typed.erase(it);
        }
        _child->setGeometry(rect());
        _child->show();
        if (!focusedField.isEmpty())
            for (auto* f : _child->findChildren<TovikInputField*>(focusedField))
                if (f->isVisible() && f->editor()) {
                    f->editor()->setFocus(Qt::OtherFocusReason);
                    setCaret(f->editor(), caret);
                    break;
                }
    }
    _waiting = std::move(typed);
}

}  // namespace tovik::ui
