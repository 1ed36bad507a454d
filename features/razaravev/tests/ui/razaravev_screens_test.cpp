// The research screens offscreen: the loaded answer's states, connectors and their sheet, the
// sources chip and feedback; artefact cards and the empty pages; the prompt field's send and stop
// rule and the model picker; the workspace's tab on a new run; the shell at 899 and 900 px.
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_artefact_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_loaded_answer.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/shell/razaravev_shell_page.h"
#include "features/razaravev/presentation/subpages/sources/razaravev_sources_page.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/razaravev/tests/razaravev_test_support.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace tovik::razaravev {
namespace {

using testsupport::ResearchFixture;

struct ResearchScreens : ResearchFixture {
    std::shared_ptr<RAzaravevThreadCubit> thread;
    void SetUp() override {
        // The base fixture goes first because the thread is built on its run repository.
        ResearchFixture::SetUp();
        // The default options carry no history repository, so these tests work on the runs alone.
        thread = std::make_shared<RAzaravevThreadCubit>(runs, RAzaravevThreadCubit::Options{});
    }
    void TearDown() override {
        (void)thread->close();
        ResearchFixture::TearDown();
    }
};

// A finished step has no detail and a running one says "finding". The label is made from the id,
// so step("b", false) reads "Label b".
RAzaravevAnswerStep step(const QString& id, bool done, qint64 ms = 1500) {
    return RAzaravevAnswerStep{id, "Label " + id, done ? "" : "finding", ms, done};
}

TEST_F(ResearchScreens, LoadedAnswerFollowsItsTurn) {
    const struct {
        const char* name;
        QList<RAzaravevAnswerStep> steps;
        const char* html;
        bool complete;
        // What should be visible for each case, in this order. In the third case the loading steps
        // and the body loader show together: the steps are done, but no text has come yet.
        bool loading, finished, bodyLoader, htmlShown, writing, actions;
    } cases[] = {
        {"thinking", {}, "", false, true, false, false, false, false, false},
        {"steps running", {step("a", true), step("b", false)}, "", false, true, false, false, false, false, false},
        {"steps done, no text", {step("a", true)}, "", false, true, false, true, false, false, false},
        {"writing", {step("a", true)}, "<p>x</p>", false, true, false, false, true, true, false},
        {"finished", {step("a", true), step("b", true), step("c", true)}, "<p>x</p>", true, false, true, false, true,
         false, true},
    };
    for (const auto& c : cases) {
        // A new view for each case, so that nothing shown for one turn can carry over into the
        // next.
        RAzaravevLoadedAnswer view(thread, {});
        RAzaravevChatMessage m;
        m.steps = c.steps;
        m.html = c.html;
        m.isComplete = c.complete;
        // The second argument is the turn's index, the key under which feedback is kept, and the
        // last one is the number of sources.
        view.setTurn(m, 0, {}, 0);
        view.resize(600, 800);
        view.show();
        test::settle();
        EXPECT_EQ(view.loading()->isVisible(), c.loading) << c.name;
        // The finished header may not exist yet, so the pointer is tested before its visibility; a
        // missing header counts as not shown.
        EXPECT_EQ(view.finishedSteps() && view.finishedSteps()->isVisible(), c.finished) << c.name;
        EXPECT_EQ(view.bodyLoader()->isVisible(), c.bodyLoader) << c.name;
        EXPECT_EQ(view.html()->isVisible(), c.htmlShown) << c.name;
        EXPECT_EQ(view.writing()->isVisible(), c.writing) << c.name;
        EXPECT_EQ(view.actions()->isVisible(), c.actions) << c.name;
    }
    // "Thinking…" without steps; the finished header collapsed, opening onto the durations.
    RAzaravevAnswerLoading thinking;
    thinking.setSteps({});
    EXPECT_TRUE(thinking.rowTexts(0).join(u' ').contains(QStringLiteral("Thinking…")));
    // Three ids of different kinds, since the icons checked below differ by step. The second takes
    // 2000 ms, the others the default 1500.
    RAzaravevFinishedSteps three({step("synthesize_1", true), step("conn_x", true, 2000), step("web", true)});
    EXPECT_EQ(three.title(), "Finished 3 steps");
    EXPECT_FALSE(three.expanded());
    three.toggle();
    EXPECT_TRUE(three.expanded());
    const auto rows = three.rows();
    // Durations come in milliseconds and are shown in seconds without an idle decimal: 1500 gives
    // "1.5s" and 2000 gives "2s".
    EXPECT_EQ(rows[0].duration, "1.5s");
    EXPECT_EQ(rows[1].duration, "2s");
    EXPECT_EQ(rows[0].icon, ui::MaterialIcons::edit);
    EXPECT_EQ(rows[1].icon, ui::MaterialIcons::connector);
    EXPECT_EQ(rows[2].icon, ui::MaterialIcons::play);
    EXPECT_EQ(RAzaravevFinishedSteps({step("a", true)}).title(), "Finished 1 step");
    // While a step is still running the title is that step's label and not a count.
    EXPECT_EQ(RAzaravevFinishedSteps({step("a", true), step("b", false)}).title(), "Label b");
}

TEST_F(ResearchScreens, ConnectorsSourcesChipAndFeedback) {
    // The last field tells whether the answer used the connector. Drive starts as used and Mail as
    // unused, so the first check leaves one of the two.
    RAzaravevConnector drive{"d", "Drive", "drive", "Drive", "drive.example", "3 files", "", true};
    RAzaravevConnector mail{"m", "", "mail", "Mail", "", "", "", false};
    EXPECT_EQ(RAzaravevLoadedAnswer::visibleConnectors({drive, mail}).size(), 1) << "only the used ones";
    mail.used = false;
    drive.used = false;
    EXPECT_EQ(RAzaravevLoadedAnswer::visibleConnectors({drive, mail}).size(), 2) << "all when none is used";

    QWidget window;
    window.resize(700, 900);
    // The view gets a parent window because the connectors sheet opened further down is looked up
    // from that window and not from the view.
    auto* view = new RAzaravevLoadedAnswer(thread, {}, &window);
    RAzaravevChatMessage m;
    m.html = "<p>done</p>";
    m.isComplete = true;
    m.connectors = {drive, mail};
    view->setGeometry(0, 0, 700, 900);
    window.show();
    // The chip has no label for zero sources, and the singular for exactly one.
    for (const auto& [count, label] : std::initializer_list<std::pair<int, QString>>{{0, ""}, {1, "1 source"}, {12, "12 sources"}}) {
        view->setTurn(m, 0, {}, count);
        test::settle();
        EXPECT_EQ(view->sourcesLabel(), label) << count;
    }
    // Both tags show because neither connector is marked as used. The second field of Mail is
    // empty, and its tag still reads "Mail".
    EXPECT_EQ(view->connectorTags(), (QStringList{"Drive", "Mail"}));
    // Many tags in a narrow column wrap onto further rows, each one whole inside the answer.
    QList<RAzaravevConnector> many;
    for (int i = 0; i < 8; ++i)
        many.append({QString::number(i), "", "app", QStringLiteral("Connector number %1").arg(i), "", "", "", false});
    RAzaravevChatMessage wide = m;
    wide.connectors = many;
    // The column is narrowed before the turn is set, so the eight long labels cannot share one
    // row.
    view->setGeometry(0, 0, 360, 900);
    view->setTurn(wide, 0, {}, 0);
    test::settle();
    QSet<int> rowsAt;
    for (QWidget* tag : view->findChildren<QWidget*>("razaravev-connector-tag")) {
        if (!tag->isVisible()) continue;
        // Tags may be nested in other widgets, so their position is mapped into the answer's
        // coordinates before it is compared with the answer's width.
        const QRect r(tag->mapTo(view, QPoint(0, 0)), tag->size());
        EXPECT_LE(r.right(), view->width()) << r.x() << "+" << r.width();
        // Tags of one row share a y, so the size of the set is the number of rows. Tags at 40, 40
        // and 72, for instance, would make two.
        rowsAt.insert(r.y());
    }
    EXPECT_GT(rowsAt.size(), 1);
    view->setGeometry(0, 0, 700, 900);
    // Back to the turn with Drive and Mail: the wide one has no connector with the id "m" that is
    // tapped next.
    view->setTurn(m, 0, {}, 12);
    test::settle();
    view->tapConnector("m");
    test::settle();
    auto* sheet = window.findChild<QWidget*>("razaravev-connectors-sheet");
    ASSERT_NE(sheet, nullptr);
    // The sheet lists both connectors, and only the tapped one has the selected look, which makes
    // one card of each object name.
    EXPECT_EQ(sheet->findChildren<ui::TovikPanel*>("razaravev-connector-card-selected").size(), 1);
    EXPECT_EQ(sheet->findChildren<ui::TovikPanel*>("razaravev-connector-card").size(), 1);
    // The sheet is closed through its route before the feedback checks go on with the answer
    // beneath it.
    ui::ModalRoute::of(sheet)->close();
    test::settle();

    view->like();
    // The thumb is filled only after the event loop has run, so the test waits for it before going
    // on.
    ASSERT_TRUE(test::spinUntil([&] { return view->likeFilled(); }));
    view->like();  // a repeat changes nothing
    view->dislike();
    ASSERT_TRUE(test::spinUntil([&] { return view->dislikeFilled(); }));
    EXPECT_FALSE(view->likeFilled());
    // Looked up under 0, the turn index given to setTurn. The later choice replaces the earlier
    // one, so one entry holds the turn's feedback.
    EXPECT_EQ(thread->state().feedbackByTurn.value(0), "dislike");
}

TEST_F(ResearchScreens, ArtefactCardsAndEmptyPages) {
    // The size is in bytes: 12288 is 12 times 1024, which the file row below shows as "12.0 KB".
    RAzaravevArtefact file{"a1", "data.csv", RAzaravevArtefactKind::spreadsheet, "", "text/csv", 12288, "", {}};
    RAzaravevArtefact charted = file;
    // The same file with a one-point chart. Only the graph differs, so it alone decides between a
    // file row and an information card.
    charted.graph = RAzaravevGraph{"g", "T", RAzaravevGraphType::line, {{"", {{"a", 1}}}}};
    RAzaravevArtefact note{"", "Idea", RAzaravevArtefactKind::note, "A short note", "", 0, "", {}};
    EXPECT_TRUE(RAzaravevArtefactCard(file, thread).isFileRow());
    EXPECT_FALSE(RAzaravevArtefactCard(charted, thread).isFileRow()) << "a chart makes an information card";
    RAzaravevArtefactCard noteCard(note, thread);
    EXPECT_FALSE(noteCard.isFileRow());
    EXPECT_EQ(noteCard.findChild<QLabel*>("razaravev-artefact-meta")->text(), "Note") << "no size, no dot";
    RAzaravevArtefactCard row(file, thread);
    EXPECT_EQ(row.findChild<QLabel*>("razaravev-file-subtitle")->text(), "spreadsheet · 12.0 KB");
    EXPECT_EQ(RAzaravevArtefactKindLook::badge(RAzaravevArtefactKind::presentation), "PRE");

    RAzaravevSourcesPage sources;
    EXPECT_NE(sources.findChild<QWidget*>("razaravev-sources-empty"), nullptr);
    EXPECT_EQ(RAzaravevSourcesPage::domainFromUrl("https://news.example/a?b"), "news.example");
    // An address that cannot be parsed has no host to show, so the text comes back unchanged.
    EXPECT_EQ(RAzaravevSourcesPage::domainFromUrl("http://[bad"), "http://[bad");
    // The letter is the first one of the domain in upper case, with a question mark when there is
    // no domain.
    EXPECT_EQ(RAzaravevSourcesPage::fallbackLetter("example.org"), "E");
    EXPECT_EQ(RAzaravevSourcesPage::fallbackLetter(""), "?");
    // The second source has no address and still gets a card, hence the count of two.
    const QList<RAzaravevSource> two{RAzaravevSource{"T", "", "https://a.example/x", "", ""},
                                     RAzaravevSource{"No link", "d", "", "", ""}};
    sources.setSources(two);
    EXPECT_EQ(sources.cardCount(), 2);
    // A stream brings the same sources in a fresh list with each state: the cards stay; a change
    // rebuilds them.
    QWidget* const cards = sources.widget();
    QList<RAzaravevSource> same = two;
    // Copied lists share their data. Detaching gives this one its own copy, so only a comparison
    // by content can find the two equal, as with the fresh list of each state.
    same.detach();
    sources.setSources(same);
    EXPECT_EQ(sources.widget(), cards);
    same[1].title = "Renamed";
    sources.setSources(same);
    EXPECT_NE(sources.widget(), cards);
    EXPECT_EQ(sources.cardCount(), 2);
    RAzaravevArtefactsPage artefacts(thread);
    EXPECT_TRUE(artefacts.showsEmpty());
    artefacts.setArtefacts({file, note});
    EXPECT_EQ(artefacts.cardCount(), 2);
    EXPECT_FALSE(artefacts.showsEmpty());
}

TEST_F(ResearchScreens, SendStopPickerAndTheWorkspaceTab) {
    auto session = std::make_shared<RAzaravevSessionCubit>();
    QStringList sent;
    // The callback refers to the field that is still being constructed in this statement, so it
    // must not run before the constructor has finished.
    RAzaravevPromptField field(thread, session, [&] { sent << field.text(); });
    field.resize(600, 120);
    field.show();
    EXPECT_FALSE(field.sendButton()->isEnabled());
    field.editor()->setPlainText("   ");
    EXPECT_FALSE(field.sendButton()->isEnabled()) << "spaces only";
    field.editor()->setPlainText("hello");
    EXPECT_TRUE(field.sendButton()->isEnabled());
    EXPECT_EQ(field.sendButton()->toolTip(), "Send");

    // The picker: the chosen model's label and the check mark on its row only.
    EXPECT_EQ(field.picker()->triggerLabel(), "Default");
    session->selectModel("gpt-4o");
    // The picker follows the session through the event loop, so the new label is awaited, and the
    // menu items are read only after that.
    ASSERT_TRUE(test::spinUntil([&] { return field.picker()->triggerLabel() == "GPT-4o"; }));
    const auto& items = field.picker()->menu()->options().items;
    int checks = 0;
    for (const auto& item : items) {
        if (item.icon.glyph == ui::MaterialIcons::check) {
            ++checks;
            // Together with the count below this proves that there is exactly one check mark and
            // that it stands on the chosen model.
            EXPECT_EQ(item.value.toString(), "gpt-4o");
        }
    }
    EXPECT_EQ(checks, 1);

    // A run on the stand-in: the button stops it; the workspace comes back to Answer.
    RAzaravevAnswerWorkspace workspace(thread);
    workspace.resize(800, 600);
    workspace.show();
    // Leaving the first tab beforehand gives the new run something to reset; without it the check
    // for tab 0 would pass anyway.
    workspace.selectTab(2);
    // The run starts on the shared thread and not through the field. The field and the workspace
    // both learn of it from the thread's state.
    thread->sendUserMessage("Please wait", "gpt-4o");
    ASSERT_TRUE(test::spinUntil([&] { return thread->state().isStreaming; }));
    test::settle();
    EXPECT_EQ(workspace.currentTab(), 0);
    EXPECT_TRUE(field.sendButton()->isStop());
    field.editor()->clear();
    EXPECT_TRUE(field.sendButton()->isEnabled()) << "stop works with an empty field";
    field.sendKey();
    // No send has been made in this test, so one entry in the list would already mean that the key
    // went through.
    EXPECT_TRUE(sent.isEmpty()) << "the send key does nothing while a run streams";
    // In its stop state the same button ends the run, and sent stays out of it. When streaming is
    // over, the button turns back into Send.
    field.sendButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !thread->state().isStreaming; }));
    test::settle();
    EXPECT_FALSE(field.sendButton()->isStop());
    // The list shows the prompt at index 0 and its answer at index 1.
    EXPECT_EQ(workspace.answerList()->kindAt(0), "prompt");
    // Stopped before any HTML arrived: the answer is no rich one, so it shows as plain lines.
    EXPECT_FALSE(thread->state().messages.last().hasRichAnswer());
    EXPECT_EQ(workspace.answerList()->kindAt(1), "lines");
}

