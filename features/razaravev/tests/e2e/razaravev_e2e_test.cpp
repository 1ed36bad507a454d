// The research workspace as a person uses it, in the whole application against the stand-in:
// open "/razaravev", ask (Thinking…, steps running, the answer with a scrolling table and a chart,
// the finished answer with its action row), the Sources and Artefacts tabs, save the CSV (the
// dialog faked to a temporary folder) and open the link artefact (the launcher faked), stop a
// waiting run, like, reopen a chat from the docked panel and from the sliding one, back home and
// out. Pictures of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/research).
#include "core/routes/app_router.h"
#include "core/services/platform_share.h"
#include "core/theme/theme_cubit.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/pages/razaravev_chat_page.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_artefact_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_loaded_answer.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"
#include "features/razaravev/presentation/chat_history/widgets/razaravev_history_panel.h"
#include "features/razaravev/presentation/shell/razaravev_scope.h"
#include "features/razaravev/presentation/shell/razaravev_shell_page.h"
#include "features/razaravev/presentation/subpages/sources/razaravev_sources_page.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/routes/tests/boot_fixture.h"
#include "platform/router/router.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/launch_recorder.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/theme_of.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QValueAxis>
#include <QChart>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace tovik::app {
namespace {

using namespace tovik::razaravev;

// The save dialog answered with a path in a temporary folder.
class RecordingSaveDialog : public core::SaveFileDialog {
  public:
    explicit RecordingSaveDialog(QString folder) : _folder(std::move(folder)) {}
    QCoro::Task<std::optional<QString>> save(QString, QString suggestedName, QString,
                                             QByteArray bytes) override {
        const QString path = _folder + u'/' + suggestedName;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) co_return std::nullopt;
        f.write(bytes);
        saved.append(path);
        co_return path;
    }
    QStringList saved;

  private:
    QString _folder;
};

struct ResearchE2e : BootFixture {
    test::LaunchRecorder launcher{{"http", "https", "mailto", "file", "myapp"}};
    QTemporaryDir saves;
    std::shared_ptr<RecordingSaveDialog> dialog = std::make_shared<RecordingSaveDialog>(saves.path());
    std::function<std::shared_ptr<core::SaveFileDialog>()> keptFactory = razaravevSaveDialogFactory();

    void SetUp() override {
        BootFixture::SetUp();
        razaravevSaveDialogFactory() = [d = dialog] { return d; };
    }
    void TearDown() override {
        razaravevSaveDialogFactory() = keptFactory;
        BootFixture::TearDown();
    }
    void shot(const QString& name) {
        test::settle();
        // A page's body fades in over 240 ms after a chat opens or closes: the picture waits for it.
        ASSERT_TRUE(test::spinUntil([&] { return bodiesSettled(); }, std::chrono::seconds(3)))
            << name.toStdString();
        saveGrab(window.get(), name);
    }
    void saveGrab(QWidget* w, const QString& name) { test::saveShot(w, QStringLiteral("research"), name); }
    bool bodiesSettled() {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->property("bodyKind").isValid() && w->isVisible() && w->graphicsEffect()) return false;
        return true;
    }
    RAzaravevChatPage* page() { return test::firstShown<RAzaravevChatPage>(window.get()); }
    // Booted at `size`, signed in, and on "/razaravev" with its chat page shown.
    void openWorkspace(QSize size) {
        bootShown(size);
        signIn();
        core::AppRouter::router()->push("/razaravev");
        ASSERT_TRUE(test::spinUntil([&] { return page() != nullptr && shell() != nullptr; }));
    }
    std::shared_ptr<RAzaravevThreadCubit> thread() { return page() ? page()->thread() : nullptr; }
    RAzaravevShellPage* shell() { return test::firstShown<RAzaravevShellPage>(window.get()); }
    void ask(const QString& prompt) {
        RAzaravevPromptField* field = page()->promptField();
        field->editor()->setPlainText(prompt);
        test::settle();
        ASSERT_TRUE(field->sendButton()->isEnabled());
        ASSERT_FALSE(field->sendButton()->isStop());
        field->sendButton()->click();
    }
    // Back home from the open chat, then `chatId` chosen in the history panel.
    void reopenFromHistory(const QString& chatId) {
        auto* scope = test::firstShown<RAzaravevScope>(window.get());
        ASSERT_NE(scope, nullptr);
        scope->back();
        ASSERT_TRUE(test::spinUntil([&] { return page() && !page()->thread()->chatId(); }));
        auto* panel = test::firstShown<RAzaravevHistoryPanel>(window.get());
        ASSERT_NE(panel, nullptr);
        panel->choose(chatId);
    }
    // Waits on the shown page's thread (looked up once: a search of the window per spin would
    // slow the very window it waits for).
    bool until(const std::function<bool(const RAzaravevThreadState&)>& rule, int seconds = 20) {
        std::shared_ptr<RAzaravevThreadCubit> t;
        if (!test::spinUntil([&] { return (t = thread()) != nullptr; })) return false;
        return test::spinUntil([&] { return rule(t->state()); }, std::chrono::seconds(seconds));
    }
};

