// The library screens offscreen: card heights and grid columns, the detail strip's offset, the
// layouts by width, a generation's placeholder and dimmed templates, "See all", and the detail
// view's title, rows and delete confirmation.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/config/general_cubit.h"
#include "core/theme/app_themes.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "features/library/presentation/pages/library_layout.h"
#include "features/library/presentation/pages/library_page.h"
#include "features/library/presentation/widgets/common/library_metrics.h"
#include "features/library/presentation/widgets/common/selection_looks.h"
#include "features/library/presentation/widgets/desktop/desktop_template_hover.h"
#include "features/library/presentation/widgets/desktop/library_desktop_thumbnail.h"
#include "features/library/presentation/widgets/desktop/library_features_row.h"
#include "features/library/presentation/widgets/detail/library_detail_view.h"
#include "platform/async/stream_controller.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QClipboard>
#include <QDir>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>

#include <qcorotimer.h>

#include <gtest/gtest.h>

namespace library_views_test {

using namespace tovik;
using namespace tovik::library;

namespace {

// Item i gets id "i" and prompt "pi" and has its last field empty, so a test can tell from a title
// or caption which item is shown: item 12 reads "p12".
QList<LibraryCreationEntity> creations(int n) {
    QList<LibraryCreationEntity> out;
    for (int i = 0; i < n; ++i) out.append({QString::number(i), QStringLiteral("p%1").arg(i), std::nullopt});
    return out;
}

// Its coroutines never suspend, so a load through this repo waits for no timer or network and runs
// the same way each time.
class StillRepo final : public LibraryRepo {
  public:
    // Read on each fetch, so a test fills it before loadInitial(). Left alone, it gives a library
    // without creations, which the empty-state test relies on.
    QList<LibraryCreationEntity> list;
    QCoro::Task<QList<LibraryTemplateEntity>> getTemplates() override {
        QList<LibraryTemplateEntity> templates = builtInTemplates();
        for (auto& t : templates) t.previewUrl.clear();  // nothing is fetched from outside
        co_return templates;
    }
    QCoro::Task<QList<LibraryCreationEntity>> fetchCreations(QString) override {
        // Returns a copy and leaves the member whole, so a second fetch gives the same creations.
        QList<LibraryCreationEntity> copy = list;
        co_return copy;
    }
    QCoro::Task<bool> deleteCreation(QString, QString) override { co_return true; }
    QCoro::Task<void> downloadImage(QString) override { co_return; }
};

// An answer that ends only when told.
class HeldStream final : public answer::StreamAnswer {
  public:
    // The override of call() uses nothing from the base, so null is enough here.
    HeldStream() : StreamAnswer(nullptr) {}
    // Tests add no events to it; they only close it, which ends a generation without a picture.
    // Until then submitPrompt() stays pending.
    StreamController<answer::AnswerStreamEvent> controller;
    // The request and its cancel token are ignored. Each call takes its stream from the same
    // controller, so one close() ends what was handed out.
    Stream<answer::AnswerStreamEvent> call(answer::AnswerRequest, core::RequestCancel = {}) override {
        return controller.stream();
    }
};

// Creations that arrive only when the gate's timer fires.
class GatedRepo final : public LibraryRepo {
  public:
    // Public so that a test can restart it with start(0) and let the waiting load go on.
    QTimer gate;
    GatedRepo() {
        // One shot, so a restart with a zero interval fires once and does not tick on every pass
        // of the event loop.
        gate.setSingleShot(true);
        // Has to be running before getTemplates() awaits it: QCoro treats an inactive timer as
        // already done and would not suspend. 600000 ms is ten minutes, far longer than the test,
        // so in effect the gate stays shut until restarted.
        gate.start(600000);
    }
    QCoro::Task<QList<LibraryTemplateEntity>> getTemplates() override {
        co_await gate;  // QCoro's own timer awaiter: its signal form binds QTimer's private tag to null
        QList<LibraryTemplateEntity> none;
        co_return none;
    }
    // Not gated. The first load still counts as loading while the gate is shut, because the
    // templates have not come.
    QCoro::Task<QList<LibraryCreationEntity>> fetchCreations(QString) override {
        QList<LibraryCreationEntity> list = creations(3);
        co_return list;
    }
    QCoro::Task<bool> deleteCreation(QString, QString) override { co_return true; }
    QCoro::Task<void> downloadImage(QString) override { co_return; }
};

// Ignores the settings and gives a plain 56 px box, so these tests depend on the bar's height and
// not on its behaviour. The widget has no parent yet; ownership passes to the caller.
QWidget* quietBar(prompt_bar::HomePromptBar::Settings) {
    auto* w = new QWidget;
    w->setFixedHeight(56);
    return w;
}

// Heights are compared as whole lists, so one failure prints the full pattern. Compact index 4
// gives 170 where index 1 gives 190, so the heights do not simply repeat every three cards.
TEST(LibraryViews, HeightsColumnsAndStripOffsets) {
    EXPECT_EQ(QList<int>({compactCardHeight(0), compactCardHeight(1), compactCardHeight(2),
                          compactCardHeight(3), compactCardHeight(4)}),
              QList<int>({220, 190, 170, 220, 170}));
    EXPECT_EQ(QList<int>({desktopCardHeight(0), desktopCardHeight(1), desktopCardHeight(2),
                          desktopCardHeight(3), desktopCardHeight(6)}),
              QList<int>({280, 200, 250, 220, 220}));
    // The two widths sit on either side of the step: 1200 is still three columns, 1201 is the
    // first with four.
    EXPECT_EQ(desktopGridColumns(1201), 4);
    EXPECT_EQ(desktopGridColumns(1200), 3);
    // 764 is 12 * 72 - 100. The same sum gives -28 for index 1 and -100 for index 0, and both are
    // held at 0 below.
    EXPECT_EQ(stripOffsetFor(12, 40 * 72), 764);
    EXPECT_EQ(stripOffsetFor(12, 500), 500) << "or the end when that is smaller";
    EXPECT_EQ(stripOffsetFor(1, 2000), 0);
    EXPECT_EQ(stripOffsetFor(0, 2000), 0);
}

// One page goes through the widths first, then through a generation kept open by the held stream,
// and last through the state after it ends. The order matters: the counts taken while generating
// build on the 25 creations loaded at the start.
TEST(LibraryViews, LayoutsGeneratingAndSeeAll) {
    auto repo = std::make_shared<StillRepo>();
    // More than the 20 the recent row shows, so the cut there can be told from the full count.
    repo->list = creations(25);
    auto held = std::make_shared<HeldStream>();
    auto cubit = std::make_shared<LibraryCubit>(repo, held, [] { return QStringLiteral("u1"); });
    // Finished before the page exists, so the first layout is built from loaded data and not from
    // placeholders.
    test::runSync(cubit->loadInitial());
    LibrarySeams seams;
    seams.makePromptBar = quietBar;
    LibraryPage page(cubit, seams);
    page.resize(599, 800);
    page.show();
    test::settle();
    ASSERT_EQ(page.currentLayout()->objectName(), QStringLiteral("library-compact"));
    ASSERT_TRUE(page.currentLayout()->grid());
    EXPECT_EQ(page.currentLayout()->grid()->columnCount(), 2);
    EXPECT_EQ(page.currentLayout()->grid()->tileCount(), 25);

    // Crossing this width swaps the layout for another object, so currentLayout() is asked again
    // after the resize.
    page.resize(1201, 800);
    test::settle();
    LibraryLayout* wide = page.currentLayout();
    ASSERT_EQ(wide->objectName(), QStringLiteral("library-expanded"));
    auto* recent = wide->findChild<QScrollArea*>(QStringLiteral("library-recent"));
    ASSERT_TRUE(recent);
    // Searched under the row's own content, so thumbnails elsewhere in the layout cannot add to
    // the count.
    EXPECT_EQ(recent->widget()->findChildren<LibraryDesktopThumbnail*>().size(), 20) << "the first 20 of 25";
    // The label gives the whole library's 25, not the 20 on show.
    EXPECT_EQ(wide->findChild<QLabel*>(QStringLiteral("library-count"))->text(), QStringLiteral("25"));
    wide->setViewMode(LibraryLayout::ViewMode::allCreations);
    test::settle();
    ASSERT_TRUE(wide->grid());
    EXPECT_EQ(wide->grid()->tileCount(), 25);
    EXPECT_EQ(wide->grid()->columnCount(), 4);
    page.resize(1200, 800);
    test::settle();
    ASSERT_TRUE(page.currentLayout()->grid());
    EXPECT_EQ(page.currentLayout()->grid()->columnCount(), 3);

    // Generating: a placeholder first in the grid and the row, templates dimmed and untappable.
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("a fox");
    prompt.tool = prompt_bar::AnswerPromptTool::createImage;
    // The task is kept because it cannot finish until the stream is closed; it is run to its end
    // further down.
    auto running = cubit->submitPrompt(prompt);
    test::settle();
    ASSERT_TRUE(cubit->state().isGeneratingImage);
    ASSERT_TRUE(page.currentLayout()->grid());
    // The 25 creations and the placeholder, which takes tile 0 and moves the creations along by
    // one.
    EXPECT_EQ(page.currentLayout()->grid()->tileCount(), 26);
    EXPECT_EQ(page.currentLayout()->grid()->tile(0)->objectName(), QStringLiteral("library-generating"));
    page.currentLayout()->setViewMode(LibraryLayout::ViewMode::overview);
    test::settle();
    auto* food = page.currentLayout()->findChild<QWidget*>(QStringLiteral("library-template-tap-food"));
    ASSERT_TRUE(food);
    EXPECT_TRUE(food->graphicsEffect()) << "dimmed";
    {
        auto* dimmed = page.currentLayout()->findChild<DesktopTemplateHover*>(
            QStringLiteral("library-template-hover-food"));
        ASSERT_TRUE(dimmed);
        // The enter event is sent straight to the widget, so the test does not depend on where the
        // real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(dimmed, &enter);
        // There is no change to wait for when the lift must stay at 0, so a fixed time is given in
        // which a wrongly started one would show.
        QTest::qWait(220);
        EXPECT_EQ(dimmed->lift(), 0) << "no hover while generating";
    }
    EXPECT_TRUE(page.currentLayout()
                    ->findChild<QScrollArea*>(QStringLiteral("library-recent"))
                    ->widget()
                    ->findChild<QWidget*>(QStringLiteral("library-generating")));
    // Called on the layout and not by a click, so this checks that the handler itself refuses,
    // whatever the tile does with the mouse.
    page.currentLayout()->onTemplateTapped(builtInTemplates()[2]);
    EXPECT_FALSE(cubit->state().selectedTemplate) << "ignored while generating";
    // Close first, then run the task: submitPrompt() waits for the stream's end, and running it
    // before the close would wait for something that never comes.
    held->controller.close();
    test::runSync(std::move(running));
    test::settle();
    EXPECT_FALSE(page.currentLayout()
                     ->findChild<QWidget*>(QStringLiteral("library-template-tap-food"))
                     ->graphicsEffect());
    // Looked up afresh, since the layout's widgets can be rebuilt when the state changes and an
    // earlier pointer may be gone.
    auto* hover =
        page.currentLayout()->findChild<DesktopTemplateHover*>(QStringLiteral("library-template-hover-food"));
    ASSERT_TRUE(hover);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(hover, &enter);
    // Waits for the lift's end rather than a fixed time: a loaded machine may tick late.
    EXPECT_TRUE(test::spinUntil([&] { return hover->lift() == 3; })) << hover->lift();
    // The same tap that was ignored above now goes through and puts the template's prompt into the
    // field.
    page.currentLayout()->onTemplateTapped(builtInTemplates()[2]);
    EXPECT_EQ(page.currentLayout()->promptText()->toPlainText(), builtInTemplates()[2].prompt);
}

// A picture of the view when $TOVIK_SHOTS_DIR names a folder.
void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    // Saving does not create folders, so the path is made first; a folder that exists already is
    // no error.
    QDir().mkpath(dir);
    // A picture that cannot be written fails the test but does not stop it, so the checks after it
    // still run.
    EXPECT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

// Sizes of the sweeping boxes under `w`, in the order they were made.
QList<QSize> shimmerSizes(const QWidget* w) {
    QList<QSize> out;
    for (auto* box : w->findChildren<shimmer::AppShimmer*>()) out.append(box->size());
    return out;
}

// The load is held at the gate while the page is shown in three arrangements, compact, overview
// and all creations; the gate is then opened and the placeholders must give way to the real grid.
TEST(LibraryViews, FirstLoadShowsPlaceholdersInEachLayout) {
    auto repo = std::make_shared<GatedRepo>();
    auto cubit = std::make_shared<LibraryCubit>(repo, std::make_shared<HeldStream>(),
                                                [] { return QStringLiteral("u1"); });
    // Started but not waited for: the task stops at the gate and is finished at the end of the
    // test.
    auto loading = cubit->loadInitial();
    LibrarySeams seams;
    seams.makePromptBar = quietBar;
    shimmer::ShimmerProvider provider;
    // Made with new because the provider becomes its parent and deletes it. Page and provider are
    // given the same size at each step.
    auto* page = new LibraryPage(cubit, seams, &provider);
    provider.resize(599, 900);
    page->resize(599, 900);
    provider.show();
    test::settle();
    ASSERT_TRUE(cubit->state().isLoading);

    auto* templates = page->currentLayout()->findChild<QWidget*>(QStringLiteral("library-templates-shimmer"));
    ASSERT_TRUE(templates);
    const QList<QSize> compactTemplates = shimmerSizes(templates);
    // The order of creation matters here: each cell makes its box and then its two bars, so 4 * 3
    // = 12 and the first three sizes describe one whole cell.
    ASSERT_EQ(compactTemplates.size(), 12) << "four cells of a box and two bars";
    EXPECT_EQ(compactTemplates.mid(0, 3), QList<QSize>({{104, 104}, {70, 12}, {48, 10}}));
    auto* grid =
        page->currentLayout()->findChild<ui::TovikMasonryGrid*>(QStringLiteral("library-creations-shimmer"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 2);
    QList<int> heights;
    for (int i = 0; i < grid->tileCount(); ++i) {
        heights.append(grid->tile(i)->height());
        // Two columns share the width less one 12 px gap. A grid 575 wide would give 281.5, so the
        // tolerance of 1 lets whole-pixel widths of 281 or 282 pass.
        EXPECT_NEAR(grid->tile(i)->width(), (grid->width() - 12) / 2.0, 1)
            << "a box of width 0 takes its column";
    }
    EXPECT_EQ(heights, QList<int>({160, 210, 160, 210, 160, 210}));
    shot(&provider, QStringLiteral("library-08-loading-compact"));

    provider.resize(1300, 900);
    page->resize(1300, 900);
    test::settle();
    LibraryLayout* wide = page->currentLayout();
    ASSERT_EQ(wide->objectName(), QStringLiteral("library-expanded"));
    const QList<QSize> desktopTemplates =
        shimmerSizes(wide->findChild<QWidget*>(QStringLiteral("library-templates-shimmer")));
    // Six cells of three boxes, against four in the compact layout.
    ASSERT_EQ(desktopTemplates.size(), 18);
    EXPECT_EQ(desktopTemplates.mid(0, 3), QList<QSize>({{220, 124}, {120, 14}, {80, 11}}));
    const QList<QSize> recent =
        shimmerSizes(wide->findChild<QWidget*>(QStringLiteral("library-recent-shimmer")));
    EXPECT_EQ(recent, QList<QSize>(6, QSize(190, 150)));
    shot(&provider, QStringLiteral("library-09-loading-overview"));
    wide->setViewMode(LibraryLayout::ViewMode::allCreations);
    test::settle();
    auto* all = wide->findChild<ui::TovikMasonryGrid*>(QStringLiteral("library-creations-shimmer"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->columnCount(), 4);
    ASSERT_EQ(all->tileCount(), 12);
    // The first two heights are those of desktopCardHeight(0) and desktopCardHeight(1), so these
    // placeholders begin with the same heights as real cards.
    EXPECT_EQ(all->tile(0)->height(), 280);
    EXPECT_EQ(all->tile(1)->height(), 200);
    shot(&provider, QStringLiteral("library-10-loading-all-creations"));
    provider.resize(1200, 900);
    page->resize(1200, 900);
    test::settle();
    // Fetched again, since the new column count may come with a new grid.
    all = wide->findChild<ui::TovikMasonryGrid*>(QStringLiteral("library-creations-shimmer"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->columnCount(), 3) << "the placeholders follow the width as the grid does";
    ASSERT_EQ(all->tileCount(), 12);

    // Restarting replaces the ten minutes with no delay. The timer then fires once the event loop
    // runs, which happens inside runSync().
    repo->gate.start(0);
    test::runSync(std::move(loading));
    test::settle();
    // Placeholders and real grid must not be there together; the three tiles are the repo's
    // creations(3).
    EXPECT_FALSE(page->currentLayout()->findChild<QWidget*>(QStringLiteral("library-creations-shimmer")));
    ASSERT_TRUE(page->currentLayout()->grid());
    EXPECT_EQ(page->currentLayout()->grid()->tileCount(), 3);
}

// Walks one view through its ways of moving the strip: eased, cut short by hiding, and immediate
// with animations off. Two further views then cover a very long title and an empty list.
TEST(LibraryViews, DetailTitleRowsAndStrip) {
    QList<LibraryCreationEntity> list = creations(40);
    // Without a prompt the title falls back to "Untitled Creation", checked once item 3 becomes
    // current.
    list[3].requestPrompt.reset();
    int deleted = 0;
    LibraryDetailView view(
        list, 12,
        [&](QString) -> QCoro::Task<void> {
            ++deleted;
            co_return;
        },
        [](QString) {});
    view.resize(1000, 700);
    view.show();
    test::settle();
    EXPECT_EQ(view.currentIndex(), 12);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("library-detail-title"))->text(), QStringLiteral("p12"));
    QScrollBar* bar = view.strip()->horizontalScrollBar();
    view.scrollToCurrent();
    // The bar cannot pass its maximum, so the expected place is the smaller of the two. It is kept
    // for the hide check, which returns to item 12.
    const int at12 = std::min(764, bar->maximum());
    ASSERT_TRUE(test::spinUntil([&] { return !view.isStripScrolling() && bar->value() == at12; }));
    // A look of 1 is the full selected border and 0 the plain one; values between them belong to a
    // change under way.
    EXPECT_EQ(view.thumbLook(12), 1);

    // Another thumbnail: the strip eases there and the two borders trade looks, neither jumps.
    view.setCurrent(3);
    // Checked before the event loop runs again, so the animations have started but hardly moved.
    EXPECT_TRUE(view.isStripScrolling());
    // Item 3 belongs at 3 * 72 - 100 = 116, so the bar must still be above 316. It set out from
    // item 12's place, and a jump would fail here.
    EXPECT_GT(bar->value(), stripOffsetFor(3, bar->maximum()) + 200) << "still near where it was";
    EXPECT_LT(view.thumbLook(3), 1);
    EXPECT_GT(view.thumbLook(12), 0);
    // Scroll and borders are separate animations, so both have to be over before the end values
    // are compared.
    ASSERT_TRUE(test::spinUntil([&] { return !view.isStripScrolling() && view.thumbLook(12) == 0; }));
    EXPECT_EQ(bar->value(), stripOffsetFor(3, bar->maximum()));
    EXPECT_EQ(view.thumbLook(3), 1);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("library-detail-title"))->text(),
              QStringLiteral("Untitled Creation"));
    // Hidden mid-way, the strip ends where it was going and nothing keeps running.
    view.setCurrent(12);
    view.hide();
    EXPECT_FALSE(view.isStripScrolling());
    EXPECT_EQ(bar->value(), at12);
    EXPECT_EQ(view.thumbLook(12), 1);
    EXPECT_EQ(view.thumbLook(3), 0);
    view.show();
    // With the desktop's animations off both take their end at once.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    view.setCurrent(30);
    EXPECT_FALSE(view.isStripScrolling());
    EXPECT_EQ(bar->value(), stripOffsetFor(30, bar->maximum()));
    EXPECT_EQ(view.thumbLook(30), 1);
    EXPECT_EQ(view.thumbLook(12), 0);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
    view.setCurrent(3);
    // Index 99 is outside the 40 creations; the call is ignored and the view stays on item 3.
    view.setCurrent(99);
    EXPECT_EQ(view.currentIndex(), 3);

