#pragma once
// A walk's side of what every assistant's deletion shows: the question asked first, its buttons,
// and the snack bar that says how it went.
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace tovik::assistant_kit {

// The button `label` of the app dialog shown under `root`; none while no dialog shows.
inline QAbstractButton* dialogButton(QWidget* root, const QString& label) {
    auto* dialog = test::shownOf<ui::TovikAppDialog>(root);
    return dialog ? test::buttonOf(dialog, label) : nullptr;
}

// Whether a snack bar shown under `root` says `text`.
inline bool snackSays(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<ui::TovikSnackBar*>())
        if (b->isVisible() && b->message() == text) return true;
    return false;
}

// Whether a text shown under `root` reads `text`.
inline bool showsText(QWidget* root, const QString& text) {
    for (auto* t : root->findChildren<ui::TovikText*>())
        if (t->isVisible() && t->text() == text) return true;
    return false;
}

// Within ASSERT_NO_FATAL_FAILURE: clicks the first shown button named `deleteButton` under `root`
// and waits for the question titled `title`.
inline void askToDelete(QWidget* root, const QString& deleteButton, const QString& title) {
    auto* del = test::firstShown<QAbstractButton>(root, deleteButton);
    ASSERT_NE(del, nullptr) << deleteButton.toStdString();
    del->click();
    ASSERT_TRUE(test::spinUntil([&] { return showsText(root, title); })) << title.toStdString();
}

}  // namespace tovik::assistant_kit
