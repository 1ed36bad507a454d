// The improvement page against the loopback stand-in: the split and stacked arrangements, the
// history toggle, a dropped photo run through a tool, the comparison slider's limits, two saves of
// one result, and a history entry opened from the panel. TOVIK_SHOTS_DIR keeps pictures of it.
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/presentation/result/save_into_folder.h"
#include "features/assistant_kit/tests/choice_look.h"
#include "features/assistant_kit/tests/photo_stand_in.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_improve/data/gpt_improve_repo_impl.h"
#include "features/gpt_improve/gpt_improve_registration.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/gpt_improve/presentation/result/improve_before_after_slider.h"
#include "testing/backend/backend.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace improve_views_test {

using namespace tovik;
using namespace tovik::gpt_improve;

namespace {

struct ImprovePage : assistant_kit::StandInFixture {
    // SetUp only works out this path. The save seam writes there, and the tests count its files to
    // see when a save is done.
    QString downloads;
    std::shared_ptr<GptImproveCubit> cubit;
    // Declared after cubit, so it is destroyed before the fixture lets go of the cubit it shows.
    std::unique_ptr<GptImprovePage> page;
    void SetUp() override {
        auto client = assistant_kit::photoStandIn(server);
        ASSERT_TRUE(client);
        // Built without the optional fourth callback that the remote tests pass, since no form
        // fields are compared here.
        auto repo = std::make_shared<GptImproveRepoImpl>(
            std::make_shared<GptImproveRemoteDataSourceImpl>(client), [] { return false; },
            [] { return QStringLiteral("u9"); }, [] { return QStringLiteral("u9"); });
        downloads = dir.filePath(QStringLiteral("Downloads"));
        GptImproveCubit::Seams seams;
        // A coroutine copies its parameters into its own frame, so the bytes and names are taken
        // by value to outlive a suspension. The captured fixture pointer stays in the closure,
        // which must therefore live as long as a running save.
        seams.save = [this](QByteArray b, QString suffix,
                            QString name) -> QCoro::Task<std::optional<QString>> {
            co_return assistant_kit::saveIntoFolder(downloads, b, suffix, name);
        };
        // A fixed clock makes the saved name predictable and gives two saves the same name on
        // purpose.
        seams.nowMs = [] { return qint64(1765000000000); };
        cubit = std::make_shared<GptImproveCubit>(repo, seams);
        page = std::make_unique<GptImprovePage>(cubit);
    }
    // Returns only after the page is visible and its pending work has settled, so tests can look
    // for widgets right away. It may be called again to change the size of a page already shown.
    void show(int w, int h) {
        page->resize(w, h);
        page->show();
        test::spinUntil([&] { return page->isVisible(); });
        test::settle();
    }
    // Does nothing unless TOVIK_SHOTS_DIR is set, so ordinary runs neither wait nor write
    // pictures.
    void shoot(const QString& name) {
        const QString folder = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // The condition is never true, so this is a plain wait of 400 ms that keeps the event loop
        // running.
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // glides and pictures end
        page->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    QString photo(const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeTestFile(path, backend::mediaPicture(5, 420)));
        return path;
    }
    // Drops the files on the upload zone that is visible within the page; hidden ones of the same
    // name are passed over. The assertion leaves only this helper, not the calling test, so
    // callers that depend on the drop check the cubit's state afterwards.
    void drop(const QStringList& paths) {
        test::settle();
        QWidget* zone = nullptr;
        for (auto* w : page->findChildren<QWidget*>(QStringLiteral("improve-upload")))
            if (w->isVisibleTo(page.get())) zone = w;
        ASSERT_NE(zone, nullptr);
        test::dropFiles(zone, paths);
    }
    // Finds a visible button by its accessible name or its text, or returns null. It settles first
    // because a state change can rebuild widgets. For the same reason a returned pointer should
    // not be kept across state changes but looked up again.
    QAbstractButton* button(const QString& name) {
        test::settle();
        for (auto* b : page->findChildren<QAbstractButton*>())
            if ((b->accessibleName() == name || b->text() == name) && b->isVisibleTo(page.get())) return b;
        return nullptr;
    }
};

TEST_F(ImprovePage, SplitAtOneThousandStackedAtNineHundred) {
    show(1000, 800);
    EXPECT_EQ(page->arrangement(), GptImprovePage::Arrangement::split);
    EXPECT_FALSE(page->historyPanelShown());
    // The toggle works both ways: one press opens the panel, the second closes it before the page
    // is narrowed.
    page->pressHistoryToggle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->historyPanelShown());
    shoot(QStringLiteral("improve-01-split-history"));
    page->pressHistoryToggle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->historyPanelShown());
    page->resize(900, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->arrangement(), GptImprovePage::Arrangement::stacked);
    EXPECT_FALSE(page->historyPanelShown());
    shoot(QStringLiteral("improve-02-stacked"));
    page->resize(480, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->arrangement(), GptImprovePage::Arrangement::compact);
    shoot(QStringLiteral("improve-08-compact"));
}

