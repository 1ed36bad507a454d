// The doctor screen offscreen over a scripted repository: the layout by the page's width, the
// result dot and records count, the filter chips and empty states as records go, the chosen
// file's tile, sample prompts, the busy start button while a record loads, and the motion of the
// switch and the copy pill.
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/tests/case_table.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"
#include "features/gpt_doctor/tests/doctor_fakes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/page_probe.h"
#include "testing/helpers/saved_files.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace doctor_views_test {

using namespace tovik;
using namespace tovik::gpt_doctor;
using fakes::FakeRepo;
using fakes::record;
using T = DoctorAnalysisType;

namespace {

// The cubit is built from the very repository the test holds, so answers scripted later still
// reach the page. The member order matters: repo has to be initialised before cubit.
struct DoctorViewsTest : test::PageProbe<ui::TovikText> {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<GptDoctorCubit> cubit = std::make_shared<GptDoctorCubit>(repo);

    // Each call builds a new page over the same cubit, so state such as a finished result carries
    // over, while widget pointers from an earlier page must be looked up again.
    void open(int width) { showPage(makeGptDoctorPage(cubit), width, 800); }
    // Gives the names of the visible chips without their 14-character prefix: "doctor-filter-all"
    // becomes "all". The empty state's name, "doctor-filter-empty", has the same prefix; searching
    // only among buttons keeps it out of the list.
    QStringList filterChips() const {
        QStringList out;
        for (auto* w : root->findChildren<QAbstractButton*>())
            if (w->objectName().startsWith(QLatin1String("doctor-filter-")) && w->isVisibleTo(root.get()))
                out << w->objectName().mid(14);
        return out;
    }
};

}  // namespace

TEST_F(DoctorViewsTest, TheLayoutFollowsThePagesWidth) {
    // The first two rows stand on either side of the switch: 599 is the last compact width and 600
    // the first expanded one.
    const assistant_kit::Cases<int, const char*> cases = {
        {599, "doctor-compact"}, {600, "doctor-expanded"}, {1400, "doctor-expanded"}};
    for (const auto& [width, layout] : cases) {
        open(width);
        EXPECT_NE(visible(QString::fromLatin1(layout)), nullptr) << width;
    }
}

TEST_F(DoctorViewsTest, TheResultDotAndTheRecordsCountFollowTheState) {
    open(900);
    EXPECT_TRUE(shows(QStringLiteral("Medical Records (0)")));
    cubit->updatePrompt(QStringLiteral("Cough"));
    test::runSync(cubit->submitHealthAnalysis());
    test::settle();
    EXPECT_NE(visible(QStringLiteral("doctor-result")), nullptr);
    EXPECT_NE(visible(QStringLiteral("doctor-result-dot")), nullptr);
    // The finished result belongs to the health prompt's tab. Moving to a tab without one has to
    // take the dot away and bring back the empty text, though the health result is still held.
    cubit->selectTab(T::xrayReport);
    test::settle();
    EXPECT_EQ(visible(QStringLiteral("doctor-result-dot")), nullptr);  // no X-ray result
    EXPECT_TRUE(shows(QStringLiteral("No Report Generated Yet")));
}

TEST_F(DoctorViewsTest, FilterChipsAndEmptyStatesAsRecordsGo) {
    // Scripted before the page opens, so that a load finds both records. The blood record comes
    // first here, yet AI_PROMPT is expected before BLOOD_REPORT below: the chips don't follow the
    // order of the records.
    repo->history = {record(1, T::bloodReport), record(2, T::aiPrompt, QStringLiteral("Dizzy"))};
    open(900);
    cubit->setExpandedRightPanelTab(1);
    test::settle();
    EXPECT_EQ(filterChips(), (QStringList{"all", "AI_PROMPT", "BLOOD_REPORT"}));
    EXPECT_TRUE(shows(QStringLiteral("Blood Report")));  // the record without a prompt takes its kind's label
    // The filter is set to the kind whose only record is about to go. Its chip then disappears but
    // the filter stays, so the list is empty while record 2 still exists. That is why the text
    // names the filtered kind instead of saying that nothing is saved.
    cubit->setHistoryFilter(T::bloodReport);
    test::runSync(cubit->deleteHistory(1));
    test::settle();
    EXPECT_EQ(filterChips(), (QStringList{"all", "AI_PROMPT"}));
    EXPECT_TRUE(shows(QStringLiteral("No Blood Report Reports")));
    EXPECT_NE(visible(QStringLiteral("doctor-filter-empty")), nullptr);
    // With the last record gone the general empty text takes over from the filter's, and even the
    // "all" chip goes.
    test::runSync(cubit->deleteHistory(2));
    test::settle();
    EXPECT_TRUE(shows(QStringLiteral("No Medical Reports Saved")));
    EXPECT_TRUE(filterChips().isEmpty());
}