const RAzaravevChatMessage& last(const RAzaravevThreadState& s) {
    return s.messages.last();
}

// The chat page fills its own ground: repainting it leaves the shell beneath unpainted (it had
// filled the same colour first, a second full fill on each repaint), and the pixels are the ones
// the two fills gave.
TEST_F(ResearchE2e, TheChatIsPaintedOverTheShellOnce) {
    ASSERT_NO_FATAL_FAILURE(openWorkspace({1280, 820}));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("00-home-painted-once")));
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } shellPaints;
    shell()->installEventFilter(&shellPaints);
    page()->repaint();
    EXPECT_EQ(shellPaints.paints, 0);
    shell()->removeEventFilter(&shellPaints);
    const QImage once = window->grab().toImage();
    page()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage twice = window->grab().toImage();
    page()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    EXPECT_EQ(once, twice);
}

TEST_F(ResearchE2e, AskReadSaveStopLikeReopenAndLeave) {
    backend.setTimeScale(0.05);
    ASSERT_NO_FATAL_FAILURE(openWorkspace({1280, 820}));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* panel = test::firstShown<RAzaravevHistoryPanel>(window.get());
        return panel && panel->bodyKind() == "list";
    }));
    EXPECT_TRUE(shell()->isWide());
    EXPECT_EQ(page()->bodyKind(), "empty");
    shot("01-home-docked-history");

    // The long run.
    ask("A long research run, please");
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return s.isStreaming; }));
    EXPECT_TRUE(page()->promptField()->sendButton()->isStop());
    EXPECT_TRUE(page()->promptField()->text().isEmpty()) << "sending clears the field";
    shot("02-thinking");
    ASSERT_TRUE(until(
        [](const RAzaravevThreadState& s) { return s.messages.size() == 2 && last(s).steps.size() >= 3; }));
    shot("03-steps-running");
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return last(s).html.size() > 20000; }, 60));
    shot("04-writing");
    ASSERT_TRUE(
        until([](const RAzaravevThreadState& s) { return !s.isStreaming && last(s).isComplete; }, 120))
        << last(thread()->state()).html.size() << " HTML characters so far";
    auto* workspace = test::firstShown<RAzaravevAnswerWorkspace>(window.get());
    ASSERT_NE(workspace, nullptr);
    auto* answer = qobject_cast<RAzaravevLoadedAnswer*>(workspace->answerList()->entryAt(1));
    ASSERT_NE(answer, nullptr);
    test::settle();
    EXPECT_TRUE(answer->actions()->isVisible());
    EXPECT_EQ(answer->sourcesLabel(), "30 sources");
    EXPECT_TRUE(answer->finishedSteps() && answer->finishedSteps()->title() == "Finished 40 steps");
    EXPECT_FALSE(page()->promptField()->sendButton()->isStop());
    shot("05-finished-end");
    workspace->answerList()->verticalScrollBar()->setValue(0);
    shot("06-finished-top");

    // "Open full size" opens the black viewer: the picture covers the body and zooms and pans.
    RAzaravevFullSizeLink* fullSize = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (fullSize = answer->findChild<RAzaravevFullSizeLink*>()) != nullptr; }));
    fullSize->activate();
    RAzaravevFullSizeImagePage* viewer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        viewer = test::firstShown<RAzaravevFullSizeImagePage>(window.get());
        return viewer && !viewer->zoom()->image().isNull();
    }));
    ui::TovikZoomView* zoom = viewer->zoom();
    test::settle();
    EXPECT_TRUE(zoom->imageRect().contains(QRectF(zoom->rect()))) << "covers the body";
    const QPointF centre = QRectF(zoom->rect()).center();
    QWheelEvent wheel(centre, zoom->mapToGlobal(centre), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoom, &wheel);
    EXPECT_GT(zoom->scale(), 1.0);
    const QRectF before = zoom->imageRect();
    QTest::mousePress(zoom, Qt::LeftButton, {}, centre.toPoint());
    QMouseEvent move(QEvent::MouseMove, centre + QPointF(60, 40), zoom->mapToGlobal(centre + QPointF(60, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zoom, &move);
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, (centre + QPointF(60, 40)).toPoint());
    EXPECT_EQ(zoom->imageRect().topLeft(), before.topLeft() + QPointF(60, 40));
    saveGrab(viewer, "07-full-size-image");
    viewer->findChild<QToolButton*>("razaravev-full-size-back")->click();
    ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<RAzaravevFullSizeImagePage>(window.get()); }));
    // A picture that does not load shows the broken-image icon.
    openRAzaravevAnswerLink(page(), QStringLiteral("Open full size"),
                            backend.baseUrl().toString() + QStringLiteral("media/none.png"));
    ASSERT_TRUE(test::spinUntil([&] {
        viewer = test::firstShown<RAzaravevFullSizeImagePage>(window.get());
        return viewer && viewer->findChild<QLabel*>("razaravev-full-size-error");
    }));
    viewer->close();
    ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<RAzaravevFullSizeImagePage>(window.get()); }));

    // Sources and artefacts.
    workspace->selectTab(1);
    EXPECT_EQ(workspace->sourcesPage()->cardCount(), 30);
    shot("07-sources");
    workspace->selectTab(2);
    EXPECT_GE(workspace->artefactsPage()->cardCount(), 3);
    shot("08-artefacts");
    RAzaravevArtefactCard* csv = nullptr;
    RAzaravevArtefactCard* link = nullptr;
    for (auto* card : workspace->artefactsPage()->findChildren<RAzaravevArtefactCard*>()) {
        if (card->artefact().id == "csv-1") csv = card;
        if (card->artefact().id == "link-1") link = card;
    }
    ASSERT_TRUE(csv && link);
    csv->download();
    ASSERT_TRUE(test::spinUntil([&] { return !dialog->saved.isEmpty(); }));
    EXPECT_TRUE(dialog->saved.first().endsWith("/Findings table.bin") ||
                dialog->saved.first().endsWith(".csv"))
        << dialog->saved.first().toStdString();
    EXPECT_GT(QFileInfo(dialog->saved.first()).size(), 0);
    link->download();
    ASSERT_TRUE(test::spinUntil([&] { return !launcher.opened.isEmpty(); }));
    EXPECT_TRUE(launcher.opened.first().scheme().startsWith("http"));
    // A refused download says so in the run's words; the server's own text goes to the log only.
    backend.enqueue("GET", "/computer/artefacts/:id/download",
                    backend::BackendResponse::text(QStringLiteral("<html>Internal trace 0x1f</html>"), 500));
    csv->download();
    ASSERT_TRUE(test::spinUntil([&] { return ui::TovikSnackBar::current(csv) != nullptr; }));
    EXPECT_EQ(ui::TovikSnackBar::current(csv)->message(), "Could not download this file.");

    // Like.
    workspace->selectTab(0);
    answer->like();
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return s.feedbackByTurn.value(0) == "like"; }));
    test::settle();
    EXPECT_TRUE(answer->likeFilled());
    shot("09-liked");

    // A waiting run, stopped: the partial answer stays and Send is back.
    ask("Please wait for me");
    ASSERT_TRUE(until(
        [](const RAzaravevThreadState& s) { return s.isStreaming && last(s).html.contains("Starting"); }));
    EXPECT_EQ(workspace->currentTab(), 0);
    shot("10-waiting");
    page()->promptField()->sendButton()->click();
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return !s.isStreaming; }));
    EXPECT_TRUE(last(thread()->state()).html.contains("Starting the long task."));
    test::settle();
    EXPECT_FALSE(page()->promptField()->sendButton()->isStop());
    shot("11-stopped");

    // Reopen a stored chat from the docked panel.
    auto* panel = test::firstShown<RAzaravevHistoryPanel>(window.get());
    ASSERT_NE(panel, nullptr);
    const QStringList titles = panel->cardTitles();
    ASSERT_FALSE(titles.isEmpty());
    auto* card = test::firstShown<ui::TovikPanel>(panel, "razaravev-history-card");
    ASSERT_NE(card, nullptr);
    const QString chatId = card->property("chatId").toString();
    card->tap();
    ASSERT_TRUE(test::spinUntil(
        [&] { return page() && page()->thread()->chatId() == chatId && page()->bodyKind() == "answer"; }));
    shot("12-reopened-docked");

    // Narrow: the panel closes at once and slides in over the page.
    window->resize(820, 820);
    ASSERT_TRUE(test::spinUntil([&] { return shell() && !shell()->isWide() && shell()->panelValue() == 0; }));
    shot("13-narrow");
    shell()->open();
    ASSERT_TRUE(test::spinUntil([&] { return shell()->panelValue() == 1; }));
    shot("14-narrow-history");
    auto* second = test::firstShown<RAzaravevHistoryPanel>(window.get());
    ASSERT_NE(second, nullptr);
    QList<ui::TovikPanel*> cards = second->findChildren<ui::TovikPanel*>("razaravev-history-card");
    ASSERT_GE(cards.size(), 2);
    const QString otherId = cards.last()->property("chatId").toString();
    cards.last()->tap();
    ASSERT_TRUE(test::spinUntil(
        [&] { return page() && page()->thread()->chatId() == otherId && shell()->panelValue() == 0; }));
    shot("15-reopened-narrow");

    // Back: to the research home, then out to where it was opened from.
    auto* scope = test::firstShown<RAzaravevScope>(window.get());
    ASSERT_NE(scope, nullptr);
    scope->back();
    ASSERT_TRUE(test::spinUntil([&] { return page() && !page()->thread()->chatId(); }));
    shot("16-back-home");
    scope->back();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
}