TEST_F(ImprovePage, TheSliderStopsShortOfBothEdges) {
    // The offset in pixels is divided by the width and added to the position: 0.5 + 100 / 1000 =
    // 0.6. Then it is clamped: 0.5 - 0.9 = -0.4 becomes 0.02, and 0.5 + 0.9 = 1.4 becomes 0.98.
    EXPECT_DOUBLE_EQ(ImproveBeforeAfterSlider::dragged(0.5, 1000, -900), 0.02);
    EXPECT_DOUBLE_EQ(ImproveBeforeAfterSlider::dragged(0.5, 1000, 900), 0.98);
    EXPECT_DOUBLE_EQ(ImproveBeforeAfterSlider::dragged(0.5, 1000, 100), 0.6);
}

TEST_F(ImprovePage, ADroppedPhotoIsImprovedComparedSavedTwiceAndReopenedFromHistory) {
    show(1200, 860);
    // Opens the history first, so that its tiles exist when the last part of this test looks for
    // one.
    cubit->toggleHistoryDrawer();
    // Of two dropped files the first is taken, as the check on "portrait.png" shows.
    drop({photo(QStringLiteral("portrait.png")), photo(QStringLiteral("second.png"))});
    ASSERT_TRUE(cubit->state().selectedImageFile) << cubit->state().errorMessage.value_or("-").toStdString();
    EXPECT_TRUE(cubit->state().selectedImageFile->endsWith(QLatin1String("portrait.png")));
    shoot(QStringLiteral("improve-03-dropped"));
    // Differs from the tool of the seeded entry, so the switch to improveQuality at the end is a
    // real change.
    cubit->selectTool(ImproveToolType::blurBackground);
    auto* run = button(QStringLiteral("Apply Enhancement"));
    ASSERT_NE(run, nullptr);
    run->click();
    // Processing is flagged during the click itself, before the event loop turns. Waiting for the
    // flag to fall therefore cannot succeed too early.
    EXPECT_TRUE(cubit->state().isProcessing);
    ASSERT_TRUE(
        test::spinUntil([&] { return cubit->state().hasResultImage() && !cubit->state().isProcessing; }));
    // The history is awaited on its own, since the result being there does not mean the list has
    // arrived.
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().historyList.isEmpty(); }));
    auto* compare = button(QStringLiteral("Compare with Original"));
    ASSERT_NE(compare, nullptr);
    compare->click();
    QCoreApplication::processEvents();
    // Looked up on every turn: a state change on the way rebuilds the slider (a loaded machine
    // sees the old one go while its pictures still load).
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* s : page->findChildren<ImproveBeforeAfterSlider*>())
            if (s->isVisible() && s->hasInput() && s->hasResult()) return true;
        return false;
    }));
    shoot(QStringLiteral("improve-04-compare"));
    auto* save = button(QStringLiteral("Download High-Res"));
    ASSERT_NE(save, nullptr);
    // The save runs asynchronously. The first file must be on disk before the second click, or the
    // second save might not find its name taken.
    save->click();
    ASSERT_TRUE(test::spinUntil([&] { return QDir(downloads).entryList(QDir::Files).size() == 1; }));
    // Looked up again, as the button may have been rebuilt by the state changes of the first save.
    save = button(QStringLiteral("Download High-Res"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(test::spinUntil([&] { return QDir(downloads).entryList(QDir::Files).size() == 2; }));
    // The second save gets " (1)" before the suffix instead of overwriting the first. It is listed
    // first because a blank sorts before a dot.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files, QDir::Name),
              (QStringList{"improved_image_1765000000000 (1).png", "improved_image_1765000000000.png"}));
    // The seeded entry of another tool, opened from the side panel.
    auto* tile = [&]() -> QWidget* {
        // A tile carries its entry's id as accessible name, which tells it apart from the tile of
        // the run above.
        for (auto* w : page->findChildren<QWidget*>(QStringLiteral("improve-history-tile")))
            if (w->accessibleName() == QLatin1String("seed-1")) return w;
        return nullptr;
    }();
    ASSERT_NE(tile, nullptr);
    // Despite the variable's name this is a release, and it alone opens the entry. A release
    // reports the button that went up, while the set of buttons still held is empty.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(30, 30), tile->mapToGlobal(QPointF(30, 30)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &press);
    ASSERT_TRUE(test::spinUntil([&] {
        return cubit->state().activeHistoryId == QStringLiteral("seed-1") && !cubit->state().isProcessing;
    }));
    // Opening an entry takes over its tool and lets go of the dropped photo.
    EXPECT_EQ(cubit->state().selectedTool, ImproveToolType::improveQuality);
    EXPECT_FALSE(cubit->state().selectedImageFile);
    shoot(QStringLiteral("improve-05-history-entry"));
}