    // A long prompt is cut with an ellipsis; it never pushes the header's buttons out of the view.
    view.setCurrent(5);
    // 600 wide letters without a space: there is nowhere to wrap, and the text is far wider than
    // the 500 px view.
    list[5].requestPrompt = QString(600, u'w');
    LibraryDetailView longTitle(list, 5, {}, {});
    longTitle.resize(500, 600);
    longTitle.show();
    test::settle();
    QWidget* more = nullptr;
    for (auto* w : longTitle.findChildren<QWidget*>())
        if (w->accessibleName() == QLatin1String("More options")) more = w;
    ASSERT_TRUE(more);
    // Maps the button's right edge into the view's coordinates; above 500 it would lie partly
    // outside.
    EXPECT_LE(more->mapTo(&longTitle, QPoint(more->width(), 0)).x(), 500);
    // The cut is made only in what is drawn; the label's text remains the complete prompt.
    EXPECT_EQ(longTitle.findChild<QLabel*>(QStringLiteral("library-detail-title"))->text(),
              *list[5].requestPrompt);

    // A start index of 5 into an empty list becomes 0, and the title falls back to "Library".
    LibraryDetailView empty({}, 5, {}, {});
    EXPECT_EQ(empty.currentIndex(), 0);
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("library-detail-title"))->text(),
              QStringLiteral("Library"));
}

