// The agent design dialog offscreen: its defaults, a blank name, the busy labels while a save runs,
// failures that keep it open, and the delete confirmation.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "platform/async/completer.h"
#include "rovivod_ai/src/widgets/dialogs/agent_design_dialog.h"
#include "rovivod_ai/tests/field_typing.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// Reads the caption through the base class, so the result is the plain button text that the busy
// and idle checks compare.
QString buttonLabel(ui::TovikAppButton* b) {
    return static_cast<QAbstractButton*>(b)->text();
}

// Hosts the dialog in a themed window and supplies save and delete callbacks that a test can hold
// open or make fail. The calls list records what reached them, in order.
struct DesignDialogUi : ::testing::Test {
    std::unique_ptr<core::ThemeScope> scope;
    QWidget* host = nullptr;
    QStringList calls;
    // While this is set, a callback waits on it, which keeps the dialog busy for as long as a test
    // needs. When null, callbacks finish without waiting.
    std::shared_ptr<Completer<Nothing>> hold;
    // Read after the wait, so the value at the time of release decides the outcome, not the value
    // at the time of the call.
    bool fail = false;

    void SetUp() override {
        host = new QWidget;
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(host));
        scope->resize(1000, 800);
        scope->show();
    }
    void TearDown() override {
        // Routes are closed and given time to finish while their window still exists. The second
        // settle lets deletions that the reset leaves pending run before the next test.
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>()) r->close();
        tovik::test::settle();
        scope.reset();
        tovik::test::settle();
    }
    // A closing route can still be a child of the window, so it is left out here. Otherwise a
    // dialog that has just been closed would still count as open.
    QList<ui::ModalRoute*> open() const {
        QList<ui::ModalRoute*> out;
        for (ui::ModalRoute* r : scope->findChildren<ui::ModalRoute*>())
            if (!r->isClosing()) out << r;
        return out;
    }
    // Looks inside each route's content first and then at the content itself, because findChild
    // does not consider the object it is called on. Null means that no open route holds the
    // dialog.
    AgentDesignDialog* dialog() const {
        for (ui::ModalRoute* r : open())
            if (auto* d = r->content()->findChild<AgentDesignDialog*>()) return d;
        for (ui::ModalRoute* r : open())
            if (auto* d = qobject_cast<AgentDesignDialog*>(r->content())) return d;
        return nullptr;
    }
    AgentDesignDialog::Submit submit() {
        // The name is recorded before the wait, so a held call already shows in the list. After
        // the wait the coroutine reads its members through the closure, so the closure has to
        // outlive the suspended call.
        return [this](QString name, AgentAvatarShape, ArgbColor) -> QCoro::Task<void> {
            calls << u"submit "_s + name;
            if (hold) co_await hold->future();
            if (fail) throw std::runtime_error("service down");
        };
    }
    AgentDesignDialog::Delete remove() {
        return [this]() -> QCoro::Task<void> {
            calls << u"delete"_s;
            if (hold) co_await hold->future();
            if (fail) throw std::runtime_error("service down");
            co_return;
        };
    }
};

}  // namespace