// A new run is listed in the history as soon as it has its chat, and reopening it shows the
// same answer at once, with the same count of sources as it had live.
TEST_F(ResearchE2e, ANewRunIsListedAtOnceAndReopensAsItWas) {
    backend.setTimeScale(0.02);
    bootShown({1280, 820});
    signIn();
    core::AppRouter::router()->push("/razaravev");
    RAzaravevHistoryPanel* panel = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        panel = test::firstShown<RAzaravevHistoryPanel>(window.get());
        return page() && panel && panel->bodyKind() == "list";
    }));
    ASSERT_FALSE(panel->cardTitles().contains("Medium run"));

    ask("A medium research run");
    ASSERT_TRUE(
        until([](const RAzaravevThreadState& s) { return !s.isStreaming && last(s).isComplete; }, 60));
    EXPECT_TRUE(
        test::spinUntil([&] { return panel->cardTitles().contains("Medium run"); }, std::chrono::seconds(3)))
        << panel->cardTitles().join(", ").toStdString();
    auto* workspace = test::firstShown<RAzaravevAnswerWorkspace>(window.get());
    ASSERT_NE(workspace, nullptr);
    auto* live = qobject_cast<RAzaravevLoadedAnswer*>(workspace->answerList()->entryAt(1));
    ASSERT_NE(live, nullptr);
    const QString liveSources = live->sourcesLabel();
    const QString chatId = thread()->chatId().value_or(QString());
    ASSERT_FALSE(chatId.isEmpty());

    // Home, then the chat again from the list.
    ASSERT_NO_FATAL_FAILURE(reopenFromHistory(chatId));
    EXPECT_TRUE(test::spinUntil(
        [&] { return page() && page()->thread()->chatId() == chatId && page()->bodyKind() == "answer"; },
        std::chrono::seconds(3)));
    workspace = test::firstShown<RAzaravevAnswerWorkspace>(window.get());
    ASSERT_NE(workspace, nullptr);
    RAzaravevLoadedAnswer* reopened = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (int i = 0; i < 4 && !reopened; ++i)
            reopened = qobject_cast<RAzaravevLoadedAnswer*>(workspace->answerList()->entryAt(i));
        return reopened != nullptr;
    }));
    EXPECT_EQ(reopened->sourcesLabel(), liveSources);
    shot("20-reopened-new-run");
}