// The three creations cover prompt and picture, picture only, and prompt only. Deleting is offered
// in every case.
TEST(LibraryViews, MoreOptionsSheetListsOnlyWhatTheCreationHas) {
    QList<LibraryCreationEntity> list = creations(3);
    // A loopback address, so an attempt to load the picture stays on this machine.
    list[0].imageUrl = QStringLiteral("http://127.0.0.1:1/a.png");
    list[1].requestPrompt.reset();
    list[1].imageUrl = QStringLiteral("http://127.0.0.1:1/b.png");
    auto* view = new LibraryDetailView(list, 0, {}, {});
    core::ThemeScope root(core::AppThemes::lightTheme(), new ui::AppTheme(view));
    root.resize(1000, 700);
    root.show();
    test::settle();
    const struct {
        int index;
        QStringList rows;
    } cases[] = {{0, {"Copy Prompt", "Share Image", "Delete Image"}},
                 {1, {"Share Image", "Delete Image"}},
                 {2, {"Copy Prompt", "Delete Image"}}};
    for (const auto& c : cases) {
        view->setCurrent(c.index);
        EXPECT_EQ(view->moreOptions(), c.rows) << c.index;
    }

    // The sheet shows those rows; picking one closes it first, then runs the row.
    view->setCurrent(2);
    // Emptied first, so text left from earlier cannot make the final comparison pass.
    QGuiApplication::clipboard()->clear();
    // The task stays open as long as the sheet does, so it is kept here and finished only after a
    // row is clicked.
    auto opening = view->showMoreMenu();
    test::settle();
    auto* sheet = root.findChild<QWidget*>(QStringLiteral("library-more-sheet"));
    ASSERT_TRUE(sheet);
    QStringList shown;
    QWidget* copy = nullptr;
    // The names are gathered in child order and compared as a list, so a wrong order fails as well
    // as a wrong row.
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("library-sheet-row"))) {
        shown << row->accessibleName();
        if (row->accessibleName() == QLatin1String("Copy Prompt")) copy = row;
    }
    EXPECT_EQ(shown, QStringList({"Copy Prompt", "Delete Image"}));
    ASSERT_TRUE(copy);
    QTest::qWait(400);  // the sheet slides in
    shot(&root, QStringLiteral("library-11-more-options"));
    QTest::mouseClick(copy, Qt::LeftButton);
    // Must come after the click: the task ends once the sheet has closed and the chosen row has
    // run, and the clipboard is read after that.
    test::runSync(std::move(opening));
    test::settle();
    EXPECT_FALSE(root.findChild<QWidget*>(QStringLiteral("library-more-sheet")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("p2"));
}