TEST_F(ResearchScreens, ShellDocksFrom900AndSlidesBelow) {
    auto session = std::make_shared<RAzaravevSessionCubit>();
    QStringList calls;
    RAzaravevShellPage::Hooks hooks;
    hooks.session = session;
    // The path is fixed at the home page. The last Back of this test relies on that to close the
    // feature.
    hooks.nestedPath = [] { return QStringLiteral("/"); };
    hooks.go = [&](const QString& to) { calls << "go " + to; };
    hooks.close = [&] { calls << "close"; };
    RAzaravevShellPage shell(new QWidget, hooks);
    shell.resize(900, 700);
    shell.show();
    test::settle();
    EXPECT_TRUE(shell.isWide());
    EXPECT_EQ(shell.panelValue(), 1) << "opens at once when wide";
    EXPECT_EQ(shell.leadingButton()->toolTip(), "History");
    EXPECT_EQ(shell.actionButton()->toolTip(), "Close RAzaravev");
    shell.actionButton()->click();
    // The list holds every go and close so far, so this also shows that opening the panel and the
    // click caused no navigation.
    EXPECT_EQ(calls, QStringList{"close"});
    // One pixel below the threshold. The buttons change their roles: the history moves from the
    // leading to the action button, and the leading one becomes Back.
    shell.resize(899, 700);
    test::settle();
    EXPECT_FALSE(shell.isWide());
    EXPECT_EQ(shell.panelValue(), 0) << "closes at once when narrow";
    EXPECT_EQ(shell.leadingButton()->toolTip(), "Back");
    EXPECT_EQ(shell.actionButton()->toolTip(), "History");

    // A slow drag past 45 % opens; the back guard then closes the panel instead of leaving.
    shell.dragStart();
    // The panel opens by a drag to the left, hence the minus. Half of 899 is 449.5 px, just past
    // the 45 % mark.
    shell.dragUpdate(-0.5 * 899);
    // With a release speed of 0 the position alone decides where the panel settles.
    shell.dragEnd(0);
    ASSERT_TRUE(test::spinUntil([&] { return !shell.settling(); }));
    EXPECT_EQ(shell.panelValue(), 1);
    calls.clear();
    // With the panel open, Back is spent on closing it and the hooks are not called. The second
    // Back finds it closed and leaves.
    shell.handleBack();
    ASSERT_TRUE(test::spinUntil([&] { return !shell.settling(); }));
    EXPECT_EQ(shell.panelValue(), 0);
    EXPECT_TRUE(calls.isEmpty());
    shell.handleBack();
    EXPECT_EQ(calls, QStringList{"close"}) << "on the empty home Back leaves";
    // The earlier drag was ended by dragEnd, so this movement belongs to none and must leave the
    // panel closed.
    shell.dragUpdate(-300);
    EXPECT_EQ(shell.panelValue(), 0) << "no drag start, no move";
}

}  // namespace
}  // namespace tovik::razaravev