// Each answer of a thread counts its own run's sources, live and reopened alike (reopened, every
// answer counted the whole thread's: "1 source" became "5 sources").
TEST_F(ResearchE2e, EachAnswerCountsItsOwnSourcesLiveAndReopened) {
    backend.setTimeScale(0.02);
    bootShown({1280, 820});
    signIn();
    core::AppRouter::router()->push("/razaravev");
    ASSERT_TRUE(test::spinUntil([&] {
        auto* panel = test::firstShown<RAzaravevHistoryPanel>(window.get());
        return page() && panel && panel->bodyKind() == "list";
    }));
    ask("A medium research run");
    ASSERT_TRUE(
        until([](const RAzaravevThreadState& s) { return !s.isStreaming && last(s).isComplete; }, 60));
    ask("And one more question");
    ASSERT_TRUE(until(
        [](const RAzaravevThreadState& s) {
            return s.messages.size() == 4 && !s.isStreaming && last(s).isComplete;
        },
        60));
    const auto labels = [&] {
        QStringList out;
        auto* workspace = test::firstShown<RAzaravevAnswerWorkspace>(window.get());
        for (int i = 0; workspace && i < 4; ++i)
            if (auto* a = qobject_cast<RAzaravevLoadedAnswer*>(workspace->answerList()->entryAt(i)))
                out << a->sourcesLabel();
        return out;
    };
    test::settle();
    const QStringList live = labels();
    EXPECT_EQ(live, (QStringList{"4 sources", "1 source"}));
    const QString chatId = thread()->chatId().value_or(QString());
    ASSERT_FALSE(chatId.isEmpty());

    ASSERT_NO_FATAL_FAILURE(reopenFromHistory(chatId));
    ASSERT_TRUE(test::spinUntil(
        [&] { return page() && page()->thread()->chatId() == chatId && labels().size() == 2; },
        std::chrono::seconds(5)));
    test::settle();
    EXPECT_EQ(labels(), live);
}