TEST_F(DoctorViewsTest, TheChosenFileShowsItsNameAndSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labs.pdf"));
    // 1024 bytes make exactly one unit, hence "1.0 KB" below.
    ASSERT_TRUE(test::writeTestFile(path, QByteArray(1024, 'x')));
    open(900);
    cubit->selectTab(T::bloodReport);
    // The path goes straight to the cubit, so this covers what the page shows after a drop and not
    // the drag events themselves.
    cubit->handleDroppedBloodFile(path);
    test::settle();
    EXPECT_NE(visible(QStringLiteral("doctor-chosen-file")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("doctor-drop-zone")), nullptr);  // the tile is no drop zone
    EXPECT_TRUE(shows(QStringLiteral("labs.pdf")));
    EXPECT_TRUE(shows(QStringLiteral("1.0 KB")));
}

TEST_F(DoctorViewsTest, SamplePromptsReplaceTheTextAndARecordLoadMakesTheButtonBusy) {
    open(900);
    cubit->updatePrompt(QStringLiteral("typed before"));
    test::settle();
    auto* field = root->findChild<ui::TovikInputField*>(QStringLiteral("doctor-prompt"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("typed before"));
    // The third sample. Its text must replace "typed before" and not be added to it, and the next
    // checks want field and state to agree, so the change has to travel both ways.
    root->findChildren<QAbstractButton*>(QStringLiteral("doctor-sample")).at(2)->click();
    test::settle();
    EXPECT_EQ(field->text(), QStringLiteral("How can I improve my vitamin D levels?"));
    EXPECT_EQ(cubit->state().promptText, field->text());

    // From here the repository holds back a record's detail, which keeps the load pending for as
    // long as the test needs to look at the button.
    repo->gate = std::make_shared<Completer<Nothing>>();
    // Not run to its end like the submissions elsewhere: the detail can't arrive until the gate
    // completes, so waiting here would stall the test.
    cubit->loadHistoryDetail(record(9, T::aiPrompt));
    test::settle();
    auto* start = root->findChild<ui::TovikAppButton*>(QStringLiteral("doctor-start"));
    ASSERT_NE(start, nullptr);
    // The qualified call reads the base class's text, whatever the kit's button declares under the
    // same name.
    EXPECT_EQ(start->QAbstractButton::text(), QStringLiteral("Analyzing Health Concerns..."));
    EXPECT_FALSE(start->isEnabled());
    repo->gate->complete(Nothing{});
    test::settle();
    // Looked up afresh, because the page may have replaced the button when the state changed and
    // the old pointer could dangle.
    start = root->findChild<ui::TovikAppButton*>(QStringLiteral("doctor-start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->QAbstractButton::text(), QStringLiteral("Start Health Analysis"));
}

TEST_F(DoctorViewsTest, CopyPutsTheCleanTextOnTheClipboardAndEachTapExtendsCopied) {
    using namespace std::chrono_literals;
    // Covers three steps of the cleaning: the tags go, "&amp;" becomes "&", and a blank line parts
    // the two paragraphs.
    repo->answer.result = QStringLiteral("<p>One &amp; two</p><p>Three</p>");
    open(900);
    cubit->updatePrompt(QStringLiteral("Cough"));
    test::runSync(cubit->submitHealthAnalysis());
    test::settle();
    QWidget* copy = visible(QStringLiteral("doctor-copy"));
    ASSERT_NE(copy, nullptr);
    // Finds the label on every call, so a rebuilt label can't leave a stale pointer behind.
    auto caption = [&] { return copy->findChild<QLabel*>()->text(); };
    // A release alone counts as a tap here, with no press before it. sendEvent delivers it before
    // returning, so the clipboard and caption can be checked on the next line.
    auto tap = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), copy->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(copy, &release);
    };
    tap();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("One & two\n\nThree"));
    EXPECT_EQ(caption(), QStringLiteral("Copied"));
    // The condition never holds, so this simply runs the event loop for the whole second and lets
    // timers fire. The taps fall at 0 s and 1 s. The caption must still read "Copied" at 2.5 s and
    // be back to "Copy" by about 4 s, so it has to last between 1.5 s and 3 s after the latest
    // tap.
    test::spinUntil([] { return false; }, 1000ms);
    tap();
    test::spinUntil([] { return false; }, 1500ms);  // 2.5 s after the first tap
    EXPECT_EQ(caption(), QStringLiteral("Copied"));
    EXPECT_TRUE(test::spinUntil([&] { return caption() == QLatin1String("Copy"); }, 1500ms));
}