// The switch is flipped at both widths while the page stays open, so hiding and showing again are
// both tested on a live page. The repo's list is empty, which is what brings up the empty state.
TEST(LibraryViews, CreateImageSwitchHidesTemplatesAndTheEmptyAction) {
    auto general = std::make_shared<core::GeneralCubit>();
    // Set before the page is built, so the first drawing already has the switch off.
    general->setGptVisibility(core::GptVisibilityConfig().with(core::GptSwitch::createImage, false));
    auto cubit = std::make_shared<LibraryCubit>(std::make_shared<StillRepo>(), std::make_shared<HeldStream>(),
                                                [] { return QStringLiteral("u1"); });
    test::runSync(cubit->loadInitial());
    LibrarySeams seams;
    seams.makePromptBar = quietBar;
    seams.general = general;
    LibraryPage page(cubit, seams);
    page.show();
    // Searches again on each call, because resizes and state changes replace widgets. It is false
    // both without an empty state and without its button; the later true result shows that the
    // empty state does exist.
    const auto emptyAction = [&] {
        auto* empty = page.currentLayout()->findChild<ui::TovikEmptyWidget*>();
        return empty && empty->actionButton();
    };
    const auto templates = [&] {
        return page.currentLayout()->findChild<QWidget*>(QStringLiteral("library-templates"));
    };
    for (const int width : {599, 1000}) {
        SCOPED_TRACE(width);
        // The previous pass left the switch on, so it is turned off again for this width.
        general->setGptVisibility(core::GptVisibilityConfig().with(core::GptSwitch::createImage, false));
        page.resize(width, 800);
        test::settle();
        EXPECT_FALSE(templates());
        if (width < 600) {
            EXPECT_FALSE(emptyAction());
        }
        if (width < 600) shot(&page, QStringLiteral("library-12-create-image-off"));
        general->setGptVisibility(core::GptVisibilityConfig());
        test::settle();
        EXPECT_TRUE(templates()) << "the switch is followed while the page is open";
        if (width < 600) {
            EXPECT_TRUE(emptyAction());
        }
    }
    // The loop ends at width 1000 with the switch on. The empty action is tested at this width
    // only here, in the view of all creations, first present and then gone.
    page.currentLayout()->setViewMode(LibraryLayout::ViewMode::allCreations);
    test::settle();
    EXPECT_TRUE(emptyAction());
    general->setGptVisibility(core::GptVisibilityConfig().with(core::GptSwitch::createImage, false));
    test::settle();
    EXPECT_FALSE(emptyAction()) << "No Creations Yet without its action";
}

