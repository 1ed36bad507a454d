// The room-redesign page against the loopback stand-in: grid sizes, the studio's two widths, the
// style carousel's wheel, a redesign with progress, result, products and feedback, the inspiration
// viewer, and multi-select deletion with a refusing server. TOVIK_SHOTS_DIR keeps pictures of it.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/assistant_kit/tests/choice_look.h"
#include "features/assistant_kit/tests/photo_stand_in.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_design/data/gpt_design_repo_impl.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "testing/backend/backend.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace design_views_test {

using namespace tovik;
using namespace tovik::gpt_design;

namespace {

TEST(DesignSizes, GridsAndBoxesFollowTheWidth) {
    EXPECT_EQ(historyColumns(1000), 3);
    EXPECT_EQ(historyColumns(792), 2);
    EXPECT_EQ(inspirationColumns(1000), 4);
    EXPECT_EQ(productColumns(500), 2);
    EXPECT_EQ(productColumns(1000), 4);
    EXPECT_EQ(productColumns(400), 2);
    EXPECT_DOUBLE_EQ(redesignBoxHeight(640, 4.0 / 3.0), 360);
    EXPECT_NEAR(redesignBoxHeight(640, 21.0 / 9.0), 274.3, 0.05);
    EXPECT_TRUE(isShopLink("https://shop.example.test/item/1"));
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.c", "https://", ""})
        EXPECT_FALSE(isShopLink(bad)) << bad;
}

struct DesignPage : assistant_kit::StandInFixture {
    std::shared_ptr<GptDesignCubit> cubit;
    std::unique_ptr<GptDesignPage> page;
    QList<QUrl> opened;
    void SetUp() override {
        auto client = assistant_kit::photoStandIn(server);
        ASSERT_TRUE(client);
        auto source = std::make_shared<GptDesignRemoteDataSourceImpl>(
            client, [] { return QStringLiteral("u7"); }, [] { return QStringLiteral("0"); });
        GptDesignCubit::Seams seams;
        seams.assetBase = server.baseUrl().toString() + "/assets/img";
        cubit = std::make_shared<GptDesignCubit>(std::make_shared<GptDesignRepoImpl>(source), seams);
        GptDesignSeams ps;
        ps.openUrl = [this](const QUrl& u) {
            opened.append(u);
            return true;
        };
        page = std::make_unique<GptDesignPage>(cubit, ps);
        cubit->loadInitial();
    }
    void show(int w, int h) {
        page->resize(w, h);
        page->show();
        test::spinUntil([&] { return page->isVisible(); });
        test::settle();
    }
    void shoot(const QString& name, bool settle = true) {
        const QString folder = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        if (settle) test::settle();
        page->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    template <typename T = QWidget>
    T* find(const QString& name) {
        test::settle();
        for (auto* w : page->findChildren<T*>(name))
            if (w->isVisibleTo(page.get())) return w;
        return nullptr;
    }
    QAbstractButton* button(const QString& label) {
        test::settle();
        for (auto* b : page->findChildren<QAbstractButton*>())
            if ((b->accessibleName() == label || b->text() == label) && b->isVisibleTo(page.get())) return b;
        return nullptr;
    }
    QString photo(const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeTestFile(path, backend::mediaPicture(9, 600)));
        return path;
    }
    // Until every picture shown has loaded or failed (for the screenshots).
    void waitPictures() {
        test::spinUntil(
            [&] {
                for (auto* w : page->window()->findChildren<assistant_kit::PictureView*>())
                    if (w->isVisibleTo(w->window()) && !w->property("broken").isValid()) return false;
                return true;
            },
            std::chrono::seconds(3));
    }
};

TEST_F(DesignPage, InspirationCountsFiltersAndOpensTheViewer) {
    show(1100, 900);
    auto* count = find<QLabel>("design-styles-count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "8 Styles Active");  // after its green dot
    EXPECT_EQ(page->findChildren<QWidget*>("design-aesthetic").size(), 8);
    waitPictures();
    shoot("design-01-inspiration");
    button("Exterior")->click();
    EXPECT_EQ(cubit->state().selectedInspirationType, "House");
    // The rebuilt switch slides its thumb from Interior to Exterior, and the house pictures fade in.
    auto shown = [&](const char* name) -> QWidget* {
        for (auto* w : page->findChildren<QWidget*>(name))
            if (w->isVisibleTo(page.get())) return w;
        return nullptr;
    };
    EXPECT_TRUE(test::spinUntil([&] {
        auto* t = shown("design-switch");
        auto* g = shown("design-inspiration-grid");
        return t && t->property("thumb").toDouble() < 1.0 && g && g->graphicsEffect();
    }));
    EXPECT_TRUE(test::spinUntil([&] {
        auto* t = shown("design-switch");
        auto* g = shown("design-inspiration-grid");
        return t && t->property("thumb").toDouble() == 1.0 && g && !g->graphicsEffect();
    }));
    // Another room of the row: its pill glides to the selected look.
    button("Villa")->click();
    auto villa = [&]() -> QAbstractButton* {
        for (auto* b : page->findChildren<QAbstractButton*>("design-room-pill"))
            if (b->isVisibleTo(page.get()) && b->accessibleName() == "Villa") return b;
        return nullptr;
    };
    EXPECT_TRUE(test::spinUntil([&] {
        auto* b = villa();
        return b && b->isChecked() && !b->styleSheet().contains(":checked");
    }));
    button("House")->click();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().selectedInspirationType == "House"; }));
    ASSERT_NE(button("exterior_house_0"), nullptr);
    button("exterior_house_0")->click();
    test::settle();
    QWidget* viewer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (viewer = page->window()->findChild<QWidget*>("design-inspiration-viewer")) != nullptr;
    }));
    waitPictures();
    // The whole window but the route's insets (16 at the sides, 12 above and below).
    EXPECT_EQ(viewer->size(), QSize(1100 - 32, 900 - 24));
    shoot("design-02-viewer");
    ui::popRoute(page->window()->findChild<QWidget*>("design-inspiration-viewer"));
    // The pills of the tab left and the tab opened glide to their new looks, then keep their own style.
    button("Studio")->click();
    auto studioPill = [&]() -> QAbstractButton* {
        for (auto* b : page->findChildren<QAbstractButton*>("design-tab"))
            if (b->isVisibleTo(page.get()) && b->accessibleName() == "Studio") return b;
        return nullptr;
    };
    EXPECT_TRUE(test::spinUntil([&] {
        auto* b = studioPill();
        return b && !b->styleSheet().contains(":checked");
    }));
    EXPECT_TRUE(test::spinUntil([&] {
        auto* b = studioPill();
        return b && b->styleSheet().contains(":checked");
    }));
}