TEST_F(DesignDialogUi, CreateAndEditShowTheirLabelsWhileBusyAndRefuseABlankName) {
    const struct {
        bool edit;
        const char* idle;
        const char* busy;
    } cases[] = {{false, "Create", "Creating..."}, {true, "Save", "Saving..."}};
    for (const auto& c : cases) {
        // Both rounds share one fixture, so the calls of the first must not count in the second.
        calls.clear();
        AgentItem agent;
        agent.id = u"a1"_s;
        agent.name = u"Planner"_s;
        agent.shape = AgentAvatarShape::cloud;
        if (c.edit)
            AgentDesignDialog::showEdit(host, agent, remove(), submit());
        else
            AgentDesignDialog::showCreate(host, submit());
        tovik::test::settle();
        AgentDesignDialog* d = dialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(buttonLabel(d->submitButton()), c.idle);
        // Only an existing agent can be deleted, so the create dialog has no delete button.
        EXPECT_EQ(bool(d->deleteButton()), c.edit);
        if (!c.edit) {
            EXPECT_EQ(d->colorBadge(), "Black");
            EXPECT_EQ(d->shapeBadge(), "Circle");
        }
        d->nameField()->setText(u"   "_s);  // set, not typed: the check and its error line still agree
        // A refused name ends the save before the callback, so this returns without any call being
        // recorded.
        tovik::test::runSync(d->submit());
        tovik::test::settle();
        EXPECT_TRUE(d->showsNameError());
        EXPECT_TRUE(calls.isEmpty());

        rovivod_ai::test::typeInto(d->nameField(), u"Trip Planner"_s);
        hold = std::make_shared<Completer<Nothing>>();
        fail = true;
        // Not waited for, because the callback stays suspended on the hold and the busy state has
        // to be seen in the meantime.
        d->submit();
        tovik::test::settle();
        EXPECT_EQ(buttonLabel(d->submitButton()), c.busy);
        EXPECT_EQ(d->submitButton()->busySpinner(), 16.0);  // the spinner in front of the label
        EXPECT_FALSE(d->showsNameError());
        hold->complete(Nothing());
        // Dropped once released, so that the next save does not wait on it.
        hold.reset();
        tovik::test::settle();
        ASSERT_EQ(dialog(), d);  // a failure keeps the dialog with its label back
        EXPECT_EQ(buttonLabel(d->submitButton()), c.idle);
        EXPECT_FALSE(d->submitButton()->busySpinner());

        fail = false;
        tovik::test::runSync(d->submit());
        tovik::test::settle();
        // The refused blank name left no entry. These are the failed save and the one that
        // succeeded, both with the typed name.
        EXPECT_EQ(calls, (QStringList{"submit Trip Planner", "submit Trip Planner"}));
        EXPECT_FALSE(dialog());
    }
}

TEST_F(DesignDialogUi, DeleteAsksFirstAndAFailureKeepsTheDialog) {
    AgentItem agent;
    agent.id = u"a1"_s;
    agent.name = u"Planner"_s;
    AgentDesignDialog::showEdit(host, agent, remove(), submit());
    tovik::test::settle();
    AgentDesignDialog* d = dialog();
    ASSERT_TRUE(d);
    // In order: the question is declined, then confirmed while the service fails, then confirmed
    // with success. Only the last one closes the dialog, so one dialog serves all three.
    const struct {
        bool confirm;
        bool failing;
        bool dialogStays;
    } steps[] = {{false, false, true}, {true, true, true}, {true, false, false}};
    int deletes = 0;
    for (const auto& s : steps) {
        fail = s.failing;
        d->confirmDelete();
        tovik::test::settle();
        ASSERT_GE(open().size(), 2);  // the confirmation over the dialog
        // Held only in the failing round, where the dialog stays open and its button can be
        // checked both during and after the call.
        if (s.confirm && s.failing) hold = std::make_shared<Completer<Nothing>>();
        // The last open route is the confirmation, and the value passed here is its answer.
        ui::popRoute(open().last()->content(), s.confirm);
        tovik::test::settle();
        if (hold) {
            // Held for a moment: "Deleting..." with its spinner instead of the icon.
            EXPECT_EQ(buttonLabel(d->deleteButton()), "Deleting...");
            EXPECT_EQ(d->deleteButton()->busySpinner(), 14.0);
            hold->complete(Nothing());
            hold.reset();
            tovik::test::settle();
            EXPECT_FALSE(d->deleteButton()->busySpinner());
        }
        if (s.confirm) ++deletes;
        // The expected count is 0 after declining, 1 after the failure and 2 after the success, so
        // declining never reaches the callback.
        EXPECT_EQ(calls.count("delete"), deletes);
        EXPECT_EQ(dialog() == d, s.dialogStays) << s.confirm << s.failing;
    }
}
