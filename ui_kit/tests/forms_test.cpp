/*
 * Exercises the form controls inside a themed window: text field, dropdown and radio group. Typing
 * and focus go through real Qt events, so filters, validation and outline colours are checked as a
 * user would trigger them. The dropdown and radio tests separate a value set by code from one
 * chosen by the user, and watch when the change callback runs. Where an effect may arrive through
 * the event loop, the test settles or spins before it looks.
 */
#include "core/theme/theme_scope.h"
#include "core/validators/app_input_formatters.h"
#include "platform/bloc/cubit.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/forms/tovik_radio_group.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/tests/themed_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tovik;
using namespace tovik::ui;

namespace forms_test {

using Window = test_support::ThemedWindow;

TEST(TovikInputField, ObscuredIsOneLineAndFiltersApplyWhileTyping) {
    Window w;
    // Obscuring wins over the requested four lines, so the field stays a single line.
    auto* secret = w.add(new TovikInputField({.obscureText = true, .maxLines = 4}));
    EXPECT_FALSE(secret->isMultiline());
    EXPECT_EQ(secret->effectiveMaxLines(), 1);
    auto* prompt = w.add(new TovikInputField({.maxLines = 4, .minLines = 2}));
    EXPECT_TRUE(prompt->isMultiline());

    auto* digits = w.add(new TovikInputField({.inputFormatters = core::AppInputFormatters::digits()}));
    auto* line = qobject_cast<QLineEdit*>(digits->editor());
    ASSERT_NE(line, nullptr);
    line->setFocus();
    QTest::keyClicks(line, "12a34");
    EXPECT_EQ(digits->text(), "1234");
    // Seven more digits would make eleven, but the formatter stops at nine: 5 to 9 are taken, and
    // the final 0 and 1 are dropped.
    QTest::keyClicks(line, "5678901");
    EXPECT_EQ(digits->text(), "123456789");
}

TEST(TovikInputField, ErrorOutlineAlsoWhileFocusedDisabledKeepsTheNormalOne) {
    Window w;
    auto* field = w.add(new TovikInputField(
        {.validator = [](const QString& t) -> std::optional<QString> {
             return t.isEmpty() ? std::optional<QString>("Please enter a valid phone number") : std::nullopt;
         },
         .errorMaxLines = 1,
         .autovalidateMode = AutovalidateMode::onUserInteraction}));
    // The resting outline is the theme colour at 0.8 of its own alpha, so an opaque colour ends at
    // 0.8.
    QColor normal = core::ThemeScope::of(w.page).scheme.outlineVariant;
    normal.setAlphaF(normal.alphaF() * 0.8);
    EXPECT_EQ(field->outlineColor(), normal);
    field->editor()->setFocus();
    test::settle();
    // The field is already empty and invalid here, yet shows the focus colour, because validation
    // waits for the first edit.
    EXPECT_EQ(field->outlineColor(), core::ThemeScope::of(w.page).scheme.primary);
    QTest::keyClicks(field->editor(), "a");
    QTest::keyClick(field->editor(), Qt::Key_Backspace);  // interacted, now empty: the error shows
    ASSERT_TRUE(field->errorText().has_value());
    // Focus has not moved since the typing, so the error colour takes precedence over the focus
    // colour.
    EXPECT_EQ(field->outlineColor(), core::ThemeScope::of(w.page).scheme.error);
    EXPECT_TRUE(field->errorLabel()->isVisible());

    auto* disabled = w.add(new TovikInputField({.enabled = false}));
    EXPECT_EQ(disabled->outlineColor(), normal);

    TovikForm form;
    // Being built with the form as its parent is enough for the form to find the field. Validating
    // the form sets the error text without any typing.
    auto* a = new TovikInputField({.validator = [](const QString&) { return std::optional<QString>("bad"); }},
                                  &form);
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(a->errorText(), QStringLiteral("bad"));
}

TEST(TovikDropdown, UnknownValueShowsTheHintAndMenuHeightFollowsTheScreen) {
    Window w;
    QVariant chosen;
    auto* dropdown = w.add(new TovikDropdown({.items = {"Daily", "Weekly"},
                                              .value = QVariant("Monthly"),
                                              .onChanged = [&](const QVariant& v) { chosen = v; },
                                              .label = "",
                                              .hint = "Repeat"}));
    // "Monthly" is not among the items, so no value is shown and the hint can take its place.
    EXPECT_FALSE(dropdown->shownValue().has_value());
    EXPECT_FALSE(dropdown->showsLabel());
    // The limit is 40% of the screen height rounded down: a 768 pixel screen gives 307.
    EXPECT_EQ(dropdown->menuMaxHeight(), qFloor(0.4 * dropdown->screen()->geometry().height()));
    dropdown->open();
    ASSERT_NE(dropdown->menu(), nullptr);
    dropdown->menu()->choose(1);
    EXPECT_EQ(chosen, QVariant("Weekly"));
    // The dropdown keeps the choice itself; the callback here merely records it and hands nothing
    // back.
    EXPECT_EQ(dropdown->shownValue(), QVariant("Weekly"));
    // Without an onChanged callback the dropdown is disabled, even though it has an item.
    auto* inert = w.add(new TovikDropdown({.items = {"A"}}));
    EXPECT_FALSE(inert->isEnabled());
}

struct UserType {
    QString value;
    bool operator==(const UserType&) const = default;
};
struct UserTypeCubit : Cubit<UserType> {
    UserTypeCubit() : Cubit(UserType{"Advertiser"}) {}
    void set(const QString& v) { emitState(UserType{v}); }
};

TEST(TovikRadioGroup, FollowsTheHolderWithoutCallingOnChanged) {
    Window w;
    UserTypeCubit cubit;
    int changes = 0;
    // The selector turns the cubit's state into the value that is matched against the options. The
    // cast gives access to the tiles.
    auto* group = static_cast<TovikRadioGroupView*>(w.add(TovikRadioGroup(
        cubit, [](const UserType& s) { return s.value; },
        {{"Advertiser", "Advertiser"}, {"Publisher", "Publisher"}}, [&](const QVariant&) { ++changes; })));
    EXPECT_TRUE(group->tiles()[0]->isChecked());
    cubit.set("Publisher");
    ASSERT_TRUE(test::spinUntil([&] { return group->tiles()[1]->isChecked(); }));
    EXPECT_FALSE(group->tiles()[0]->isChecked());
    // A change that comes from the cubit moves the selection silently; reporting it could feed the
    // holder its own update. The click below is a user's choice and reports once.
    EXPECT_EQ(changes, 0);
    group->tiles()[0]->click();
    EXPECT_EQ(changes, 1);
    // Tile widths stay between 180 and 240, both ends included.
    for (auto* tile : group->tiles()) {
        EXPECT_GE(tile->width(), 180);
        EXPECT_LE(tile->width(), 240);
    }
}

}  // namespace forms_test