TEST_F(DesignPage, TheStudioIsAColumnBesideAPlaceholderFromNineHundredPixels) {
    cubit->selectTab(GptDesignTab::studio);
    show(963, 900);  // 899 px of content
    auto* editor = find("design-studio-editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maximumWidth(), 580);
    EXPECT_EQ(find("design-studio-column"), nullptr);
    page->resize(964, 900);
    test::settle();
    auto* column = find("design-studio-column");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->width(), 440);
    EXPECT_NE(find("design-empty"), nullptr);
    auto* carousel = find<QScrollArea>("design-style-carousel");
    ASSERT_NE(carousel, nullptr);
    QScrollBar* bar = carousel->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWheelEvent down(QPointF(50, 50), carousel->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(carousel->viewport(), &down);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_TRUE(down.isAccepted());
    QWheelEvent up(QPointF(50, 50), carousel->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 480),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(carousel->viewport(), &up);
    EXPECT_EQ(bar->value(), 0);
    QWheelEvent again(QPointF(50, 50), carousel->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(carousel->viewport(), &again);
    EXPECT_FALSE(again.isAccepted());  // at the start: left to the page
    shoot("design-03-studio");
}

TEST_F(DesignPage, ARedesignWithProgressResultProductsAndFeedback) {
    cubit->selectTab(GptDesignTab::studio);
    show(1200, 960);
    auto* uploader = find("design-uploader");
    ASSERT_NE(uploader, nullptr);
    test::dropFiles(uploader, {photo("living.jpg")});
    ASSERT_TRUE(cubit->state().selectedImageFile);
    cubit->selectTheme("Coastal");
    shoot("design-04-photo-ready");
    QList<double> progress;
    bool placeholder = false;
    bool softFading = false;  // the photo turns soft by a cross-fade
    // The page listens first, so its generating view stands when this listener runs.
    auto sub = cubit->stream().listen([&](const GptDesignState& s) {
        if (s.uploadProgress) progress.append(*s.uploadProgress);
        if (auto* soft = page->findChild<QWidget*>("design-photo-soft");
            s.isGenerating && soft && soft->graphicsEffect())
            softFading = true;
        if (s.isGenerating && !placeholder && page->findChild<QWidget*>("design-generating-placeholder")) {
            placeholder = true;
            shoot("design-05-generating", false);
        }
    });
    button("Generate AI Redesign")->click();
    EXPECT_TRUE(cubit->state().isGenerating);
    ASSERT_TRUE(
        test::spinUntil([&] { return cubit->state().generatedDesign && !cubit->state().isGenerating; }));
    sub.cancel();
    EXPECT_TRUE(placeholder);
    EXPECT_TRUE(softFading);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.first(), 0.0);
    // The holder's state changes before its listeners hear of it: the page shows the result once the
    // event loop has delivered it.
    ASSERT_TRUE(test::spinUntil([&] { return find("design-products") != nullptr; }));
    auto* products = find("design-products");
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(page->findChildren<QWidget*>("design-product").size(), 3);
    // The javascript: link of the third product gets no Shop chip; the first opens through the seam.
    int shops = 0;
    for (auto* w : page->findChildren<QAbstractButton*>("design-shop")) shops += w->isVisibleTo(page.get());
    EXPECT_EQ(shops, 2);
    button("Oak Lounge Chair")->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), "https://shop.example.test/item/1");
    QStringList prices;
    for (auto* l : page->findChildren<QLabel*>("design-price")) prices.append(l->text());
    EXPECT_EQ(prices, (QStringList{"$1299.50", "$12.50", "Sold out"}));
    button("Like this redesign")->click();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().userFeedback == QStringLiteral("like"); }));
    waitPictures();
    shoot("design-06-result");
    button("Dislike & Send Feedback")->click();
    ui::TovikInputField* text = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (text = page->window()->findChild<ui::TovikInputField*>("design-feedback-text")) != nullptr; }));
    text->setText("  The lighting felt too dim ");
    shoot("design-07-feedback");
    button("Submit Feedback")->click();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().userFeedback == QStringLiteral("dislike"); }));
    EXPECT_EQ(server.requestsTo("/addImageFeedback").last().json->value("feedback", std::string()),
              "The lighting felt too dim");
    button("Before")->click();
    test::settle();
    EXPECT_EQ(find<QLabel>("design-result-label")->text(), "ORIGINAL SPACE");
}