// The stand-in on a thread of its own, as `./dev run` has it in a process of its own: it sends as
// fast as its script says, whatever the page is doing.
struct ResearchApartE2e : ResearchE2e {
    backend::Backend apart;
    void SetUp() override {
        ResearchE2e::SetUp();
        backend::registerDefaultRoutes(apart);
        ASSERT_NE(apart.startInThread(), 0);
        for (const char* name : {"TOVIK_API_BASE_URL", "TOVIK_IDENTITY_URL", "TOVIK_AGENT_BASE_URL"})
            qputenv(name, apart.baseUrl().toString().toUtf8());
        qputenv("TOVIK_FIREBASE_AUTH_URL", apart.url("/firebase/").toString().toUtf8());
        qputenv("TOVIK_PROBE_PORT", QByteArray::number(apart.port()));
    }
};

// Stop takes at once and keeps what arrived, also when a megabyte of answer came in one go: the
// click waits for no layout of all of it (it waited two seconds behind one), the answer grows no
// more, and what arrived is all shown after.
TEST_F(ResearchApartE2e, StopAfterABurstTakesAtOnceAndKeepsWhatArrived) {
    ASSERT_NO_FATAL_FAILURE(openWorkspace({1280, 820}));
    ask("A burst of research");
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return last(s).html.size() >= 900'000; }, 30));
    auto* workspace = test::firstShown<RAzaravevAnswerWorkspace>(window.get());
    ASSERT_NE(workspace, nullptr);
    RAzaravevAnswerHtml* answer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (answer = workspace->answerList()->findChild<RAzaravevAnswerHtml*>()); }));
    // The click comes through the event queue, behind what the page has queued, as a person's does.
    qsizetype kept = -1, shownAtStop = -1;
    QTimer::singleShot(0, page(), [&] {
        page()->promptField()->sendButton()->click();
        kept = last(thread()->state()).html.size();
        shownAtStop = answer->shownLength();
    });
    ASSERT_TRUE(test::spinUntil([&] { return kept >= 0; }, std::chrono::seconds(30)));
    EXPECT_FALSE(thread()->state().isStreaming);
    EXPECT_LT(shownAtStop, kept) << "the stop waited for the whole answer to be laid out";
    ASSERT_TRUE(test::spinUntil([&] { return !apart.requestsTo("/computer/runs/cancel").isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return answer->shownLength() == kept; }, std::chrono::seconds(30)));
    test::settle();
    EXPECT_EQ(last(thread()->state()).html.size(), kept) << "the answer grew after the stop";
    EXPECT_FALSE(last(thread()->state()).html.contains("Too late."));
    EXPECT_TRUE(last(thread()->state()).isComplete);
    EXPECT_FALSE(page()->promptField()->sendButton()->isStop());
    shot("30-burst-stopped");
}


