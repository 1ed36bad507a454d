/*
 * Wraps a prompt field and owns the selection that the field only displays. Every change goes the
 * same way: the bar updates its own id, rebuilds the field's options from the caller's copy
 * through fieldOptions(), and then calls the caller's handler.
 */
#include "ui_kit/prompt/tovik_prompt_bar.h"

#include <QVBoxLayout>

namespace tovik::ui {

// `_caller` is declared before `_filter`, so the moved options are in place when the filter id is
// read from them.
TovikPromptBar::TovikPromptBar(QTextDocument* controller, TovikPromptField::Options options, QWidget* parent)
    : QWidget(parent), _caller(std::move(options)), _filter(_caller.selectedFilterId) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    _field = new TovikPromptField(controller, fieldOptions(), this);
    l->addWidget(_field);
}

// If the caller gave "search" and the user then picked "image", passing "search" again keeps
// "image". The comparison needs the old `_caller`, so it comes before the move.
void TovikPromptBar::setOptions(TovikPromptField::Options options) {
    // A changed id from the caller replaces the bar's selection; an unchanged one keeps it.
    if (options.selectedFilterId != _caller.selectedFilterId) _filter = options.selectedFilterId;
    _caller = std::move(options);
    _field->setOptions(fieldOptions());
}

TovikPromptField::Options TovikPromptBar::fieldOptions() const {
    TovikPromptField::Options o = _caller;
    if (!o.hintVariants) o.hintVariants = defaultPromptHintVariants();
    o.selectedFilterId = _filter;
    // Replaces whatever shortcut id the caller set; shortcuts are selected through the bar alone.
    o.selectedShortcutId = _shortcut;
    o.onShortcutSelected = [this](const TovikPromptShortcut& s) {
        const_cast<TovikPromptBar*>(this)->selectShortcut(s);
    };
    o.onShortcutCleared = [this](const QString& id) { const_cast<TovikPromptBar*>(this)->clearShortcut(id); };
    // Without filters the caller's own filter handlers are removed too, so they never reach the
    // field directly.
    if (!o.filters.isEmpty()) {
        o.onFilterSelected = [this](const TovikPromptFilter& f) {
            const_cast<TovikPromptBar*>(this)->selectFilter(f);
        };
        o.onFilterCleared = [this] { const_cast<TovikPromptBar*>(this)->clearFilter(); };
    } else {
        o.onFilterSelected = nullptr;
        o.onFilterCleared = nullptr;
    }
    o.backgroundColor = Qt::transparent;  // the theme's surface
    return o;
}

void TovikPromptBar::selectShortcut(const TovikPromptShortcut& s) {
    _shortcut = s.id;
    _field->setOptions(fieldOptions());
    if (_caller.onShortcutSelected) _caller.onShortcutSelected(s);
}

void TovikPromptBar::selectFilter(const TovikPromptFilter& f) {
    _filter = f.id;
    _field->setOptions(fieldOptions());
    if (_caller.onFilterSelected) _caller.onFilterSelected(f);
}

void TovikPromptBar::clearShortcut(const QString& id) {
    _shortcut.reset();
    _field->setOptions(fieldOptions());
    if (_caller.onShortcutCleared) _caller.onShortcutCleared(id);
}

void TovikPromptBar::clearFilter() {
    _filter.reset();
    _field->setOptions(fieldOptions());
    if (_caller.onFilterCleared) _caller.onFilterCleared();
}

}  // namespace tovik::ui