TEST(LibraryViews, HoverLiftsFeaturesAndCaptionsThumbnails) {
    QList<LibraryCreationEntity> list = creations(2);
    list[1].requestPrompt.reset();
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* feature =
        new LibraryFeatureCard(0xe3f4, QStringLiteral("Generate anything"),
                               QStringLiteral("Turn your ideas into stunning images with simple prompts."),
                               QColor(0x01, 0x83, 0xff));
    row->addWidget(feature);
    int opened = 0;
    // Counts its clicks; the second thumbnail gets an empty callback because it is never clicked.
    auto* captioned = new LibraryDesktopThumbnail(list[0], [&] { ++opened; });
    auto* bare = new LibraryDesktopThumbnail(list[1], {});
    row->addWidget(captioned);
    row->addWidget(bare);
    host.resize(700, 260);
    host.show();
    test::settle();
    EXPECT_EQ(feature->lift(), 0);
    EXPECT_FALSE(captioned->captionShown());

    // One event object serves the three widgets, since sendEvent() neither keeps nor deletes it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    for (QWidget* w : std::initializer_list<QWidget*>{feature, captioned, bare})
        QCoreApplication::sendEvent(w, &enter);
    // Comparing doubles exactly works because a finished animation rests on its end value: 2.5 for
    // the feature card and 3 for the thumbnail.
    EXPECT_TRUE(test::spinUntil([&] { return feature->lift() == 2.5 && captioned->lift() == 3; }));
    EXPECT_DOUBLE_EQ(feature->lift(), 2.5);
    EXPECT_DOUBLE_EQ(captioned->lift(), 3);
    EXPECT_TRUE(captioned->captionShown());
    EXPECT_EQ(captioned->caption(), QStringLiteral("p0"));
    EXPECT_TRUE(bare->captionShown());
    EXPECT_EQ(bare->caption(), QString()) << "no prompt: an empty caption";
    shot(&host, QStringLiteral("library-13-hover"));

    QEvent leave(QEvent::Leave);
    for (QWidget* w : std::initializer_list<QWidget*>{feature, captioned})
        QCoreApplication::sendEvent(w, &leave);
    // Waits for both, since the lift and the caption may not finish in the same tick.
    EXPECT_TRUE(test::spinUntil([&] { return feature->lift() == 0 && !captioned->captionShown(); }));
    EXPECT_EQ(feature->lift(), 0);
    EXPECT_FALSE(captioned->captionShown());
    // Clicked after the pointer has left: opening does not need the hover, and one click calls the
    // callback once.
    QTest::mouseClick(captioned, Qt::LeftButton, {}, QPoint(95, 90));
    EXPECT_EQ(opened, 1);
}