TEST_F(DesignPage, SelectAllAndDeleteWithARefusingServer) {
    cubit->selectTab(GptDesignTab::history);
    show(1000, 800);
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().historyList.size() == 2; }));
    ASSERT_NE(button("History (2)"), nullptr);
    waitPictures();
    shoot("design-08-history");
    button("Filter")->click();
    button("Select All")->click();
    ASSERT_NE(button("Deselect All"), nullptr);
    EXPECT_EQ(cubit->state().selectedHistoryIds.size(), 2);
    shoot("design-09-selected");
    (void)cubit->deleteSelectedHistory();  // the confirmation's own path
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isActionLoading; }));
    test::settle();
    EXPECT_EQ(cubit->state().historyList.size(), 2);
    EXPECT_TRUE(cubit->state().isSelectionMode);
    button("seed-keep")->click();  // deselect the one the server keeps
    ASSERT_EQ(cubit->state().selectedHistoryIds, QSet<QString>{"seed-1"});
    button("Delete Selected")->click();
    auto* confirm = button("Delete");
    ASSERT_NE(confirm, nullptr);
    shoot("design-10-confirm");
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().historyList.size() == 1; }));
    EXPECT_FALSE(cubit->state().isSelectionMode);
    ASSERT_NE(button("History (1)"), nullptr);
}

// The tab is rebuilt on every state: a selection's new widgets go on from the look the old ones
// showed, so a rebuild part-way through a change neither restarts nor skips it.
TEST_F(DesignPage, SelectionsGlideOnAcrossRebuildsAndCardsSinkWhilePressed) {
    cubit->selectTab(GptDesignTab::studio);
    show(1200, 900);
    auto look = [&](const char* name, const QString& label) {
        return assistant_kit::choiceLook(page.get(), name, label);
    };
    struct Case {
        const char* name;
        QString from, to;
    };
    // The animations' clock moves only when stepped here: a loaded machine's late turns of the event
    // loop had skipped the glide's middle, or let it end before the rebuild.
    struct SteppedClock : QAnimationDriver {
        qint64 now = 0;
        qint64 elapsed() const override { return now; }
        // The animation timer counts from each start of the clock.
        void start() override {
            now = 0;
            QAnimationDriver::start();
        }
        void step(int ms) {
            now += ms;
            advance();
        }
    };
    // The saved designs' arrival may rebuild the tab after it first shows: its new pills show a
    // turn of the event loop later.
    ASSERT_TRUE(test::spinUntil([&] { return look("design-category", "Interior Design") >= 0; }));
    test::settle();
    SteppedClock clock;
    clock.install();
    for (const Case& c : {Case{"design-category", "Interior Design", "Exterior Design"},
                          Case{"design-style", "Modern", "Tropical"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(look(c.name, c.from), 1.0);
        ASSERT_EQ(look(c.name, c.to), 0.0);
        button(c.to)->click();
        test::settle();
        clock.step(40);  // a quarter or so of the glide
        const double before = look(c.name, c.to);
        ASSERT_GT(before, 0.05);
        ASSERT_LT(before, 0.95);
        cubit->toggleRemoveFurniture(!cubit->state().removeFurniture);  // a new state rebuilds the tab
        const double after = look(c.name, c.to);
        EXPECT_GE(after, before);
        EXPECT_LT(after, 1.0);
        test::settle();
        for (int i = 0; i < 20; ++i) clock.step(16);
        test::settle();
        EXPECT_EQ(look(c.name, c.to), 1.0);
        EXPECT_EQ(look(c.name, c.from), 0.0);
    }
    clock.uninstall();
    // A pressed inspiration card sinks to 96 % and comes back whole, with nothing left drawing it.
    button("Inspiration")->click();
    QAbstractButton* card = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (card = qobject_cast<QAbstractButton*>(find("design-aesthetic"))) != nullptr; }));
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(
        test::spinUntil([&] { return std::abs(card->property("pressScale").toDouble() - 0.96) < 1e-6; }));
    EXPECT_NE(card->graphicsEffect(), nullptr);
    QTest::mouseMove(card, QPoint(card->width() + 40, 30));  // leaving it: no tap
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(card->width() + 40, 30));
    EXPECT_TRUE(test::spinUntil(
        [&] { return card->property("pressScale").toDouble() == 1.0 && !card->graphicsEffect(); }));
    EXPECT_EQ(page->window()->findChild<QWidget*>("design-inspiration-viewer"), nullptr);
}