// An answer's chart reads in the theme a person switches to while it is shown (its card, axis
// labels and grid kept the colours of the theme it was drawn in: dark labels on a light card in
// the dark theme).
TEST_F(ResearchE2e, AChartFollowsAThemeSwitch) {
    backend.setTimeScale(0.05);
    ASSERT_NO_FATAL_FAILURE(openWorkspace({800, 600}));
    ask("A medium research run, please");
    ASSERT_TRUE(until([](const RAzaravevThreadState& s) { return !s.isStreaming && s.messages.size() == 2; }, 60));
    RAzaravevGraphCard* card = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (card = window->findChild<RAzaravevGraphCard*>()) != nullptr; }));
    auto labels = [&] {
        const auto axes = card->chart()->axes(Qt::Vertical);
        return axes.isEmpty() ? QColor() : axes.first()->labelsColor();
    };
    const QColor light = ui::schemeOf(card).onSurface;
    EXPECT_EQ(labels(), light);

    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
    test::settle();
    const auto& dark = ui::schemeOf(card);
    ASSERT_NE(dark.onSurface, light);
    EXPECT_EQ(labels(), dark.onSurface);
    EXPECT_EQ(card->chart()->legend()->labelColor(), dark.onSurface);
    EXPECT_TRUE(card->styleSheet().contains(dark.surfaceContainerLow.name(QColor::HexArgb)));
    shot("chart-after-dark-switch");
}

}  // namespace
}  // namespace tovik::app
