#pragma once

#include "ui_kit/prompt/tovik_prompt_field.h"

namespace tovik::ui {

// The public entry to the composer: holds the selected shortcut and filter, shows them in its
// field and reports every selection and clearing (its own state changes first).
class TovikPromptBar : public QWidget {
    Q_OBJECT
  public:
    // `options` as for the field; the bar takes over the selection actions and ids.
    TovikPromptBar(QTextDocument* controller, TovikPromptField::Options options, QWidget* parent = nullptr);
    void setOptions(TovikPromptField::Options options);

    TovikPromptField* field() const { return _field; }
    const std::optional<QString>& selectedShortcutId() const { return _shortcut; }
    const std::optional<QString>& selectedFilterId() const { return _filter; }

    void selectShortcut(const TovikPromptShortcut& s);
    void selectFilter(const TovikPromptFilter& f);
    void clearShortcut(const QString& id);
    void clearFilter();

  private:
    TovikPromptField::Options fieldOptions() const;
    TovikPromptField::Options _caller;
    std::optional<QString> _shortcut;
    std::optional<QString> _filter;
    TovikPromptField* _field;
};

}  // namespace tovik::ui
