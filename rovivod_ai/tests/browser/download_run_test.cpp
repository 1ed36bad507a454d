// The stand-in's scripted download run in the agent's chat with its browser pane on Qt WebEngine:
// the agent opens the reports page, downloads the report into the downloads folder, lists its
// downloads and saves the page as PDF; a connector sign-in in the panel; an upload through the
// folder card. With TOVIK_SHOTS_DIR set (under Xvfb, xcb), each stage is saved there as a picture.
#include "rovivod_ai/tests/browser/agent_run_fixture.h"

#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tovik::rovivod_ai::testsupport {

namespace {

// Plays whole agent runs against the chat and its browser pane, then checks what reached the disk,
// the panel state and the page itself. The download folder is a temporary one owned by the
// fixture, so a run's files can be read back during the test and are removed with it. Each test
// takes the selected agent, starts something (a chat message, a sign-in task or a written-out tool
// call) and spins the event loop until a tab title, card or finished run shows up. Checks come
// after those waits, because the work goes on while the loop spins.
struct DownloadRun : AgentBrowserRun {
    QTemporaryDir downloads;

    // Hands out a callable, not a path: the folder is looked up at each call through the captured
    // fixture, so the callable must not be used after the fixture is gone.
    BrowserDownloadsRoot downloadsRoot() override {
        return [this] { return downloads.path(); };
    }
};

}  // namespace