TEST_F(ImprovePage, HostileResultsEndInAMessageOrABrokenPicture) {
    show(1000, 800);
    drop({photo(QStringLiteral("bomb [bomb].png"))});
    button(QStringLiteral("Apply Enhancement"))->click();
    // The run itself counts as successful: hasResultImage() holds before the picture has been
    // judged, and the refusal only shows when it is loaded.
    ASSERT_TRUE(
        test::spinUntil([&] { return cubit->state().hasResultImage() && !cubit->state().isProcessing; }));
    // The picture claims 30000 x 30000: refused by its header, a broken picture in a usable frame.
    ASSERT_TRUE(test::spinUntil([&] {
        // Searched anew on each turn in case the frame is rebuilt. A property that is not set yet
        // reads as false, so the wait simply goes on.
        auto* result = page->findChild<QWidget*>(QStringLiteral("improve-result"));
        return result && result->property("broken").toBool();
    }));
    auto* clear = button(QStringLiteral("Clear / Re-upload"));
    ASSERT_NE(clear, nullptr);
    shoot(QStringLiteral("improve-06-bomb"));
    // The first result has to be gone before the second run, otherwise the last check could not
    // speak for that run.
    clear->click();
    drop({photo(QStringLiteral("huge [huge].png"))});
    button(QStringLiteral("Apply Enhancement"))->click();
    // A longer time limit than elsewhere, as a very large reply has to come in. The run must end
    // on its own and leave no result.
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isProcessing; }, std::chrono::seconds(30)));
    EXPECT_FALSE(cubit->state().hasResultImage());
}

TEST_F(ImprovePage, ADroppedHeicPhotoIsPreviewed) {
    show(1000, 800);
    const QString png = photo(QStringLiteral("phone.png"));
    const QString heic = dir.filePath(QStringLiteral("IMG_0042.HEIC"));
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    // A missing encoder fails the test rather than skipping it, so the preview cannot go unchecked
    // unnoticed.
    ASSERT_FALSE(encoder.isEmpty()) << "heif-enc is missing (scripts/install-deps installs it)";
    QProcess encode;
    encode.start(encoder, {png, QStringLiteral("-o"), heic});
    ASSERT_TRUE(encode.waitForFinished(60000));
    ASSERT_EQ(encode.exitCode(), 0);
    drop({heic});
    // The state keeps the path of the HEIC file itself, not that of a converted copy.
    ASSERT_EQ(cubit->state().selectedImageFile, heic);
    test::settle();
    auto* input = page->findChild<QWidget*>(QStringLiteral("improve-input"));
    ASSERT_NE(input, nullptr);
    // The frame must exist and not be marked broken, meaning the HEIC picture could be decoded for
    // the preview.
    EXPECT_FALSE(input->property("broken").toBool());
    shoot(QStringLiteral("improve-07-heic"));
}

TEST_F(ImprovePage, TheToolRowScrollsByItsButtonsAndToTheSelectedTool) {
    show(1000, 800);
    auto* selector = page->findChild<QWidget*>(QStringLiteral("improve-selector"));
    ASSERT_NE(selector, nullptr);
    auto* bar = selector->findChild<QScrollArea*>()->horizontalScrollBar();
    // One press scrolls by 220 px. With less room than that, the bar would stop early and the
    // check for 220 below could not hold.
    ASSERT_GT(bar->maximum(), 220);  // five cards of 230 px do not fit the 380 px column
    EXPECT_EQ(bar->value(), 0);
    button(QStringLiteral("Scroll right"))->click();
    EXPECT_TRUE(test::spinUntil([&] { return bar->value() == 220; }));
    // Two presses from 220 would lead to -220; the bar has to stop at 0.
    button(QStringLiteral("Scroll left"))->click();
    button(QStringLiteral("Scroll left"))->click();  // clamped at the start
    EXPECT_TRUE(test::spinUntil([&] { return bar->value() == 0; }));
    cubit->selectTool(ImproveToolType::blurBackground);
    // Blur is the third card, so its left edge lies at 2 * 242 = 484 px, each step being 12 px
    // wider than a card. The bar cannot pass its maximum, hence the min.
    EXPECT_TRUE(test::spinUntil([&] { return bar->value() == std::min(2 * 242, bar->maximum()); }));
    // The cards change their look over a moment: the old one fades out, the new one in.
    const auto cards = selector->findChildren<QAbstractButton*>(QStringLiteral("improve-tool"));
    ASSERT_EQ(cards.size(), 5);
    // Comparing with exactly 0.0 and 1.0 works because the fade ends on these values; the wait
    // bridges the steps between.
    EXPECT_TRUE(test::spinUntil([&] {
        return cards[0]->property("selection").toDouble() == 0.0 &&
               cards[2]->property("selection").toDouble() == 1.0;
    }));
    // The last card cannot be brought to the left edge, so the row stops at its end.
    cubit->selectTool(ImproveToolType::createImage);
    EXPECT_TRUE(test::spinUntil([&] { return bar->value() == bar->maximum(); }));
}