TEST(LibraryViews, HeroFeaturesArrangeByWidth) {
    LibraryFeaturesRow row;
    row.show();
    // Each pair of widths straddles a step, 850 against 849 and 500 against 499. Columns times
    // rows is 4 in every case, one place for each card.
    const struct { int width, columns, rows; } cases[] = {{850, 4, 1}, {849, 2, 2}, {500, 2, 2}, {499, 1, 4}};
    for (const auto& c : cases) {
        row.resize(c.width, 600);
        test::settle();
        EXPECT_EQ(row.columns(), c.columns) << c.width;
        // Cards in one row share their top edge, so the number of different tops is the number of
        // rows. At 849 four cards leave two entries.
        QSet<int> tops;
        for (auto* card : row.findChildren<LibraryFeatureCard*>()) tops.insert(card->y());
        EXPECT_EQ(tops.size(), c.rows) << c.width;
        if (c.width == 849) shot(&row, QStringLiteral("library-14-features-two-by-two"));
    }
}

}  // namespace

// First the fade between overview and all creations: started, held midway, finished, cut short by
// hiding, and skipped with animations off. Then, in the compact layout, the scroll position and
// border of a picked template through rebuilds.
TEST(LibraryViews, ViewChangeCrossFadesAndAPickEasesWithoutJumping) {
    auto repo = std::make_shared<StillRepo>();
    repo->list = creations(8);
    auto cubit = std::make_shared<LibraryCubit>(repo, std::make_shared<HeldStream>(),
                                                [] { return QStringLiteral("u1"); });
    test::runSync(cubit->loadInitial());
    LibrarySeams seams;
    seams.makePromptBar = quietBar;
    LibraryPage page(cubit, seams);
    page.resize(1300, 560);
    page.show();
    test::settle();
    LibraryLayout* wide = page.currentLayout();
    ASSERT_EQ(wide->objectName(), QStringLiteral("library-expanded"));
    QScrollBar* vertical = wide->scrollArea()->verticalScrollBar();
    // If the overview could not scroll past 100, setValue() would be clamped and the later check
    // for a return to the top would prove little. The low window of 560 px gives it that room.
    ASSERT_GT(vertical->maximum(), 100);
    vertical->setValue(100);

    // "See all": the new view is there at once, at its top, fading in under the old one.
    wide->setViewMode(LibraryLayout::ViewMode::allCreations);
    ASSERT_TRUE(wide->grid());
    EXPECT_TRUE(wide->isCrossFading());
    // Read before the event loop runs again, so the new view has only just begun to appear.
    EXPECT_LT(wide->incomingOpacity(), 0.5);
    auto* fading = wide->findChild<QWidget*>(QStringLiteral("library-fading-view"));
    ASSERT_TRUE(fading);
    EXPECT_TRUE(fading->isVisible());
    shot(&page, QStringLiteral("library-15-cross-fade-start"));
    // Held midway, so that a slow machine cannot end it before the checks.
    auto* fade = wide->findChild<QVariantAnimation*>(QStringLiteral("library-cross-fade"));
    ASSERT_TRUE(fade);
    // Paused, the animation keeps its value while events are processed; setting the time by hand
    // still updates the opacity.
    fade->pause();
    fade->setCurrentTime(110);
    const double midway = wide->incomingOpacity();
    EXPECT_GT(midway, 0.3);
    EXPECT_LT(midway, 0.9);
    // A new state mid-change redraws the view without restarting or dropping the fade.
    QPointer<ui::TovikMasonryGrid> oldGrid = wide->grid();
    cubit->updatePrompt(QStringLiteral("a lighthouse"));
    test::settle();
    EXPECT_FALSE(oldGrid) << "rebuilt";
    // With the animation paused, the opacity can change only if the rebuild restarted or ended the
    // fade.
    EXPECT_DOUBLE_EQ(wide->incomingOpacity(), midway);
    EXPECT_TRUE(fading->isVisible());
    shot(&page, QStringLiteral("library-16-cross-fade-midway"));
    fade->resume();
    ASSERT_TRUE(test::spinUntil([&] { return !wide->isCrossFading(); }));
    EXPECT_EQ(wide->incomingOpacity(), 1);
    EXPECT_FALSE(fading->isVisible());
    // It stood at 100 in the overview, so the old view's position is not carried over.
    EXPECT_EQ(vertical->value(), 0) << "all creations start at their top";
    // Hidden mid-change, it ends at once.
    wide->setViewMode(LibraryLayout::ViewMode::overview);
    EXPECT_TRUE(wide->isCrossFading());
    // Hidden straight after the change, while the fade has hardly begun; no event loop is needed
    // for it to end.
    page.hide();
    EXPECT_FALSE(wide->isCrossFading());
    EXPECT_EQ(wide->incomingOpacity(), 1);
    // With the desktop's animations off the other view is there at once.
    page.show();
    test::settle();
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    wide->setViewMode(LibraryLayout::ViewMode::allCreations);
    EXPECT_FALSE(wide->isCrossFading());
    // Restored before the compact part, which needs the border animation to run.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);

    // Compact: picking a template keeps the row where it was scrolled; the border eases in
    // 200 ms and a rebuild midway carries on from the look shown.
    page.resize(599, 800);
    page.show();
    test::settle();
    LibraryLayout* compact = page.currentLayout();
    ASSERT_EQ(compact->objectName(), QStringLiteral("library-compact"));
    auto* row = compact->findChild<QScrollArea*>(QStringLiteral("library-templates-scroll"));
    ASSERT_TRUE(row);
    // The same condition as for the vertical bar: position 150 must be reachable, or keeping it
    // would not be tested.
    ASSERT_GT(row->horizontalScrollBar()->maximum(), 150);
    row->horizontalScrollBar()->setValue(150);
    const LibraryTemplateEntity first = builtInTemplates()[3], second = builtInTemplates()[4];
    compact->onTemplateTapped(first);
    test::settle();
    ASSERT_EQ(compact->templateLooks()->selected(), first.templateId);
    // Picking rebuilds the row, so it is found again and the new one must stand at the old offset.
    row = compact->findChild<QScrollArea*>(QStringLiteral("library-templates-scroll"));
    EXPECT_EQ(row->horizontalScrollBar()->value(), 150);
    // Belongs to the layout and not to the row, so this pointer stays good across the rebuilds
    // below.
    SelectionLooks* looks = compact->templateLooks();
    EXPECT_TRUE(looks->isRunning());
    EXPECT_LT(looks->value(first.templateId), 1);
    // Waits for the first visible progress, so that a restart from 0 can be told from carrying on.
    EXPECT_TRUE(test::spinUntil([&] { return looks->value(first.templateId) > 0; }));
    const double partly = looks->value(first.templateId);
    EXPECT_GT(partly, 0);
    QPointer<QScrollArea> oldRow = row;
    cubit->updatePrompt(first.prompt);  // a rebuild of the row
    test::settle();
    EXPECT_FALSE(oldRow);
    // Not less than before the rebuild. Time goes on during settle(), so equality cannot be asked
    // for; a drop would mean the border began again.
    EXPECT_GE(looks->value(first.templateId), partly);
    EXPECT_EQ(compact->findChild<QScrollArea*>(QStringLiteral("library-templates-scroll"))
                  ->horizontalScrollBar()
                  ->value(),
              150);
    ASSERT_TRUE(test::spinUntil([&] { return !looks->isRunning(); }));
    EXPECT_EQ(looks->value(first.templateId), 1);
    compact->onTemplateTapped(second);
    test::settle();
    // The second pick moves the first template's look from 1 to 0 and its own from 0 to 1. Both
    // are read only when nothing runs any more.
    ASSERT_TRUE(test::spinUntil([&] { return !looks->isRunning(); }));
    EXPECT_EQ(looks->value(first.templateId), 0);
    EXPECT_EQ(looks->value(second.templateId), 1);
}

}  // namespace library_views_test