TEST_F(DownloadRun, TheReportIsDownloadedListedAndThePageSavedAsPdf) {
    ASSERT_TRUE(agentSelected());
    const QString agent = loaded()->selectedAgentId;
    send(u"Please fetch the quarterly figures"_s);

    ASSERT_TRUE(activeTabTitled(agent, "Reports and files", 60s));
    shoot(u"download-run-1-page.png"_s);

    // The files and the download list are read only after the run counts as completed; earlier,
    // the PDF of the page might not be written yet.
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 90s));
    EXPECT_FALSE(pendingCard(agent)) << "saving into the downloads folder asks nothing";
    const auto listed = sessions->downloadsForAgent(agent);
    // Asserted, not just expected, because first() on an empty list is not allowed.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().fileName, "q3-report.pdf");
    QFile report(downloads.filePath("q3-report.pdf"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().startsWith("%PDF-1.4"));
    // Part of the saved page's name varies, so it is found by pattern; q3-report.pdf does not
    // match page_* and is not counted.
    QStringList pdfs = QDir(downloads.path()).entryList({"page_*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    // The text inside the PDF is checked only where pdftotext is installed; elsewhere the test
    // settles for the file being there. The "-" argument sends the text to standard output, where
    // readAll picks it up.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start("pdftotext", {downloads.filePath(pdfs.first()), "-"});
        p.waitForFinished(20000);
        EXPECT_TRUE(p.readAll().contains("Quarterly reports"));
    }
    EXPECT_EQ(loaded()->agentConversations.value(agent).last().text,
              "The quarterly report is in your Downloads folder as q3-report.pdf, and the page is saved "
              "beside it as a PDF.");
    shoot(u"download-run-2-done.png"_s);
}

TEST_F(DownloadRun, AConnectorSignInRunsInTheAgentsPanelAndClosesItWhenDone) {
    ASSERT_TRUE(agentSelected());
    const QString agent = loaded()->selectedAgentId;
    // connectorSignIn gets no agent id, so the agent whose panel should open is made the active
    // one first.
    sessions->setActiveAgent(agent);
    // Fails the test if the sign-in falls back to a browser outside the panel. The co_return makes
    // the lambda a coroutine, as its return type requires.
    auto external = [](QString) -> QCoro::Task<QString> {
        ADD_FAILURE() << "the panel runs it";
        co_return QString();
    };
    // The task is held and not awaited here: it ends only after the page's button is clicked,
    // which the test itself does further down.
    auto signIn = connectorSignIn(
        sessions, backend.baseUrl().resolved(QUrl(u"/merge-link/github?uid=u1"_s)).toString(), external);
    ASSERT_TRUE(activeTabTitled(agent, "Link GitHub", 30s, true))
        << sessions->activeAutomationForAgent(agent)->url().toStdString() << " "
        << sessions->activeAutomationForAgent(agent)->title().toStdString();
    EXPECT_TRUE(sessions->sessionStateForAgent(agent).panelOpen);
    EXPECT_TRUE(sessions->sessionStateForAgent(agent).connectorVerification);
    shoot(u"sign-in-1-link-page.png"_s);
    pageText("document.getElementById('continue').click()");
    ASSERT_TRUE(spinUntil([&] { return signIn.isReady(); }, 20s));
    // The task is moved out, so signIn must not be touched after this line.
    EXPECT_EQ(tovik::test::runSync(std::move(signIn)), "myapp://merge?status=success");
    EXPECT_FALSE(sessions->sessionStateForAgent(agent).panelOpen);
    shoot(u"sign-in-2-done.png"_s);
}

// An upload the agent asks for goes through the folder card: "Never" keeps the file from the page,
// allowing it puts the file into the page's file input.
TEST_F(DownloadRun, AnUploadAsksForItsFolderNeverKeepsTheFileFromThePageAndAllowingPutsItIn) {
    ASSERT_TRUE(agentSelected());
    const QString agent = loaded()->selectedAgentId;
    QTemporaryDir folder;
    QFile file(folder.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These eight bytes are what the page later reports as "notes.txt (8 bytes)".
    file.write("buy milk");
    file.close();
    const QString page = backend.baseUrl().resolved(QUrl(u"/browser-site/downloads.html"_s)).toString();
    tovik::test::runSync(sessions->openBrowserPanelForAgent(agent, page), 30s);
    ASSERT_TRUE(activeTabTitled(agent, "Reports and files", 30s, true));
    // Gathers the bodies of the tool-result requests received so far, in order of arrival. It
    // reads the backend afresh at each call, so the list grows as the run goes on.
    const auto toolResults = [&] {
        QStringList bodies;
        for (const auto& r : backend.requests())
            if (r.path.endsWith(QLatin1String("/tool-result")))
                bodies.append(QString::fromStdString(json::dump(*r.json)));
        return bodies;
    };
    // Sent as chat text after "tool call ", which makes the agent ask for exactly this upload with
    // the test's own file path.
    const Json call{{"name", "browser_upload_file"},
                    {"args", {{"path", json::toStdString(file.fileName())}, {"selector", "#doc"}}}};
    // The refusal comes first, while the page's file input is still empty; after an allowed upload
    // "No file chosen" could no longer be checked. The second round also shows that the refusal
    // did not keep a new card from appearing.
    for (const PermissionDecision answer : {PermissionDecision::never, PermissionDecision::allowOnce}) {
        // The count before the call is also the index of the result it will bring: with one result
        // already there, the new one is at(1).
        const qsizetype before = toolResults().size();
        bloc->add(UserMessageSent(u"tool call "_s + QString::fromStdString(json::dump(call))));
        ASSERT_TRUE(spinUntil([&] { return pendingCard(agent).has_value(); }, 30s));
        if (answer == PermissionDecision::never) shoot(u"upload-1-card.png"_s);
        bloc->add(PermissionDecisionSubmitted(pendingCard(agent)->id, answer));
        ASSERT_TRUE(spinUntil([&] { return toolResults().size() > before; }, 30s));
        const QString result = toolResults().at(before);
        if (answer == PermissionDecision::never) {
            EXPECT_TRUE(result.contains("The user did not allow uploading these files."))
                << result.toStdString();
            EXPECT_EQ(pageText("document.getElementById('chosen').textContent"), "No file chosen");
        } else {
            // The body is JSON text, so the quotes around the file name stand there as backslash
            // and quote, and the literal has to match both characters.
            EXPECT_TRUE(result.contains("Uploaded \\\"notes.txt\\\"")) << result.toStdString();
            EXPECT_EQ(pageText("document.getElementById('chosen').textContent"),
                      "Chosen: notes.txt (8 bytes)");
        }
        // The run must be over before the next tool call is sent, or the two rounds would overlap.
        ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 30s));
    }
    shoot(u"upload-2-chosen.png"_s);
}

}  // namespace tovik::rovivod_ai::testsupport