TEST_F(DesignPage, SavedDesignsShimmerWhileLoadingThenOfferTheStudioWhenNone) {
    // The list comes late and empty: held until the shimmer has been looked at, since a busy
    // machine can take longer to show the page than any fixed delay of the reply.
    server.route("POST", "/getDesignHistory", [](const backend::BackendRequest&) {
        return backend::BackendResponse::streamed(backend::StreamScript()
                                                      .gate(QStringLiteral("history"))
                                                      .raw(R"({"status": "success", "data": []})"),
                                                  "application/json");
    });
    cubit->selectTab(GptDesignTab::history);
    (void)cubit->fetchHistory();
    show(1000, 800);
    QWidget* loading = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (loading = find("design-history-loading")) != nullptr; }));
    EXPECT_EQ(loading->findChildren<shimmer::AppShimmer*>().size(), 6);  // two rows of three
    shoot("design-11-history-loading", false);
    server.openGate(QStringLiteral("history"));
    ASSERT_TRUE(test::spinUntil([&] { return find("design-history-empty") != nullptr; }));
    shoot("design-12-history-empty");
    button("Go to Studio")->click();
    EXPECT_EQ(cubit->state().activeTab, GptDesignTab::studio);
}

TEST_F(DesignPage, CompactWorkflowsTurnByDragAndOpenByTap) {
    show(480, 860);
    // The saved designs in first: their arrival rebuilds the tab.
    ASSERT_TRUE(test::spinUntil(
        [&] { return cubit->state().historyList.size() == 2 && !cubit->state().isHistoryLoading; }));
    test::settle();
    auto* counter = find<QLabel>("design-workflow-counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), "01 / 03");
    auto drag = [&](int fromX, int toX) {
        QWidget* card = nullptr;
        for (auto* w : page->findChildren<QWidget*>("design-workflow"))
            if (w->isVisibleTo(page.get())) card = w;
        ASSERT_NE(card, nullptr);
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(fromX, 120));
        QTest::mouseMove(card, QPoint((fromX + toX) / 2, 120));
        QTest::mouseMove(card, QPoint(toX, 120));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(toX, 120));
    };
    drag(300, 100);
    EXPECT_EQ(counter->text(), "02 / 03");
    // The drag took the release: the card it started on springs back all the same.
    EXPECT_TRUE(test::spinUntil([&] {
        for (auto* w : page->findChildren<QWidget*>("design-workflow"))
            if (w->property("pressScale").toDouble() != 1.0) return false;
        return true;
    }));
    drag(300, 100);
    drag(300, 100);  // no fourth page
    EXPECT_EQ(counter->text(), "03 / 03");
    EXPECT_EQ(cubit->state().activeTab, GptDesignTab::inspiration);  // a drag is not a tap
    EXPECT_TRUE(test::spinUntil([&] {
        QList<int> widths;
        for (auto* d : page->findChildren<QWidget*>("design-workflow-dot"))
            if (d->isVisibleTo(page.get())) widths.append(d->width());
        return widths == QList<int>{6, 6, 18};
    }));
    shoot("design-13-compact-workflows");
    drag(200, 200);  // a tap on the garden card
    EXPECT_EQ(cubit->state().activeTab, GptDesignTab::studio);
    EXPECT_EQ(cubit->state().selectedRoomType, "Zen Garden");
}

}  // namespace

}  // namespace design_views_test