namespace {

using test::motionOf;
using test::moving;

}  // namespace

TEST_F(DoctorViewsTest, TheSwitchThumbSlidesFromWhereItIsAndEndsWhereItWasGoing) {
    open(900);
    // Asked for anew each time, since a state change may rebuild the switch.
    const auto sw = [&] { return visible(QStringLiteral("doctor-right-switch")); };
    ASSERT_NE(sw(), nullptr);
    EXPECT_FALSE(moving(sw()));  // a new page shows its segment at once
    cubit->setExpandedRightPanelTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return moving(sw()); }));
    // Kept through the turn below, so the test also demands that the switch gives this same
    // animation new ends and doesn't put another in its place.
    auto* slide = motionOf(sw());
    EXPECT_EQ(slide->startValue().toDouble(), 0.0);
    EXPECT_EQ(slide->endValue().toDouble(), 1.0);
    // Pausing first stops the clock, so the position set next can't move on before it is read.
    // Half the time need not be half the way under an easing curve, hence only the bounds are
    // checked.
    slide->pause();
    slide->setCurrentTime(slide->duration() / 2);
    const double halfWay = slide->currentValue().toDouble();
    EXPECT_GT(halfWay, 0.0);
    EXPECT_LT(halfWay, 1.0);

    // Sent back mid-slide it turns round where it is.
    cubit->setExpandedRightPanelTab(0);
    test::settle();
    // The start value stays put while the slide runs on, so it can be compared exactly even after
    // settling.
    EXPECT_DOUBLE_EQ(slide->startValue().toDouble(), halfWay);
    EXPECT_EQ(slide->endValue().toDouble(), 0.0);
    ASSERT_TRUE(test::spinUntil([&] { return !moving(sw()); }));
    EXPECT_EQ(slide->currentValue().toDouble(), 0.0);

    // Off screen a slide stops, and nothing picks it up when the page shows again.
    cubit->setExpandedRightPanelTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return moving(sw()); }));
    root->hide();
    // Checked with no turn of the event loop in between: hiding the page has to stop the slide at
    // once.
    EXPECT_FALSE(moving(sw()));
    root->show();
    test::settle();
    EXPECT_FALSE(moving(sw()));

    // The override sits on a shared instance and outlives this test, so it must be set back at the
    // end. Keep to EXPECT in between: a failing ASSERT would return early and leave animations off
    // for the tests that follow.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    cubit->setExpandedRightPanelTab(0);
    test::settle();
    EXPECT_FALSE(moving(sw()));
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

TEST_F(DoctorViewsTest, TheCopyPillFadesToItsTint) {
    repo->answer.result = QStringLiteral("<p>Rest</p>");
    open(900);
    cubit->updatePrompt(QStringLiteral("Cough"));
    test::runSync(cubit->submitHealthAnalysis());
    test::settle();
    // The cast is unchecked, so the widget under this name has to remain a RoundPanel.
    auto* copy = static_cast<ui::RoundPanel*>(visible(QStringLiteral("doctor-copy")));
    ASSERT_NE(copy, nullptr);
    QColor tint = core::ThemeScope::of(copy).scheme.primary;
    // The expected colour is the theme's primary at a tenth of full opacity. The comparisons use
    // rgba(), with eight bits a channel, so tiny differences in the float alpha don't count.
    tint.setAlphaF(0.10f);
    const auto tap = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), copy->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(copy, &release);
    };
    tap();
    EXPECT_TRUE(moving(copy));
    ASSERT_TRUE(test::spinUntil([&] { return !moving(copy); }));
    EXPECT_EQ(copy->fill().rgba(), tint.rgba());

    // With the desktop's animations off the tint is there at once.
    open(900);
    // The cubit still holds the result, so the new page shows a pill without another submission,
    // and one that hasn't been tapped. The earlier pointer belonged to the previous page.
    copy = static_cast<ui::RoundPanel*>(visible(QStringLiteral("doctor-copy")));
    ASSERT_NE(copy, nullptr);
    // Set only after the first part has seen the fade run. As with the switch, no ASSERT may stand
    // between this and the reset.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    tap();
    EXPECT_FALSE(moving(copy));
    EXPECT_EQ(copy->fill().rgba(), tint.rgba());
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

}  // namespace doctor_views_test