TEST_F(ImprovePage, TheEmptyCreateCardShowsItsWholeNoteWideAndNarrow) {
    cubit->selectTool(ImproveToolType::createImage);
    for (const int width : {1200, 700}) {
        SCOPED_TRACE(width);
        show(width, 860);
        auto* label =
            qobject_cast<QLabel*>(test::shownNamed(page.get(), QStringLiteral("improve-create-note")));
        ASSERT_NE(label, nullptr);
        // heightForWidth() is the height the wrapped text needs at the label's present width; a
        // lower label would cut off lines. The narrower page wraps the note differently, so both
        // widths are tried.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        shoot(QStringLiteral("improve-create-empty-%1").arg(width));
    }
}

// Choices glide to their looks; "Color Fill" rebuilds the dock (the swatches come), and its new
// chip goes on from the look the old one showed instead of appearing selected at once.
TEST_F(ImprovePage, ChoicesGlideAndAChoiceThatRebuildsTheDockGoesOnFromItsLook) {
    show(1000, 800);
    // Reads how far a choice has gone towards its selected look: 0 is off, 1 is on, and a negative
    // value means that the choice is not there yet.
    auto look = [&](const char* name, const QString& label) {
        return assistant_kit::choiceLook(page.get(), name, label);
    };
    const QString before = labelOf(cubit->state().bgRemovalMode);
    // The test needs a start from another mode, or the click below would change nothing.
    ASSERT_NE(before, "Color Fill");
    EXPECT_EQ(look("improve-option", before), 1.0);
    button("Color Fill")->click();
    // Waits only until the new chip exists. Waiting any longer could let the glide finish, and the
    // check for a look below 1.0 would then miss it.
    ASSERT_TRUE(test::spinUntil([&] { return look("improve-option", "Color Fill") >= 0; }));
    const double first = look("improve-option", "Color Fill");
    EXPECT_LT(first, 1.0);
    EXPECT_TRUE(test::spinUntil([&] {
        return look("improve-option", "Color Fill") == 1.0 && look("improve-option", before) == 0.0;
    }));
    // The swatches show their selection at once, then a new colour glides in as the old one leaves.
    auto swatches = [&] {
        // Collected afresh on every call, because a rebuilt dock would leave stored pointers
        // dangling.
        QList<QAbstractButton*> out;
        for (auto* b : page->findChildren<QAbstractButton*>("improve-swatch"))
            if (b->isVisibleTo(page.get())) out.append(b);
        return out;
    };
    ASSERT_EQ(swatches().size(), 8);
    int on = -1;
    // Finds the selected swatch by its look instead of assuming a position, so the default colour
    // may move within the list.
    for (int i = 0; i < 8; ++i)
        if (swatches()[i]->property("look").toDouble() == 1.0) on = i;
    ASSERT_GE(on, 0);
    // Takes the neighbour and wraps round: after index 7 comes 0.
    const int next = (on + 1) % 8;
    swatches()[next]->click();
    // Catching a value strictly between 0 and 1 proves that the colour glides; a swatch that
    // jumped straight to 1 would never satisfy this wait.
    EXPECT_TRUE(test::spinUntil([&] {
        const double k = swatches()[next]->property("look").toDouble();
        return k > 0 && k < 1;
    }));
    EXPECT_TRUE(test::spinUntil([&] {
        return swatches()[next]->property("look").toDouble() == 1.0 &&
               swatches()[on]->property("look").toDouble() == 0.0;
    }));
    // Ties the picture to the state: the swatches stand in the order of fillColors(), so an index
    // means the same colour in both.
    EXPECT_EQ(cubit->state().selectedFillColor, fillColors()[next]);
}

}  // namespace

}  // namespace improve_views_test
