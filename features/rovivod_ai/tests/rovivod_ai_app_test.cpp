// The agent workspace in the whole application against the stand-in: its introduction once, the
// roster and chat, and the settings with the connectors of the page's own catalog. With
// TOVIK_SHOTS_DIR set each stage is saved there for a person to look at.
#include "core/connectivity/internet_connection_service.h"
#include "core/network/api_client.h"
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "features/routes/tests/boot_fixture.h"
#include "features/rovivod_ai/tests/agent_page_probe.h"
#include "features/rovivod_ai/data/plugin_catalog.h"
#include "platform/locator/service_locator.h"
#include "platform/webengine/chromium_flags.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/browser/browser_start_view.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/artifacts_list.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "rovivod_ai/src/widgets/chat/reply_strips.h"
#include "rovivod_ai/src/widgets/chat/user_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/welcome_views.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/dialogs/agent_design_dialog.h"
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"
#include "rovivod_ai/src/widgets/dialogs/rovivod_settings_dialog.h"
#include "rovivod_ai/src/widgets/sidebar/roster_sidebar.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/src/widgets/sidebar/scheduler_panel.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/modal_probe.h"
#include "testing/helpers/text_contrast.h"
#include "testing/helpers/web_engine_tests.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/global_internet_banner_listener.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QHash>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

namespace tovik::app {
namespace {

// What the executable sets before its application object, for the agent's browser in these tests
// (Chromium reads its flags once; as root it needs them to start at all).
const bool kChromiumFlags = (webengine::prepareChromiumFlags(), true);

void appShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    w->grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

using agent_page::cardAnswer;
using agent_page::openTheChat;
using agent_page::trailingOf;
using agent_page::visible;

QString textNamed(const QWidget* row, const QString& name) {
    const auto* t = row->findChild<ui::TovikText*>(name);
    return t && t->isVisible() ? t->text() : QString();
}

// Follows a link page as a person's browser would.
void fetch(const QUrl& url) {
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

// Opens the chat 1280 wide and greets the agent: the view once the stand-in's reply, with its
// sources, artifact and follow-ups, has ended; else none.
rovivod_ai::OperatorWorkspaceView* chatWithAReply(BootFixture& f) {
    f.window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(f);
    if (!view) return nullptr;
    emit view->composer()->sendRequested(QStringLiteral("Hello there"), {});
    const bool ended = test::spinUntil(
        [&] {
            const auto bubbles = view->feed()->bubbles();
            const auto* reply = bubbles.isEmpty()
                                    ? nullptr
                                    : qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last());
            return reply && !view->composer()->isResponding() &&
                   reply->items().contains(rovivod_ai::chat::BubbleItem::followUps);
        },
        std::chrono::seconds(20));
    return ended ? view : nullptr;
}

// The colour a glyph label is drawn in: its most opaque pixel's.
QColor inkOf(const QLabel* glyph) {
    const QImage image = glyph->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > best.alpha()) best = c;
    best.setAlpha(255);
    return best;
}

// A notes file in `dir` for the stand-in's reading run: its path, or empty when it could not be made.
QString notesIn(const QTemporaryDir& dir) {
    QFile file(dir.filePath(QStringLiteral("todo.txt")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) return QString();
    file.write("Buy milk.\n");
    return file.fileName();
}

// Opens the agent chat and asks it to read a notes file made in `dir`: its permission card follows.
// Null when the file or the chat could not be made.
rovivod_ai::OperatorWorkspaceView* askToReadNotesIn(BootFixture& f, const QTemporaryDir& dir) {
    const QString file = notesIn(dir);
    if (file.isEmpty()) return nullptr;
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(f);
    if (view) emit view->composer()->sendRequested(QStringLiteral("Read my notes ") + file, {});
    return view;
}

// Whether what `w` draws is of the theme's own lightness: of its opaque pixels, under a tenth are
// light in the dark theme (dark in the light one).
::testing::AssertionResult drawnInTheThemesLightness(QWidget* w, bool dark) {
    const QImage drawn = w->grab().toImage();
    int opaque = 0, againstTheTheme = 0;
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.alpha() < 250) continue;
            ++opaque;
            if (dark ? c.lightness() > 200 : c.lightness() < 40) ++againstTheTheme;
        }
    if (opaque > 100 && againstTheTheme * 10 < opaque) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << againstTheTheme << " of " << opaque << " opaque pixels against the theme";
}

// The colour of every visible text under `root`, by its text.
QMap<QString, QRgb> textColoursIn(const QWidget* root) {
    QMap<QString, QRgb> out;
    for (const ui::TovikText* t : root->findChildren<ui::TovikText*>())
        if (t->isVisible() && !t->text().isEmpty())
            out.insert(t->text(), t->style().color.value_or(QColor(Qt::transparent)).rgb());
    return out;
}

// Boots signed in with the introduction marked seen or not, against the stand-in's agent service.
void bootIntoTheApp(BootFixture& f, bool introduced) {
    f.afterStorage = [introduced]() -> QCoro::Task<void> {
        core::LocalStore::featureIntros().setValue(Json{{"is_rovivod_introduced", introduced}});
        co_return;
    };
    qputenv("TOVIK_AGENT_BASE_URL", f.backend.baseUrl().toString().toUtf8());
    BootOptions options;
    options.firebaseLimit = std::chrono::milliseconds(100);
    f.boot(options);
    f.window->resize(1400, 900);
    f.window->show();
    f.signIn();
}

}  // namespace

TEST_F(BootFixture, AReplysConnectCardShowsAnAppLinkedBeforeAsConnected) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    // GitHub was linked earlier (its sign-in page finished, the sync recorded it).
    const QString uid = core::UserProvider::currentUser()->uid();
    fetch(backend.url(QStringLiteral("/oauth/callback?slug=github&uid=") + uid));
    rovivod_ai::PluginCatalogRepositoryImpl plugins(locator().get<core::IApiClient>());
    ASSERT_TRUE(test::runSync(plugins.syncConnector(QStringLiteral("github"))).connected);

    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Connect apps for my sprint planning"), {});
    rovivod_ai::chat::AgentConnectRequiredCard* card = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            card = view->feed()->findChild<rovivod_ai::chat::AgentConnectRequiredCard*>();
            return card && card->isVisible() && card->rows().size() == 2 &&
                   !trailingOf(card->rows()[0]).isEmpty() &&
                   trailingOf(card->rows()[0]) != QStringLiteral("loader");
        },
        std::chrono::seconds(20)));
    const rovivod_ai::chat::ConnectRequiredAppRow* github = card->rows()[0];
    EXPECT_EQ(textNamed(github, QStringLiteral("connectAppName")), "GitHub");
    EXPECT_EQ(textNamed(github, QStringLiteral("connectAppDescription")),
              "Repositories, issues and pull requests.");
    EXPECT_EQ(trailingOf(github), "connected");
    EXPECT_EQ(trailingOf(card->rows()[1]), "connect");
    appShot(window.get(), QStringLiteral("01-reply-connect-card-in-the-app"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

TEST_F(BootFixture, AgentWorkspaceIntroducesItselfOnceAndListsTheConnectors) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, false));
    core::AppRouter::router()->go("/rovivod-ai");
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (view = visible<rovivod_ai::OperatorWorkspaceView>(window.get())) != nullptr; },
        std::chrono::seconds(15)));
    ui::TovikFeatureIntroDialog* intro = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (intro = visible<ui::TovikFeatureIntroDialog>(window.get())) != nullptr; },
        std::chrono::seconds(15)));
    EXPECT_TRUE(core::isIntroduced(core::FeatureIntro::rovivod));
    appShot(window.get(), QStringLiteral("00-introduction"));
    ASSERT_TRUE(ui::popRoute(intro));
    ASSERT_TRUE(
        test::spinUntil([&] { return visible<ui::TovikFeatureIntroDialog>(window.get()) == nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return view->shownArea() == QStringLiteral("chat"); },
                                std::chrono::seconds(15)));
    appShot(window.get(), QStringLiteral("00-workspace-in-the-app"));

    // The page's own catalog: the stand-in's connectors in its order, Bitbucket Server last.
    ASSERT_TRUE(view->connectors());
    view->openSettings(true);
    rovivod_ai::RovivodSettingsDialog* settings = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (settings = visible<rovivod_ai::RovivodSettingsDialog>(window.get())) != nullptr; }));
    ASSERT_TRUE(test::spinUntil(
        [&] { return settings->connectors().state().status == rovivod_ai::ConnectorsLoadStatus::success; },
        std::chrono::seconds(15)));
    const auto& list = settings->connectors().state().connectors;
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().id, QStringLiteral("slack"));
    EXPECT_EQ(list.last().id, QStringLiteral("bitbucket_server"));
    appShot(window.get(), QStringLiteral("00-connect-apps-in-the-app"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {

// A reply streaming in: the feed follows it while the person is at the newest end; scrolled up to
// read, what is on screen stays still while the rest arrives below.
TEST_F(BootFixture, AStreamingReplyIsFollowedAtTheBottomAndLeavesTheReaderAboveInPlace) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    backend.setTimeScale(1);  // the stand-in's pauses between the reply's pieces, as they are
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    rovivod_ai::chat::ChatFeed* feed = view->feed();
    QScrollBar* bar = feed->verticalScrollBar();
    emit view->composer()->sendRequested(QStringLiteral("Stream a long reply, please"), {});
    // A piece arrives every 400 ms.
    const auto grows = [&] {
        const int from = bar->maximum();
        return test::spinUntil([&] { return bar->maximum() > from + 100; }, std::chrono::seconds(10));
    };
    ASSERT_TRUE(test::spinUntil([&] { return bar->maximum() > 300; }, std::chrono::seconds(15)));
    ASSERT_TRUE(grows());
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the newest end the view follows the reply";

    bar->setValue(bar->maximum() - 300);
    test::settle();
    // The line at the view's top: the message under it and where it sits in the view.
    QWidget* read = feed->widget()->childAt(feed->width() / 2, bar->value() + 1);
    ASSERT_NE(read, nullptr);
    const int readAt = read->mapTo(feed->viewport(), QPoint(0, 0)).y();
    ASSERT_TRUE(grows());
    ASSERT_TRUE(grows());
    EXPECT_EQ(read->mapTo(feed->viewport(), QPoint(0, 0)).y(), readAt);
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(15)));
    test::settle();
    EXPECT_EQ(read->mapTo(feed->viewport(), QPoint(0, 0)).y(), readAt) << "nor when the reply ends";
    EXPECT_GT(bar->maximum() - bar->value(), 300);
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

TEST_F(BootFixture, AUsersShortMessageStaysOnOneLineInAWideChat) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Summarise the file at notes/todo.txt"), {});
    QTextEdit* bubble = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            bubble = view->feed()->findChild<QTextEdit*>(QStringLiteral("userTextBubble"));
            return bubble && bubble->isVisible();
        },
        std::chrono::seconds(15)));
    test::settle();
    const QFontMetrics metrics(bubble->font());
    // One line of text inside the bubble's padding of 12 above and below.
    EXPECT_LT(bubble->height(), 2 * metrics.lineSpacing() + 24) << bubble->width();
    EXPECT_GE(bubble->width(), metrics.horizontalAdvance(bubble->toPlainText()));
    appShot(window.get(), QStringLiteral("02-user-message-one-line"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A long link or word the user sent wraps inside its bubble at 800 wide, cut nowhere (a label cut
// it at the bubble's edge), and what a person selects and copies of it is the text as typed.
TEST_F(BootFixture, AUsersLongUnbrokenWordWrapsInsideItsBubbleAndCopiesAsTyped) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    const QString sent[] = {QStringLiteral("Open https://example.org/reports/") + QString(110, u'b'),
                            QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
                                           "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")};
    for (const QString& text : sent) {
        SCOPED_TRACE(text.toStdString());
        emit view->composer()->sendRequested(text, {});
        QWidget* bubble = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] {
                const auto bubbles = view->feed()->bubbles();
                for (auto it = bubbles.rbegin(); it != bubbles.rend() && !bubble; ++it)
                    if (auto* user = qobject_cast<rovivod_ai::chat::UserMessageBubble*>(*it);
                        user && user->message().text == text)
                        bubble = user->findChild<QWidget*>(QStringLiteral("userTextBubble"));
                return bubble && bubble->isVisible() && !view->composer()->isResponding();
            },
            std::chrono::seconds(15)));
        test::settle();
        // Whole: inside the feed, and as tall as the lines the text needs at the bubble's width
        // (inside its padding of 16 beside and 12 above and below).
        const QFontMetrics metrics(bubble->font());
        const int inner = bubble->width() - 32;
        const int lines = (metrics.horizontalAdvance(text) + inner - 1) / inner;
        EXPECT_GE(bubble->height() - 24, lines * metrics.lineSpacing()) << "the text is cut";
        EXPECT_LE(bubble->mapTo(view->feed(), QPoint(bubble->width(), 0)).x(), view->feed()->width());

        // Scrolled to the middle of the feed (clear of its header and of the composer over its
        // foot), selected from its first letter to past its last as the mouse does it, and copied
        // with the keys.
        QScrollArea* feed = nullptr;
        for (QWidget* up = bubble->parentWidget(); up && !feed; up = up->parentWidget())
            feed = qobject_cast<QScrollArea*>(up);
        ASSERT_NE(feed, nullptr);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // its run to the reply
        feed->verticalScrollBar()->setValue(bubble->mapTo(feed->widget(), QPoint()).y() -
                                            (feed->viewport()->height() - bubble->height()) / 2);
        test::settle();
        appShot(window.get(), QStringLiteral("02-user-message-long-word"));
        QGuiApplication::clipboard()->clear();
        QWindow* handle = window->windowHandle();
        const QPoint from = bubble->mapTo(window.get(), QPoint(17, 12 + metrics.lineSpacing() / 2));
        const QPoint to = bubble->mapTo(window.get(), QPoint(bubble->width() - 17, bubble->height() - 14));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, (from + to) / 2);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        QTest::keyClick(handle, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

TEST_F(BootFixture, APermissionCardsAnswersStandAtItsRightEdge) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    QTemporaryDir notes;
    rovivod_ai::OperatorWorkspaceView* view = askToReadNotesIn(*this, notes);
    ASSERT_NE(view, nullptr);
    // The card is built anew as the feed lays out: its answer is looked up each time.
    const auto allowOnce = [&] { return cardAnswer(view, QStringLiteral("Allow once")); };
    ASSERT_TRUE(test::spinUntil([&] { return allowOnce() != nullptr; }, std::chrono::seconds(15)));
    // Wide, and at the narrowest the window takes.
    for (const int width : {1400, 800}) {
        window->resize(width, 900);
        test::settle();
        const QPushButton* once = allowOnce();
        ASSERT_NE(once, nullptr) << width;
        EXPECT_NEAR(once->geometry().right(), once->parentWidget()->contentsRect().right(), 1) << width;
        appShot(window.get(), QStringLiteral("03-permission-card-%1").arg(width));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A refused write leaves the reply with its step alone while the run goes on: the reply keeps its
// place and height in the feed (it had none, and the person saw no answer under the question).
TEST_F(BootFixture, ARefusedCardLeavesTheRunningReplyOnScreen) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    backend.setTimeScale(1);  // the pause after the step, as it is
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(
        QStringLiteral("Please copy it slowly to ") + out.filePath(QStringLiteral("copy.txt")), {});
    const auto neverButton = [&] { return cardAnswer(view, QStringLiteral("Never")); };
    ASSERT_TRUE(test::spinUntil([&] { return neverButton() != nullptr; }, std::chrono::seconds(15)));
    QPushButton* never = neverButton();
    QTest::mouseClick(never, Qt::LeftButton, {}, never->rect().center());
    ASSERT_TRUE(
        test::spinUntil([&] { return !view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>(); },
                        std::chrono::seconds(10)));
    test::settle();
    ASSERT_TRUE(view->composer()->isResponding()) << "the reply is still to come";
    auto* reply = qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(view->feed()->bubbles().last());
    ASSERT_NE(reply, nullptr);
    EXPECT_GT(reply->height(), 20);
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("copy.txt"))));
    appShot(window.get(), QStringLiteral("04-refused-card-reply"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A connector's service that hands control back by redirecting to the application's callback
// address: the sign-in in the agent's browser ends with that address (the running application
// never taught Chromium the "myapp" scheme: the redirect never reached the sign-in and it hung).
TEST_F(BootFixture, AConnectorsRedirectToTheCallbackEndsItsSignInInTheAgentsBrowser) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    bool external = false;
    auto signIn = rovivod_ai::connectorSignIn(locator().get<rovivod_ai::BrowserSessionManager>(),
                                              backend.url("/browser-site/link/redirect.html").toString(),
                                              [&external](QString) -> QCoro::Task<QString> {
                                                  external = true;
                                                  co_return QString();
                                              });
    ASSERT_TRUE(test::spinUntil([&] { return signIn.isReady(); }, std::chrono::seconds(20)));
    EXPECT_EQ(test::runSync(std::move(signIn)), "myapp://merge?status=success&connector=42");
    EXPECT_FALSE(external) << "the agent's browser ran it";
    appShot(window.get(), QStringLiteral("05-after-a-connector-sign-in"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The card's folder icons take the agent's accent, as its badge does; a refusal shows a crossed-out
// folder in the error colour.
TEST_F(BootFixture, APermissionCardsFolderIconsTakeTheAgentsAccent) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    QTemporaryDir notes;
    const QString file = notesIn(notes);
    ASSERT_FALSE(file.isEmpty());
    // A service slow to take the result keeps the answered card on screen until the call is over.
    backend.setTimeScale(1);
    backend.route("POST", "/api/agent/runs/:id/tool-result", [this](const backend::BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        backend.openGate(
            QStringLiteral("tool:%1:%2")
                .arg(r.params.value(QStringLiteral("id")), QString::fromStdString(body.value("callId", ""))));
        backend::BackendResponse answer = backend::BackendResponse::json({{"ok", true}});
        answer.delayMs = 1500;
        return answer;
    });
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    const auto card = [&] { return view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>(); };
    const auto glyphOf = [&](const QString& name) {
        return card() ? card()->findChild<QLabel*>(name) : nullptr;
    };
    for (const QString& answer : {QStringLiteral("Allow once"), QStringLiteral("Never")}) {
        emit view->composer()->sendRequested(QStringLiteral("Read my notes ") + file, {});
        ASSERT_TRUE(
            test::spinUntil([&] { return cardAnswer(view, answer) != nullptr; }, std::chrono::seconds(15)));
        test::settle();
        const QColor accent = rovivod_ai::chat::AgentMessageAccent::colorOf(card());
        ASSERT_NE(glyphOf(QStringLiteral("cardBadge")), nullptr);
        ASSERT_NE(glyphOf(QStringLiteral("cardPathIcon")), nullptr);
        EXPECT_EQ(inkOf(glyphOf(QStringLiteral("cardBadge"))).rgb(), accent.rgb());
        EXPECT_EQ(inkOf(glyphOf(QStringLiteral("cardPathIcon"))).rgb(), accent.rgb());
        appShot(window.get(), QStringLiteral("06-card-icons-pending"));
        QPushButton* button = cardAnswer(view, answer);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(test::spinUntil([&] { return card() && card()->isSettled(); }, std::chrono::seconds(10)))
            << answer.toStdString();
        const QColor expected =
            answer == QStringLiteral("Never") ? core::ThemeScope::refOf(card())->scheme.error : accent;
        ASSERT_NE(glyphOf(QStringLiteral("settledBadge")), nullptr);
        EXPECT_EQ(inkOf(glyphOf(QStringLiteral("settledBadge"))).rgb(), expected.rgb())
            << answer.toStdString();
        // The outcome is a pill: nothing is drawn in its very corner.
        auto* pill = card()->findChild<QWidget*>(QStringLiteral("settledPill"));
        ASSERT_NE(pill, nullptr);
        const QImage drawn = pill->grab().toImage();
        EXPECT_LT(drawn.pixelColor(0, 0).alpha(), 40) << answer.toStdString();
        appShot(window.get(), QStringLiteral("06-card-icons-") + answer.toLower().replace(u' ', u'-'));
        ASSERT_TRUE(
            test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(15)));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A tool this application does not have: the service is told it was not found, and the reply shows
// the failed step and why, not a plain "Done.".
TEST_F(BootFixture, AToolTheAppLacksFailsItsStepAndTheServiceHearsWhy) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    const QString page = backend.url(QStringLiteral("/browser-site/")).toString();
    emit view->composer()->sendRequested(
        QStringLiteral(R"(tool call {"name": "browser_navigate", "args": {"url": "%1"}})").arg(page), {});
    const auto reply = [&]() -> rovivod_ai::chat::AgentMessageBubble* {
        const auto bubbles = view->feed()->bubbles();
        return bubbles.isEmpty() ? nullptr
                                 : qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last());
    };
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return !view->composer()->isResponding() && reply() &&
                   reply()->message().state != rovivod_ai::AgentActionState::thinking;
        },
        std::chrono::seconds(20)));
    test::settle();

    const QString notFound = QStringLiteral(R"(Tool "browser_navigate" not found)");
    QList<Json> posted;
    for (const backend::BackendRequest& r : backend.requests())
        if (r.path.endsWith(QStringLiteral("/tool-result")) && r.json) posted << *r.json;
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value("ok", true), false);
    EXPECT_EQ(QString::fromStdString(posted[0].value("error", "")), notFound);

    auto* steps = reply()->findChild<rovivod_ai::chat::AgentToolStepsList*>();
    ASSERT_TRUE(steps && steps->isVisible() && steps->currentChip());
    const rovivod_ai::chat::AgentToolStepChip* chip = steps->currentChip();
    EXPECT_EQ(chip->step().name, QStringLiteral("browser_navigate"));
    EXPECT_EQ(chip->state(), rovivod_ai::chat::ToolStepState::failed);
    EXPECT_EQ(chip->foreground().rgb(), core::ThemeScope::refOf(chip)->scheme.error.rgb());
    EXPECT_TRUE(reply()->message().text.contains(notFound)) << reply()->message().text.toStdString();
    QString shown;
    for (const auto& v : reply()->content()->replyLayout().views) shown += v.preview;
    EXPECT_TRUE(shown.contains(QStringLiteral("browser_navigate"))) << shown.toStdString();
    appShot(window.get(), QStringLiteral("07-unknown-tool-failed-step"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// An archive whose LZMA entry asks its decoder for 2.3 GB (the archive fuzzer's find) is too large:
// the person is told so as of any too-large archive, and nothing is unpacked.
TEST_F(BootFixture, AnArchiveAskingForAHugeDictionaryIsRefusedAsTooLarge) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString archive = files.filePath(QStringLiteral("notes.zip"));
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("TOVIK_SOURCE_DIR") +
                        QStringLiteral("/rovivod_ai/tests/data/crashes/zip-lzma-dictionary-of-2gb.zip"),
                    archive));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(
        QStringLiteral(R"(tool call {"name": "extract_archive", "args": {"path": "%1"}})").arg(archive), {});
    // Its cards (the archive's folder to read, the folder to unpack into) are allowed as they come.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (QPushButton* once = cardAnswer(view, QStringLiteral("Allow once")))
                QTest::mouseClick(once, Qt::LeftButton, {}, once->rect().center());
            const auto requests = backend.requests();
            return std::any_of(requests.begin(), requests.end(),
                               [](const backend::BackendRequest& r) { return r.path.endsWith("/tool-result"); }) &&
                   !view->composer()->isResponding();
        },
        std::chrono::seconds(30)));
    test::settle();

    const QString tooLarge = QStringLiteral("That archive is too large.");
    QList<Json> posted;
    for (const backend::BackendRequest& r : backend.requests())
        if (r.path.endsWith(QStringLiteral("/tool-result")) && r.json) posted << *r.json;
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value("ok", true), false);
    EXPECT_EQ(QString::fromStdString(posted[0].value("error", "")), tooLarge);
    const auto bubbles = view->feed()->bubbles();
    auto* reply = qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last());
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->message().text.contains(tooLarge)) << reply->message().text.toStdString();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"notes.zip"});
    appShot(window.get(), QStringLiteral("08-archive-too-large"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A run through the shop in the agent's browser: every step's label is shown whole where it fits
// (a label given its rounded-down width lost its last letters: "Waiting for the recei...").
TEST_F(BootFixture, AShopRunsStepsShowTheirWholeLabels) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Order the blue teapot for me"), {});
    // Each label as it was last painted, once the layout settled on it.
    QMap<QString, QString> shown;
    const auto watch = [&] {
        for (auto* chip : view->feed()->findChildren<rovivod_ai::chat::AgentToolStepChip*>())
            if (chip->isVisible()) shown[chip->step().displayLabel()] = chip->shownText();
    };
    // The order is placed only once the person allows it.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            watch();
            return cardAnswer(view, QStringLiteral("Allow once")) != nullptr;
        },
        std::chrono::seconds(30)));
    QPushButton* once = cardAnswer(view, QStringLiteral("Allow once"));
    QTest::mouseClick(once, Qt::LeftButton, {}, once->rect().center());
    ASSERT_TRUE(test::spinUntil(
        [&] {
            watch();
            return !view->composer()->isResponding();
        },
        std::chrono::seconds(30)));
    test::settle();
    watch();
    ASSERT_TRUE(shown.contains(QStringLiteral("Waiting for the receipt")))
        << shown.keys().join(u", ").toStdString();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), it.key().toStdString());
    appShot(window.get(), QStringLiteral("08-shop-run-steps"));
    // Its page goes with the session, before the browser's profile does.
    auto sessions = locator().get<rovivod_ai::BrowserSessionManager>();
    test::runSync(sessions->disposeSessionForAgent(sessions->activeAgentId()));
    test::settle();
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {

// The right panel's cards head their titles with an icon in the text colour, in both themes; no
// shown text of the panel is a pictograph (the titles began with emoji, drawn in the emoji font's
// own colours).
TEST_F(BootFixture, TheRightPanelsCardTitlesCarryIconsInTheTextColour) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    ASSERT_NE(chatWithAReply(*this), nullptr);
    rovivod_ai::AgentWorkspaceRightPanel* panel = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        panel = visible<rovivod_ai::AgentWorkspaceRightPanel>(window.get());
        return panel && panel->suggestionsCard()->isVisible();
    }));
    for (const auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        for (const QLabel* l : panel->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            for (const char32_t c : l->text().toUcs4())
                EXPECT_FALSE((c >= 0x2190 && c <= 0x2BFF) || c >= 0x1F000) << l->text().toStdString();
        }
        QList<QWidget*> titles;
        for (QWidget* t : panel->findChildren<QWidget*>(QStringLiteral("rightPanelCardTitle")))
            if (t->isVisible()) titles << t;
        ASSERT_EQ(titles.size(), 2) << name;
        const QColor text = core::ThemeScope::refOf(panel)->scheme.onSurface;
        for (QWidget* t : titles) {
            // The icon's 16 px at the left: most of its ink is the text colour.
            const QImage drawn = t->grab(QRect(0, 0, 16, t->height())).toImage();
            int ink = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (const QColor c = drawn.pixelColor(x, y); c.alpha() > 200 && c.rgb() == text.rgb())
                        ++ink;
            EXPECT_GT(ink, 8) << name;
        }
        appShot(window.get(), QStringLiteral("09-right-panel-%1").arg(QLatin1String(name)));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch with replies on screen: an answer card, its sources and artifacts, and a connect
// card take the new theme's colours (they kept the light ones, the answer white on white in the
// dark theme).
TEST_F(BootFixture, AReplyOnScreenFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = chatWithAReply(*this);
    ASSERT_NE(view, nullptr);
    auto* reply = qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(view->feed()->bubbles().last());
    emit view->composer()->sendRequested(QStringLiteral("Connect apps for my sprint planning"), {});
    rovivod_ai::chat::AgentConnectRequiredCard* connect = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            connect = view->feed()->findChild<rovivod_ai::chat::AgentConnectRequiredCard*>();
            return connect && connect->isVisible() && connect->rows().size() == 2 &&
                   trailingOf(connect->rows()[0]) == QStringLiteral("connect");
        },
        std::chrono::seconds(20)));
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        const bool dark = theme == core::AppThemeType::dark;
        const core::ColorScheme& scheme = core::ThemeScope::refOf(reply)->scheme;
        // The answer card's ground, inside its outline, is the theme's surface.
        QWidget* card = reply->findChild<QWidget*>(QStringLiteral("answerCard"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->grab().toImage().pixelColor(12, card->height() / 2).rgb(), scheme.surface.rgb())
            << (dark ? "dark" : "light");
        EXPECT_TRUE(drawnInTheThemesLightness(reply, dark)) << (dark ? "dark" : "light");
        EXPECT_TRUE(drawnInTheThemesLightness(connect, dark)) << (dark ? "dark" : "light");
        appShot(window.get(), QStringLiteral("10-reply-after-theme-switch-%1").arg(dark ? "dark" : "light"));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the scheduler tab shows: its heading and cards, and the selected schedule's
// details with the side panel beside them, take the new theme's text colours (the heading, the
// schedule's title and its values stayed dark on the dark ground).
TEST_F(BootFixture, TheSchedulerTabFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    view->roster().selectTab(rovivod_ai::RosterPanelTab::scheduler);
    rovivod_ai::SchedulerPanel* panel = view->sidebar()->schedulerPanel();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return panel->isVisible() && panel->listState() == QStringLiteral("list") && view->detailView() &&
                   view->detailView()->isVisible() && view->sidePanel() && view->sidePanel()->isVisible() &&
                   textColoursIn(view->detailView()).contains(QStringLiteral("Morning briefing"));
        },
        std::chrono::seconds(15)));
    ASSERT_TRUE(textColoursIn(panel).contains(QStringLiteral("Schedulers")));
    const QList<QWidget*> parts{panel, view->detailView(), view->sidePanel()};
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        const core::ColorScheme before = core::ThemeScope::refOf(panel)->scheme;
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        const core::ColorScheme& scheme = core::ThemeScope::refOf(panel)->scheme;
        ASSERT_NE(before.onSurface.rgb(), scheme.onSurface.rgb());
        EXPECT_EQ(textColoursIn(panel).value(QStringLiteral("Schedulers")), scheme.onSurface.rgb()) << name;
        EXPECT_EQ(textColoursIn(view->detailView()).value(QStringLiteral("Morning briefing")),
                  scheme.onSurface.rgb())
            << name;
        for (QWidget* part : parts) {
            const QMap<QString, QRgb> shown = textColoursIn(part);
            EXPECT_FALSE(shown.isEmpty()) << name;
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                EXPECT_TRUE(it.value() != before.onSurface.rgb() && it.value() != before.onSurfaceVariant.rgb())
                    << name << ": " << it.key().toStdString() << " kept the earlier theme's colour";
        }
        appShot(window.get(), QStringLiteral("11-scheduler-after-switch-%1").arg(QLatin1String(name)));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

namespace {

// The dialog on top of the window, once it stands; else none.
QWidget* shownDialog(QWidget* window) {
    ui::ModalRoute* top = nullptr;
    for (ui::ModalRoute* r : window->findChildren<ui::ModalRoute*>())
        if (r->isVisible() && !r->isClosing()) top = r;
    return top && top->contentOpacity() >= 1 ? top->content() : nullptr;
}

// The agent's design dialog on screen, or none.
rovivod_ai::AgentDesignDialog* designDialogIn(QWidget* window) {
    return qobject_cast<rovivod_ai::AgentDesignDialog*>(shownDialog(window));
}

// The chat of a booted application, in its active window at `size`; else none.
rovivod_ai::OperatorWorkspaceView* activeChatAt(BootFixture& f, QSize size) {
    f.window->resize(size);
    f.window->activateWindow();
    return openTheChat(f);
}

// The texts shown in `dialog` that can hardly be told from what is behind them (below 2.5:1; dark
// on the dark ground measures about 1.2).
QStringList unreadableTextsAmong(const QList<QWidget*>& widgets) {
    if (widgets.isEmpty()) return {};
    QWidget* window = widgets.first()->window();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = shot.width() / double(window->width());
    QStringList low;
    for (QWidget* w : widgets) {
        const QString text = test::shownText(w).trimmed();
        const QRect r = test::visibleRect(w);
        if (!w->isVisible() || !w->isEnabled() || text.isEmpty() || r.height() < 8 || r.width() < 8) continue;
        QHash<QRgb, int> counts;
        const QRgb ground = test::mostCommonColour(shot, r, scale, &counts);
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, test::pixelContrast(it.key(), ground));
        if (best < 2.5) low.append(text.left(40));
    }
    return low;
}

QStringList unreadableTextsIn(QWidget* dialog) {
    return unreadableTextsAmong(dialog->findChildren<QWidget*>());
}

// Switches the theme to dark and back to light with a dialog open (`dialog` finds it anew each
// time), checking that its `title` takes the new theme's text colour, that no text of it keeps the
// earlier theme's text colours and that every text stands out from its ground; `check` looks at
// the rest.
void switchThemesUnder(BootFixture& f, const QString& shots, const std::function<QWidget*()>& dialog,
                       const QString& title, const std::function<void(QWidget*, const char*)>& check = {}) {
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        const core::ColorScheme before = core::ThemeScope::refOf(f.window.get())->scheme;
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        QWidget* shown = dialog();
        ASSERT_NE(shown, nullptr) << name;
        const core::ColorScheme& scheme = core::ThemeScope::refOf(shown)->scheme;
        ASSERT_NE(before.onSurface.rgb(), scheme.onSurface.rgb());
        const QMap<QString, QRgb> colours = textColoursIn(shown);
        ASSERT_TRUE(colours.contains(title)) << name;
        EXPECT_EQ(colours.value(title), scheme.onSurface.rgb()) << name << ": " << title.toStdString();
        for (auto it = colours.cbegin(); it != colours.cend(); ++it)
            EXPECT_TRUE(it.value() != before.onSurface.rgb() && it.value() != before.onSurfaceVariant.rgb())
                << name << ": " << it.key().toStdString() << " kept the earlier theme's colour";
        EXPECT_EQ(unreadableTextsIn(shown).join(u'|').toStdString(), "") << name;
        if (check) check(shown, name);
        appShot(f.window.get(), QStringLiteral("%1-%2").arg(shots, QLatin1String(name)));
    }
}

// Boots into the agent's scheduler tab 1280 wide: the button of the shown schedule named `name`
// once it shows, else none (the view in `view`).
QAbstractButton* aScheduleButton(BootFixture& f, const char* name, rovivod_ai::OperatorWorkspaceView** view = nullptr) {
    bootIntoTheApp(f, true);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    f.window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* shown = openTheChat(f);
    if (view) *view = shown;
    if (!shown) return nullptr;
    shown->roster().selectTab(rovivod_ai::RosterPanelTab::scheduler);
    QAbstractButton* button = nullptr;
    const bool found = test::spinUntil(
        [&] {
            button = shown->detailView() ? shown->detailView()->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
            return button && button->isVisible();
        },
        std::chrono::seconds(15));
    return found ? button : nullptr;
}

}  // namespace

// A theme switch while a schedule's delete confirmation is open: its title and Cancel take the new
// theme's colours (they stayed dark on the dark ground), and Cancel still closes it.
TEST_F(BootFixture, TheDeleteConfirmationFollowsAThemeSwitch) {
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    QAbstractButton* del = aScheduleButton(*this, "scheduleDelete", &view);
    ASSERT_NE(del, nullptr);
    const int tasks = int(view->roster().state().tasks.size());
    del->click();
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) != nullptr; }));
    const auto cancelIn = [](QWidget* dialog) {
        ui::TovikAppButton* cancel = nullptr;
        for (auto* b : dialog->findChildren<ui::TovikAppButton*>())
            if (b->isVisible() && b->QAbstractButton::text() == QStringLiteral("Cancel")) cancel = b;
        return cancel;
    };
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("17-delete-confirmation"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Delete Morning briefing?"), [&](QWidget* dialog, const char* name) {
            ui::TovikAppButton* cancel = cancelIn(dialog);
            ASSERT_NE(cancel, nullptr) << name;
            EXPECT_EQ(cancel->captionColor().rgb(), core::ThemeScope::refOf(dialog)->scheme.onSurface.rgb()) << name;
        }));
    ui::TovikAppButton* cancel = cancelIn(shownDialog(window.get()));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    test::settle();
    EXPECT_EQ(int(view->roster().state().tasks.size()), tasks);
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the agent's delete confirmation is open: its bin takes the new theme's error
// colour with the ring around it (it kept the colour of the theme the edit dialog asked in).
TEST_F(BootFixture, TheAgentDeleteConfirmationsIconFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    view->openEditDialog();
    const auto design = [&] { return qobject_cast<rovivod_ai::AgentDesignDialog*>(shownDialog(window.get())); };
    ASSERT_TRUE(test::spinUntil([&] { return design() && design()->deleteButton(); }));
    design()->deleteButton()->click();
    const auto icon = [&]() -> QWidget* {
        QWidget* shown = shownDialog(window.get());
        return shown && !design() ? shown->findChild<QWidget*>(QStringLiteral("confirmationIcon")) : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return icon() != nullptr; }));
    // Whether a pixel of the drawn ring and bin is `colour`, give or take the edges' blending.
    const auto drawnIn = [](QWidget* w, QColor colour) {
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <= 6)
                    return true;
            }
        return false;
    };
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        const core::ColorScheme before = core::ThemeScope::refOf(window.get())->scheme;
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        ASSERT_NE(icon(), nullptr) << name;
        const core::ColorScheme& scheme = core::ThemeScope::refOf(icon())->scheme;
        ASSERT_NE(before.error.rgb(), scheme.error.rgb());
        EXPECT_TRUE(drawnIn(icon(), scheme.error)) << name;
        EXPECT_FALSE(drawnIn(icon(), before.error)) << name << ": the bin kept the earlier theme's error colour";
        appShot(window.get(), QStringLiteral("24-agent-delete-confirmation-%1").arg(QLatin1String(name)));
    }
    ui::popRoute(shownDialog(window.get()));
    ASSERT_TRUE(test::spinUntil([&] { return design() != nullptr; }));
    design()->cancelButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A paused schedule's "Pause" does nothing, and looks it: its label and icon stand out from the
// ground far less than those of "Stop" beside it, in both themes (it was drawn as Stop is). Both
// are in the text colour (they were blue in dark).
TEST_F(BootFixture, APausedSchedulesPauseLooksDisabled) {
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    QAbstractButton* pause = aScheduleButton(*this, "schedulePause", &view);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->isEnabled());
    pause->click();
    const auto named = [&](const char* name) {
        auto* b = view->detailView()->findChild<QAbstractButton*>(QLatin1String(name));
        return b && b->isVisible() ? b : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return named("schedulePause") && !named("schedulePause")->isEnabled(); },
                                std::chrono::seconds(10)));
    // The strongest contrast of what a button draws against its own ground.
    const auto inkContrast = [&](QAbstractButton* b) {
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double scale = shot.width() / double(window->width());
        const QRect r(b->mapTo(window.get(), QPoint(0, 0)), b->size());
        QHash<QRgb, int> counts;
        const QRgb ground = test::mostCommonColour(shot, r, scale, &counts);
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, test::pixelContrast(it.key(), ground));
        return best;
    };
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        QAbstractButton* paused = named("schedulePause");
        QAbstractButton* stop = named("scheduleStop");
        ASSERT_TRUE(paused && stop) << name;
        EXPECT_FALSE(paused->isEnabled()) << name;
        EXPECT_TRUE(stop->isEnabled()) << name;
        // Both in the text colour, not the primary (blue in dark).
        const QColor text = core::ThemeScope::refOf(stop)->scheme.onSurface;
        for (QAbstractButton* b : {paused, stop})
            EXPECT_EQ(static_cast<ui::TovikAppButton*>(b)->captionColor().rgb(), text.rgb()) << name;
        const double faded = inkContrast(paused), full = inkContrast(stop);
        EXPECT_LT(faded, 0.6 * full) << name << ": " << faded << " against " << full;
        appShot(window.get(), QStringLiteral("18-paused-schedule-%1").arg(QLatin1String(name)));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// "Always allow" on a folder of a few thousand files indexes it: the chat header shows the count
// beside Pause and Cancel, its number whole 800 wide (the line was cut to "In..."), and the whole
// line 1280 wide; Pause holds the walk and Resume lets it end.
TEST_F(BootFixture, TheIndexingCountStaysReadableBesideItsButtons) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    QTemporaryDir tree;
    for (int folder = 0; folder < 40; ++folder) {
        const QString dir = tree.filePath(QStringLiteral("part%1").arg(folder));
        ASSERT_TRUE(QDir().mkpath(dir));
        for (int i = 0; i < 100; ++i) {
            QFile f(dir + QStringLiteral("/note%1.txt").arg(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("A line to find.\n");
        }
    }
    rovivod_ai::OperatorWorkspaceView* view = askToReadNotesIn(*this, tree);
    ASSERT_NE(view, nullptr);
    const auto always = [&] { return cardAnswer(view, QStringLiteral("Always allow")); };
    ASSERT_TRUE(test::spinUntil([&] { return always() != nullptr; }, std::chrono::seconds(15)));
    QTest::mouseClick(always(), Qt::LeftButton, {}, always()->rect().center());
    rovivod_ai::AgentChatHeader* header = view->header();
    ASSERT_TRUE(test::spinUntil([&] { return header->inputs().isIndexing; }, std::chrono::seconds(15)));
    header->pauseResumeButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return header->inputs().isIndexingPaused; }));
    test::settle();
    ASSERT_TRUE(header->inputs().isIndexing) << "the walk ended before it could be paused";
    const int count = header->inputs().indexingFileCount;
    const QString files = QString::number(count) + QStringLiteral(" files");
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        window->resize(size);
        test::settle();
        const QString shown = header->indexingShown();
        EXPECT_TRUE(shown.endsWith(QString::number(count)) || shown.endsWith(files))
            << size.width() << ": " << shown.toStdString();
        // Whatever is left out is in the tooltip.
        if (shown != header->indexingLabel()->text()) {
            EXPECT_TRUE(header->indexingLabel()->toolTip().contains(header->indexingLabel()->text()));
        }
        EXPECT_TRUE(header->pauseResumeButton()->isVisible() && header->cancelButton()->isVisible());
        appShot(window.get(), QStringLiteral("19-indexing-paused-%1").arg(size.width()));
    }
    EXPECT_EQ(header->indexingShown(), QStringLiteral("Indexing paused \u00B7 ") + files);
    EXPECT_EQ(header->pauseResumeButton()->text(), QStringLiteral("Resume"));
    header->pauseResumeButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !header->inputs().isIndexing; }, std::chrono::seconds(30)));
    EXPECT_FALSE(header->indexingLabel()->isVisible());
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// Stop while a permission card waits: the card goes, the reply ends stopped ("Reply stopped.",
// "Stopped by user") and the composer takes a message again (it kept its stop button while the
// service's stream went on waiting for the tool).
namespace {

// Boots at 800x600 and asks to read notes made in `dir`: the view once the card waits, else none.
rovivod_ai::OperatorWorkspaceView* aCardWaitingAt800(BootFixture& f, const QTemporaryDir& dir) {
    bootIntoTheApp(f, true);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    f.window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = askToReadNotesIn(f, dir);
    const bool waits =
        view && test::spinUntil([&] { return cardAnswer(view, QStringLiteral("Allow once")) != nullptr; },
                                std::chrono::seconds(15));
    return waits ? view : nullptr;
}

}  // namespace

TEST_F(BootFixture, AStopWhileACardWaitsEndsTheReply) {
    QTemporaryDir notes;
    rovivod_ai::OperatorWorkspaceView* view = aCardWaitingAt800(*this, notes);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->composer()->isResponding());
    emit view->composer()->stopRequested();
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(10)));
    test::settle();
    EXPECT_EQ(view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>(), nullptr);
    auto* reply = qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(view->feed()->bubbles().last());
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->message().stopped.value_or(false));
    EXPECT_EQ(reply->message().text, QStringLiteral("Reply stopped."));
    EXPECT_EQ(view->header()->statusLabel(), QStringLiteral("Live Agent"));
    appShot(window.get(), QStringLiteral("20-stopped-at-a-card"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// Leaving the agent page while a card waits answers nothing: the service hears neither a tool
// result nor a stop (the run is left to it, as a quit leaves it), and the page opened again shows
// no card and takes a message.
TEST_F(BootFixture, LeavingThePageWhileACardWaitsAnswersNothing) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    QTemporaryDir notes;
    QPointer<rovivod_ai::OperatorWorkspaceView> view = askToReadNotesIn(*this, notes);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return cardAnswer(view, QStringLiteral("Allow once")) != nullptr; },
                                std::chrono::seconds(15)));
    core::AppRouter::router()->go("/home");
    ASSERT_TRUE(test::spinUntil([&] { return view.isNull(); }, std::chrono::seconds(10)));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    for (const backend::BackendRequest& r : backend.requests())
        EXPECT_FALSE(r.path.endsWith(QStringLiteral("/tool-result")) || r.path.endsWith(QStringLiteral("/stop")))
            << r.path.toStdString();
    view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    test::settle();
    EXPECT_EQ(view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>(), nullptr);
    EXPECT_FALSE(view->composer()->isResponding());
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the agent's introduction shows: its title, line and rows take the new
// theme's colours, and its button still closes it.
TEST_F(BootFixture, TheIntroductionFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, false));
    window->resize(1280, 800);
    core::AppRouter::router()->go("/rovivod-ai");
    const auto intro = [&] { return qobject_cast<ui::TovikFeatureIntroDialog*>(shownDialog(window.get())); };
    ASSERT_TRUE(test::spinUntil([&] { return intro() != nullptr; }, std::chrono::seconds(15)));
    ASSERT_TRUE(test::spinUntil([&] { return intro()->motionValue() >= 1; }));  // its rows revealed
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("22-introduction"), [&] { return intro(); }, QStringLiteral("Meet your Agents"),
        [&](QWidget* shown, const char* name) {
            EXPECT_TRUE(drawnInTheThemesLightness(shown, std::string_view(name) == "dark")) << name;
        }));
    ui::TovikAppButton* go = nullptr;
    for (auto* b : intro()->findChildren<ui::TovikAppButton*>())
        if (b->isVisible()) go = b;
    ASSERT_NE(go, nullptr);
    go->click();
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the create-agent dialog is open: its title and texts take the new theme's
// colours (the title stayed dark on the dark ground) and the name typed, the shape and the colour
// chosen stay.
TEST_F(BootFixture, TheAgentDesignDialogFollowsAThemeSwitchKeepingTheChoice) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    view->openCreateDialog();
    const auto design = [&] { return qobject_cast<rovivod_ai::AgentDesignDialog*>(shownDialog(window.get())); };
    ASSERT_TRUE(test::spinUntil([&] { return design() != nullptr; }));
    const QString shape = rovivod_ai::avatarShapeLabel(rovivod_ai::avatarShapeAt(4));
    design()->findChild<QAbstractButton*>(QStringLiteral("designShape-") +
                                          rovivod_ai::avatarShapeName(rovivod_ai::avatarShapeAt(4)))
        ->click();
    const rovivod_ai::ArgbColor colour = rovivod_ai::AgentAvatarPalette::colors().at(3);
    design()->findChild<QAbstractButton*>(QStringLiteral("designColor-") + rovivod_ai::AgentAvatarPalette::toName(colour))
        ->click();
    QTest::keyClicks(design()->nameField()->editor(), QStringLiteral("Ada's helper"));
    test::settle();
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("18-design-dialog"), [&] { return design(); }, QStringLiteral("Create New Agent"),
        [&](QWidget*, const char* name) {
            EXPECT_EQ(design()->nameField()->text(), QStringLiteral("Ada's helper")) << name;
            EXPECT_EQ(design()->shapeBadge(), shape) << name;
            EXPECT_EQ(design()->selectedSwatch(), colour) << name;
            EXPECT_TRUE(drawnInTheThemesLightness(design(), std::string_view(name) == "dark")) << name;
        }));
    design()->cancelButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the agent's browser stands beside the chat: its address keeps standing out
// from the bar (it kept the earlier theme's ink, dark on the dark bar) in each theme.
TEST_F(BootFixture, TheBrowsersAddressFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Order the blue teapot for me"), {});
    ASSERT_TRUE(test::spinUntil([&] { return cardAnswer(view, QStringLiteral("Allow once")) != nullptr; },
                                std::chrono::seconds(30)));
    QPushButton* once = cardAnswer(view, QStringLiteral("Allow once"));
    QTest::mouseClick(once, Qt::LeftButton, {}, once->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(30)));
    const auto bar = [&] { return visible<rovivod_ai::browser_pane::BrowserNavigationBar>(window.get()); };
    ASSERT_TRUE(test::spinUntil([&] { return bar() && bar()->addressBox()->compactLabel()->isVisible(); }));
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::blueHaze, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark       ? "dark"
                           : theme == core::AppThemeType::blueHaze ? "Blue Haze"
                                                                   : "light";
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        ASSERT_NE(bar(), nullptr) << name;
        EXPECT_TRUE(bar()->addressBox()->compactLabel()->text().contains(QStringLiteral("127.0.0.1"))) << name;
        EXPECT_EQ(unreadableTextsIn(bar()).join(u'|').toStdString(), "") << name;
        appShot(window.get(), QStringLiteral("26-browser-address-") + QString::fromLatin1(name).replace(u' ', u'-'));
    }
    auto sessions = locator().get<rovivod_ai::BrowserSessionManager>();
    test::runSync(sessions->disposeSessionForAgent(sessions->activeAgentId()));
    test::settle();
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the browser's start page stands in for a cloud browser's screenshot that
// could not be read: its box and buttons take the new theme's colours (they kept the light theme's,
// dark on the dark page) and what was typed into the box stays.
TEST_F(BootFixture, TheBrowsersStartPageFollowsAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Show me an unreadable cloud browser"), {});
    const auto start = [&] { return visible<rovivod_ai::browser_pane::BrowserStartView>(window.get()); };
    ASSERT_TRUE(test::spinUntil([&] { return start() != nullptr; }, std::chrono::seconds(15)));
    QTest::keyClicks(start()->searchBox(), QStringLiteral("teapots"));
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::blueHaze, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark       ? "dark"
                           : theme == core::AppThemeType::blueHaze ? "Blue Haze"
                                                                   : "light";
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        ASSERT_NE(start(), nullptr) << name;
        EXPECT_EQ(start()->searchBox()->text(), QStringLiteral("teapots")) << name;
        // The footer lies under the take-control shade, which dims it in every theme.
        EXPECT_EQ(unreadableTextsAmong({start()->searchBox(), start()->searchButton(), start()->luckyButton()})
                      .join(u'|')
                      .toStdString(),
                  "")
            << name;
        appShot(window.get(), QStringLiteral("27-browser-start-page-") + QString::fromLatin1(name).replace(u' ', u'-'));
    }
    emit view->composer()->stopRequested();
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(10)));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the settings are open, on either tab: the sidebar, the headings, "Permitted
// Paths" and the connectors' names take the new theme's colours (the sidebar stayed white, the
// texts dark on dark); the tab and the search typed stay.
TEST_F(BootFixture, TheSettingsDialogFollowsAThemeSwitchOnBothTabs) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    view->openSettings(false);
    const auto settings = [&] { return visible<rovivod_ai::RovivodSettingsDialog>(window.get()); };
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) && settings(); }));
    // The dialog keeps 32 px to the sides and 24 to the top and bottom of the window, as large as
    // 880 x 620, whichever tab it shows and however little the tab lists.
    const auto keepsItsSize = [&](const char* name) {
        QWidget* shown = shownDialog(window.get());
        ASSERT_NE(shown, nullptr) << name;
        const QSize host = ui::ModalRoute::of(shown)->size();
        EXPECT_EQ(shown->size(), QSize(qMin(880, host.width() - 64), qMin(620, host.height() - 48))) << name;
        // Its corners are round: the sidebar and the content do not fill the frame's corners.
        const QImage shot = window->grab().toImage();
        const double scale = shot.width() / double(window->width());
        const auto at = [&](int x, int y) {
            const QPoint p = shown->mapTo(window.get(), QPoint(x, y)) * scale;
            return shot.pixelColor(p).rgb();
        };
        const int w = shown->width(), h = shown->height();
        EXPECT_NE(at(1, h - 2), at(12, h - 12)) << name << ": the bottom-left corner";
        EXPECT_NE(at(w - 2, h - 2), at(w - 12, h - 12)) << name << ": the bottom-right corner";
    };
    test::settle();
    ASSERT_NO_FATAL_FAILURE(keepsItsSize("permissions"));
    const auto onSurface = [](QWidget* shown, const QString& text, const char* name) {
        const QMap<QString, QRgb> colours = textColoursIn(shown);
        ASSERT_TRUE(colours.contains(text)) << name << ": " << text.toStdString();
        EXPECT_EQ(colours.value(text), core::ThemeScope::refOf(shown)->scheme.onSurface.rgb())
            << name << ": " << text.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("19-settings-permissions"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Permissions"), [&](QWidget* shown, const char* name) {
            EXPECT_EQ(settings()->tab(), rovivod_ai::RovivodSettingsTab::permissions) << name;
            onSurface(shown, QStringLiteral("Permitted Paths"), name);
            EXPECT_TRUE(drawnInTheThemesLightness(shown, std::string_view(name) == "dark")) << name;
        }));

    settings()->selectTab(rovivod_ai::RovivodSettingsTab::connectors);
    const auto content = [&] { return settings()->findChild<rovivod_ai::ConnectorsSettingsContent*>(); };
    ASSERT_TRUE(test::spinUntil(
        [&] { return content() && content()->isVisible() && content()->shownKind() == QStringLiteral("list"); },
        std::chrono::seconds(15)));
    QTest::keyClicks(content()->searchField()->editor(), QStringLiteral("sl"));
    const auto shownConnectors = [&] { return settings()->connectors().state().visibleConnectors(); };
    ASSERT_TRUE(test::spinUntil([&] {
        return content()->shownKind() == QStringLiteral("list") && shownConnectors().size() < 4 &&
               !shownConnectors().isEmpty();
    }));
    const QString first = shownConnectors().first().name;
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("20-settings-connectors"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Connect Apps"), [&](QWidget* shown, const char* name) {
            EXPECT_EQ(settings()->tab(), rovivod_ai::RovivodSettingsTab::connectors) << name;
            ASSERT_NE(content(), nullptr) << name;
            EXPECT_EQ(content()->searchField()->text(), QStringLiteral("sl")) << name;
            onSurface(shown, first, name);
            EXPECT_TRUE(drawnInTheThemesLightness(shown, std::string_view(name) == "dark")) << name;
        }));
    ASSERT_NO_FATAL_FAILURE(keepsItsSize("connectors, one found"));
    window->resize(800, 600);
    test::settle();
    ASSERT_NO_FATAL_FAILURE(keepsItsSize("connectors at 800 x 600"));
    appShot(window.get(), QStringLiteral("20-settings-connectors-800"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the Bitbucket Server form is open over the settings, half filled in after a
// refusal: its texts take the new theme's colours (they kept the earlier ones, dark on the dark
// ground) and the address, the token and the refusal stay.
namespace {

rovivod_ai::BitbucketServerConnectDialog* bitbucketServerFormIn(QWidget* window) {
    QWidget* shown = shownDialog(window);
    return shown ? shown->findChild<rovivod_ai::BitbucketServerConnectDialog*>() : nullptr;
}

// Opens the connectors' settings and the Bitbucket Server form from its card.
void openTheBitbucketServerForm(BootFixture& f, rovivod_ai::OperatorWorkspaceView* view) {
    view->openSettings(true);
    const auto settings = [&] { return visible<rovivod_ai::RovivodSettingsDialog>(f.window.get()); };
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(f.window.get()) && settings(); }));
    const auto content = [&] { return settings()->findChild<rovivod_ai::ConnectorsSettingsContent*>(); };
    rovivod_ai::ConnectorCard* card = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (content())
                for (rovivod_ai::ConnectorCard* c : content()->cards())
                    if (c->connector().id == QStringLiteral("bitbucket_server") && c->isVisible()) card = c;
            return card != nullptr;
        },
        std::chrono::seconds(15)));
    card->actionButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return bitbucketServerFormIn(f.window.get()) != nullptr; }));
}

}  // namespace

TEST_F(BootFixture, TheBitbucketServerFormFollowsAThemeSwitchKeepingWhatWasTyped) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(openTheBitbucketServerForm(*this, view));
    const auto settings = [&] { return visible<rovivod_ai::RovivodSettingsDialog>(window.get()); };
    const auto form = [&] { return bitbucketServerFormIn(window.get()); };
    QTest::keyClicks(form()->urlField()->editor(), QStringLiteral("http://code.example.test"));
    QTest::keyClicks(form()->tokenField()->editor(), QStringLiteral("bad-token"));
    test::runSync(form()->submit());
    test::settle();
    const QString refusal = form()->errorText();
    ASSERT_FALSE(refusal.isEmpty());
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("23-bitbucket-server-form"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Bitbucket Server"), [&](QWidget* shown, const char* name) {
            EXPECT_EQ(form()->urlField()->text(), QStringLiteral("http://code.example.test")) << name;
            EXPECT_EQ(form()->tokenField()->text(), QStringLiteral("bad-token")) << name;
            EXPECT_EQ(form()->errorText(), refusal) << name;
            EXPECT_TRUE(form()->warnsInsecure()) << name;
            EXPECT_TRUE(drawnInTheThemesLightness(shown, std::string_view(name) == "dark")) << name;
        }));
    ui::popRoute(form());
    ASSERT_TRUE(test::spinUntil([&] { return settings() && !form(); }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the narrow settings pages stand over a window under 600 wide (short enough
// for the list to scroll): the top page's ground, title, badge and connectors take the new theme's
// colours (they kept the earlier ones), the page stays where it was scrolled to, and the list under
// it was made anew as well.
TEST_F(BootFixture, TheNarrowSettingsPagesFollowAThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    window->setMinimumSize(0, 0);
    window->resize(560, 420);
    test::settle();
    view->openSettings(false);
    const auto page = [&] { return qobject_cast<rovivod_ai::SettingsPage*>(shownDialog(window.get())); };
    ASSERT_TRUE(test::spinUntil([&] { return page() && page()->title() == QStringLiteral("Settings"); }));
    // Each page stands over the whole window: none of the workspace (its tabs, its roster, the
    // connect-apps bar) shows above or below it.
    const auto coversTheWindow = [&] {
        const QRect shown(page()->mapTo(window.get(), QPoint(0, 0)), page()->size());
        return shown.contains(window->centralWidget()->geometry());
    };
    test::settle();
    EXPECT_TRUE(coversTheWindow()) << "Settings";
    page()->findChild<QAbstractButton*>(QStringLiteral("settingsTile:Connectors"))->click();
    const auto content = [&] {
        rovivod_ai::SettingsPage* shown = page();
        return shown && shown->title() == QStringLiteral("Connect Apps")
                   ? shown->findChild<rovivod_ai::ConnectorsSettingsContent*>()
                   : nullptr;
    };
    ASSERT_TRUE(test::spinUntil(
        [&] { return content() && content()->isVisible() && content()->cards().size() > 4; },
        std::chrono::seconds(15)));
    test::settle();
    EXPECT_TRUE(coversTheWindow()) << "Connect Apps";
    QScrollBar* bar = page()->scrollArea()->verticalScrollBar();
    const int place = bar->maximum() / 2;
    ASSERT_GT(place, 20);
    bar->setValue(place);
    const QString last = content()->cards().last()->connector().name;
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("25-narrow-connect-apps"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Connect Apps"), [&](QWidget* shown, const char* name) {
            EXPECT_EQ(page()->scrollArea()->verticalScrollBar()->value(), place) << name;
            ASSERT_NE(content(), nullptr) << name;
            const QMap<QString, QRgb> colours = textColoursIn(shown);
            ASSERT_TRUE(colours.contains(last)) << name;
            EXPECT_EQ(colours.value(last), core::ThemeScope::refOf(shown)->scheme.onSurface.rgb()) << name;
            EXPECT_TRUE(drawnInTheThemesLightness(shown, std::string_view(name) == "dark")) << name;
        }));
    ui::popRoute(page());
    ASSERT_TRUE(test::spinUntil([&] { return page() && page()->title() == QStringLiteral("Settings"); }));
    EXPECT_TRUE(drawnInTheThemesLightness(page(), false));
    EXPECT_EQ(textColoursIn(page()).value(QStringLiteral("Permissions")),
              core::ThemeScope::refOf(page())->scheme.onSurface.rgb());
    ui::popRoute(page());
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while a schedule is being edited: the dialog's title takes the new theme's colour
// and the name typed into it stays.
TEST_F(BootFixture, TheScheduleDialogFollowsAThemeSwitchKeepingWhatWasTyped) {
    QAbstractButton* edit = aScheduleButton(*this, "scheduleEdit");
    ASSERT_NE(edit, nullptr);
    edit->click();
    const auto form = [&] {
        QWidget* shown = shownDialog(window.get());
        return shown ? shown->findChild<rovivod_ai::ScheduleTaskDialog*>() : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return form() != nullptr; }));
    form()->nameField()->setText(QString());
    QTest::keyClicks(form()->nameField()->editor(), QStringLiteral("Evening briefing"));
    ASSERT_NO_FATAL_FAILURE(switchThemesUnder(
        *this, QStringLiteral("21-schedule-dialog"), [&] { return shownDialog(window.get()); },
        QStringLiteral("Schedule a task"), [&](QWidget*, const char* name) {
            EXPECT_EQ(form()->nameField()->text(), QStringLiteral("Evening briefing")) << name;
        }));
    ui::popRoute(shownDialog(window.get()));
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// Enter in the schedule's name goes on to its instructions and leaves the dialog open (it did
// nothing, so a person typing the name and pressing Enter stayed in the field).
TEST_F(BootFixture, EnterInTheScheduleNameGoesOnToItsInstructions) {
    QAbstractButton* edit = aScheduleButton(*this, "scheduleEdit");
    ASSERT_NE(edit, nullptr);
    edit->click();
    const auto form = [&] {
        QWidget* shown = shownDialog(window.get());
        return shown ? shown->findChild<rovivod_ai::ScheduleTaskDialog*>() : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return form() != nullptr; }));
    test::settle();
    form()->nameField()->editor()->setFocus();
    QTest::keyClick(form()->nameField()->editor(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form()->instructionsField()->editor());
    ASSERT_NE(shownDialog(window.get()), nullptr);
    ui::popRoute(shownDialog(window.get()));
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A theme switch while the first-run view shows (no agent yet): its title, line and capability
// cards take the new theme's colours (they kept the light ones: the title dark on the dark ground,
// the cards white).
TEST_F(BootFixture, TheFirstRunViewFollowsAThemeSwitch) {
    backend.route("GET", "/api/agent/agents", [](const backend::BackendRequest&) {
        return backend::BackendResponse::json({{"agents", Json::array()}, {"hasMore", false}});
    });
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    core::AppRouter::router()->go("/rovivod-ai");
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            view = visible<rovivod_ai::OperatorWorkspaceView>(window.get());
            return view && view->shownArea() == QStringLiteral("firstRun");
        },
        std::chrono::seconds(15)));
    for (const auto theme : {core::AppThemeType::dark, core::AppThemeType::light}) {
        const char* name = theme == core::AppThemeType::dark ? "dark" : "light";
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        QWidget* shown = visible<rovivod_ai::chat::AgentFirstRunView>(window.get());
        ASSERT_NE(shown, nullptr) << name;
        const core::ColorScheme& scheme = core::ThemeScope::refOf(shown)->scheme;
        ui::TovikText* title = nullptr;
        for (ui::TovikText* t : shown->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text() == QStringLiteral("Create your first agent")) title = t;
        ASSERT_NE(title, nullptr) << name;
        EXPECT_EQ(title->style().color.value_or(QColor()).rgb(), scheme.onSurface.rgb()) << name;
        EXPECT_TRUE(drawnInTheThemesLightness(shown, theme == core::AppThemeType::dark)) << name;
        appShot(window.get(), QStringLiteral("12-first-run-after-switch-%1").arg(QLatin1String(name)));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A message sent while the device is offline: the engine refuses it and adds nothing, and what the
// person typed stays in the composer for a later send (it was cleared, and lost).
TEST_F(BootFixture, AMessageSentOfflineStaysInTheComposer) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    QTemporaryDir files;
    const QString file = notesIn(files);
    ASSERT_FALSE(file.isEmpty());
    auto service = locator().get<core::InternetConnectionService>();
    backend.stop();
    (void)service->checkConnection();
    ASSERT_TRUE(test::spinUntil([&] { return !service->isConnected(); }));
    const qsizetype shown = view->feed()->bubbles().size();
    rovivod_ai::chat::MessageComposer* composer = view->composer();
    composer->setText(QStringLiteral("Plan my week"));
    composer->addFiles({file});
    ASSERT_EQ(composer->attachments().size(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(composer->field(), &enter);
    const auto loaded = [&] { return std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state()); };
    ASSERT_TRUE(test::spinUntil([&] { return loaded() && loaded()->isOffline; }));
    test::settle();
    EXPECT_EQ(view->feed()->bubbles().size(), shown);
    EXPECT_EQ(composer->text().toStdString(), "Plan my week");
    ASSERT_EQ(composer->attachments().size(), 1);
    EXPECT_EQ(composer->attachments()[0].path, file);
    appShot(window.get(), QStringLiteral("13-offline-send-kept"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

namespace {

// Goes offline the way a person's computer does: the stand-in stops answering the probe. Returns
// the service once it reports offline.
std::shared_ptr<core::InternetConnectionService> goOffline(BootFixture& f) {
    auto service = locator().get<core::InternetConnectionService>();
    f.backend.stop();
    (void)service->checkConnection();
    return test::spinUntil([&] { return !service->isConnected(); }) ? service : nullptr;
}

}  // namespace

// The offline banner over the agent's chat, at the smallest window and a wide one: the agent's name
// in the chat header stays in sight (the banner slid over it and hid it).
TEST_F(BootFixture, TheOfflineBannerLeavesTheAgentsNameInSight) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(goOffline(*this), nullptr);
    auto* listener = visible<ui::GlobalInternetBannerListener>(window.get());
    ASSERT_NE(listener, nullptr);
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        window->resize(size);
        ASSERT_TRUE(test::spinUntil([&] { return listener->shownFraction() >= 1.0; }));
        test::settle();
        QLabel* name = view->header()->nameLabel();
        ASSERT_TRUE(name->isVisible());
        const QRect banner(listener->banner()->mapTo(window.get(), QPoint(0, 0)), listener->banner()->size());
        const QRect shown(name->mapTo(window.get(), QPoint(0, 0)), name->size());
        EXPECT_FALSE(banner.intersects(shown)) << size.width();
        // The header itself is not cut by the window's top either.
        EXPECT_GE(view->header()->mapTo(window.get(), QPoint(0, 0)).y(), 0) << size.width();
        appShot(window.get(), QStringLiteral("14-offline-banner-%1").arg(size.width()));
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The offline notice that a send raises stands clear of the composer: its send button, field and
// attach button stay in sight and in reach (the bar stood over the send button for its 3 seconds).
TEST_F(BootFixture, TheOfflineNoticeLeavesTheComposerInReach) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(goOffline(*this), nullptr);
    rovivod_ai::chat::MessageComposer* composer = view->composer();
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        window->resize(size);
        test::settle();
        composer->setText(QStringLiteral("Plan my week"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(composer->field(), &enter);
        ui::TovikSnackBar* bar = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            bar = ui::TovikSnackBar::current(composer);
            return bar && bar->isVisible();
        }));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // its entry motion
        const QRect shown(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
        const QRect controls = composer->frameRect().toAlignedRect().translated(
            composer->mapTo(window.get(), QPoint(0, 0)));
        EXPECT_FALSE(shown.intersects(controls)) << size.width();
        EXPECT_GE(shown.top(), 0);
        // Still in the chat column's width, not pushed off to a side.
        EXPECT_LT(std::abs(shown.center().x() - window->width() / 2), window->width() / 4) << size.width();
        appShot(window.get(), QStringLiteral("15-offline-notice-%1").arg(size.width()));
        bar->dismiss();
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}


// A send the agent service refuses after earlier replies of this session: the message stays in the
// chat with the failure under it (the service's older replies, listed under ids of their own, were
// taken for the turn: the chat was replaced by the service's page, the message was gone and no
// failure was shown).
TEST_F(BootFixture, ARefusedSendAfterEarlierRepliesKeepsTheMessageAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = chatWithAReply(*this);
    ASSERT_NE(view, nullptr);
    backend.route("POST", "/api/agent/agents/:id/messages", [](const backend::BackendRequest&) {
        return backend::BackendResponse::json({{"message", "The agent service is busy."}}, 503);
    });
    emit view->composer()->sendRequested(QStringLiteral("Are you there?"), {});
    const auto messages = [&] {
        const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
        return s ? s->currentMessages() : QList<rovivod_ai::ChatMessage>();
    };
    const auto failed = [&] {
        const auto list = messages();
        return !view->composer()->isResponding() && list.size() >= 2 &&
               list.last().sender == rovivod_ai::MessageSender::agent &&
               list.last().text == QStringLiteral("The agent could not reply.") &&
               list[list.size() - 2].text == QStringLiteral("Are you there?");
    };
    EXPECT_TRUE(test::spinUntil(failed, std::chrono::seconds(20)));
    test::settle();
    EXPECT_TRUE(failed()) << "the failure stays";
    appShot(window.get(), QStringLiteral("17-refused-send"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A reply's file saved from its artifact row: the file comes from the stand-in (the reply pointed at
// an outside address) and the pill reads "Saved" once the bytes are written.
TEST_F(BootFixture, AReplysArtifactIsSavedFromItsRow) {
    // The system's save dialog answers with a file of the test's folder; the lists take the saver
    // when they are built.
    QTemporaryDir saved;
    const QString target = saved.filePath(QStringLiteral("summary.md"));
    struct SaverInPlace {
        rovivod_ai::chat::ArtifactDownloadCubit::Save system = rovivod_ai::chat::ArtifactDownloadCubit::defaultSave();
        ~SaverInPlace() { rovivod_ai::chat::ArtifactDownloadCubit::defaultSave() = system; }
    } saver;
    rovivod_ai::chat::ArtifactDownloadCubit::defaultSave() =
        [target](QByteArray bytes, QString, QString) -> QCoro::Task<std::optional<QString>> {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) co_return std::nullopt;
        co_return target;
    };
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = chatWithAReply(*this);
    ASSERT_NE(view, nullptr);
    auto* list = view->feed()->bubbles().last()->findChild<rovivod_ai::chat::AgentArtifactsListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->artifacts().size(), 1);
    // Nothing reaches an outside address: the row's file is the stand-in's.
    ASSERT_TRUE(list->artifacts()[0].url.startsWith(backend.baseUrl().toString()))
        << list->artifacts()[0].url.toStdString();
    auto* pill = list->findChild<rovivod_ai::chat::ArtifactDownloadPill*>();
    ASSERT_NE(pill, nullptr);
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return pill->caption() == QStringLiteral("Saved"); },
                                std::chrono::seconds(10)))
        << pill->caption().toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("# Summary"));
    appShot(window.get(), QStringLiteral("18-artifact-saved"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The side panel's run count and its "Successful" label share one middle line (the label stood at
// the top of the tile, above the count's middle).
TEST_F(BootFixture, TheRunOverviewsCountAndLabelShareTheirMiddle) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    view->roster().selectTab(rovivod_ai::RosterPanelTab::scheduler);
    // The panel builds its body anew as the roster settles: the two are looked up each time.
    const auto named = [&](const char* name) {
        QWidget* side = view->sidePanel();
        QWidget* w = side && side->isVisible() ? side->findChild<QWidget*>(QLatin1String(name)) : nullptr;
        return w && w->isVisible() ? w : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return named("scheduleRunCount") && named("scheduleRunLabel"); },
                                std::chrono::seconds(15)));
    test::settle();
    QWidget* count = named("scheduleRunCount");
    QWidget* label = named("scheduleRunLabel");
    ASSERT_TRUE(count && label);
    // Where each one's ink lies in the tile: the rows that differ from the tile's own fill.
    QWidget* tile = label->parentWidget();
    const QImage drawn = tile->grab().toImage();
    const QColor fill = drawn.pixelColor(4, drawn.height() / 2);
    const auto inkMiddle = [&](QWidget* w) {
        const QRect r(w->mapTo(tile, QPoint(0, 0)), w->size());
        int top = -1, bottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                        std::abs(c.blue() - fill.blue()) > 90) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        return (top + bottom) / 2.0;
    };
    EXPECT_NEAR(inkMiddle(label), inkMiddle(count), 1.5);
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {
namespace {

// The mean grey of `area` (window coordinates) in `shot` of `window`, leaving out `hole`.
double meanGrey(const QImage& shot, const QWidget* window, const QRect& area, const QRect& hole) {
    const double scale = shot.width() / double(window->width());
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (hole.contains(x, y)) continue;
            sum += qGray(shot.pixel(qMin(int(x * scale), shot.width() - 1), qMin(int(y * scale), shot.height() - 1)));
            ++n;
        }
    return n ? sum / n : 0;
}

}  // namespace

// A dialog over the agent's browser dims the page beside it as it dims the rest of the window
// (the page is drawn by the web engine, not by the window's own painting).
TEST_F(BootFixture, ADialogOverTheAgentsBrowserDimsItsPage) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Order the blue teapot for me"), {});
    QWebEngineView* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            page = nullptr;
            for (auto* v : window->findChildren<QWebEngineView*>())
                if (v->isVisible() && v->width() > 200 && v->height() > 200) page = v;
            return page && cardAnswer(view, QStringLiteral("Allow once")) != nullptr;
        },
        std::chrono::seconds(30)));
    test::settle();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(600));  // the page paints
    // The view may stand taller than its pane (a larger surface drawn zoomed out).
    const QRect area = QRect(page->mapTo(window.get(), QPoint(0, 0)), page->size()) & window->rect();
    const QImage before = test::shownPictureOf(*window).toImage().convertToFormat(QImage::Format_RGB32);
    const double open = meanGrey(before, window.get(), area, {});
    ASSERT_GT(open, 60) << "the page did not paint";

    view->openSettings(false);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (dialog = shownDialog(window.get())) != nullptr; }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    const QImage over = test::shownPictureOf(*window).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect hole(dialog->mapTo(window.get(), QPoint(0, 0)), dialog->size());
    ASSERT_FALSE(hole.contains(area)) << "the dialog hides the whole page";
    const double dimmed = meanGrey(over, window.get(), area, hole);
    appShot(window.get(), QStringLiteral("21-dialog-over-the-browser"));
    // Black at half strength over it: about half as bright.
    EXPECT_LT(dimmed, open * 0.7) << "page " << open << " under the barrier " << dimmed;
    EXPECT_GT(dimmed, open * 0.3) << "page " << open << " under the barrier " << dimmed;
    ui::popRoute(dialog);
    auto sessions = locator().get<rovivod_ai::BrowserSessionManager>();
    test::runSync(sessions->disposeSessionForAgent(sessions->activeAgentId()));
    test::settle();
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A message sent while the chosen agent's conversation is still on its way (a slow service): the
// page that then arrives keeps the message and its reply on screen (it replaced them with the
// service's older page: both vanished, the reply went on unseen).
TEST_F(BootFixture, AMessageSentWhileTheConversationLoadsStaysWithItsReply) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    backend.setTimeScale(1);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    backend.enqueue("GET", "/api/agent/agents/:id",
                    backend::BackendResponse::json(
                        {{"id", "conv-agent-02"}, {"messages", Json::array()}, {"hasMore", false}})
                        .afterDelay(1500));
    rovivod_ai::AgentTile* tile = nullptr;
    for (auto* t : view->sidebar()->visibleTiles())
        if (t->inputs().agent.id == QStringLiteral("agent-02")) tile = t;
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    const auto loaded = [&] { return std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state()); };
    ASSERT_TRUE(test::spinUntil([&] { return loaded() && loaded()->isLoadingMessages; }));
    view->composer()->field()->setFocus();
    QTest::keyClicks(view->composer()->field(), QStringLiteral("Hello there"));
    QTest::keyClick(view->composer()->field(), Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return !loaded()->isLoadingMessages; }, std::chrono::seconds(10)));
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(15)));
    test::settle();
    const QList<rovivod_ai::ChatMessage> shown = loaded()->currentMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Hello there"));
    EXPECT_EQ(shown[1].sender, rovivod_ai::MessageSender::agent);
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("You said: Hello there"))) << shown[1].text.toStdString();
    EXPECT_EQ(view->feed()->bubbles().size(), 2);
    appShot(window.get(), QStringLiteral("25-sent-while-the-conversation-loads"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The agent dialog opens with its name field focused, for a new agent and for an edit: what a
// person types goes into it and Enter sends it (the focus was on the dialog's frame, so typing
// went nowhere).
// The agent's dialogs by keyboard at 1280 and 800 wide, opened while the composer holds the focus:
// the focus is inside the dialog once it opens, Tab and Shift+Tab stay inside, Escape closes it
// and the composer has the focus again.
TEST_F(BootFixture, TheAgentsDialogsKeepTheKeyboardInsideAndGiveItBackOnEscape) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->activateWindow();
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        test::settle();
        const std::pair<const char*, std::function<void()>> dialogs[] = {
            {"settings", [&] { (void)view->openSettings(false); }},
            {"connectors", [&] { (void)view->openSettings(true); }},
            {"new-agent", [&] { (void)view->openCreateDialog(); }},
            {"edit-agent", [&] { (void)view->openEditDialog(); }},
        };
        for (const auto& [name, open] : dialogs) {
            SCOPED_TRACE(name);
            QWidget* composer = view->composer()->field();
            composer->setFocus(Qt::TabFocusReason);
            test::settle();
            open();
            ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) != nullptr; }));
            test::settle();
            ui::ModalRoute* route = ui::ModalRoute::of(shownDialog(window.get()));
            ASSERT_NE(route, nullptr);
            const auto inside = [&] {
                QWidget* f = QApplication::focusWidget();
                return f == route || route->isAncestorOf(f);
            };
            EXPECT_TRUE(inside());
            for (int i = 0; i < 10; ++i) {
                QTest::keyClick(QApplication::focusWidget(), i < 5 ? Qt::Key_Tab : Qt::Key_Backtab,
                                i < 5 ? Qt::NoModifier : Qt::ShiftModifier);
                ASSERT_TRUE(inside()) << i;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(test::spinUntil([&] { return test::topRoute(window.get()) == nullptr; }));
            test::settle();
            EXPECT_EQ(QApplication::focusWidget(), composer);
        }
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

TEST_F(BootFixture, TheAgentDialogTakesTheNameAsTypedOnOpening) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = activeChatAt(*this, QSize(800, 600));
    ASSERT_NE(view, nullptr);
    const auto design = [&] { return designDialogIn(window.get()); };
    struct Case {
        const char* name;
        bool edit;
        const char* path;
    };
    for (const Case& c : {Case{"Scout", false, "/api/agent/agents/create"},
                          Case{"Ranger", true, "/edit"}}) {
        if (c.edit)
            view->openEditDialog();
        else
            view->openCreateDialog();
        ASSERT_TRUE(test::spinUntil([&] { return design() != nullptr; })) << c.name;
        test::settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.name;
        EXPECT_EQ(focused, design()->nameField()->editor()) << c.name;
        if (c.edit) QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, QString::fromLatin1(c.name));
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }, std::chrono::seconds(10)))
            << c.name;
        std::optional<Json> sent;
        for (const backend::BackendRequest& r : backend.requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String(c.path))) sent = r.json;
        ASSERT_TRUE(sent.has_value()) << c.path;
        EXPECT_EQ(sent->value("agent_name", ""), c.name);
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The agent service refuses inside an accepted answer ({"ok": false, "error": ...}): a create,
// an edit or a delete it refused fails in the dialog, which keeps what was typed. The refused
// create put a local agent into the roster, the refused edit showed the new name and the refused
// delete took the agent away, each as if done.
TEST_F(BootFixture, AnAgentChangeTheServiceRefusesFailsInItsDialog) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    rovivod_ai::OperatorWorkspaceView* view = activeChatAt(*this, QSize(1280, 800));
    ASSERT_NE(view, nullptr);
    const auto design = [&] { return designDialogIn(window.get()); };
    const auto rosterNames = [&] {
        QStringList names;
        if (const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state()))
            for (const rovivod_ai::AgentItem& a : s->agents) names << a.name;
        return names;
    };
    const QStringList before = rosterNames();
    ASSERT_FALSE(before.isEmpty());
    const Json refusal{{"ok", false}, {"error", "Agent limit reached"}};
    struct Case {
        const char* what;
        const char* method;
        const char* route;
        const char* typed;  // none: the delete
        const char* failure;
    };
    for (const Case& c :
         {Case{"create", "POST", "/api/agent/agents/create", "Scout", "Failed to create agent"},
          Case{"edit", "POST", "/api/agent/agents/:id/edit", "Ranger", "Failed to update agent"},
          Case{"delete", "DELETE", "/api/agent/agents/:id", nullptr, "Failed to delete agent"}}) {
        backend.enqueue(c.method, c.route, backend::BackendResponse::json(refusal));
        const qsizetype sent = backend.requests().size();
        if (std::string_view(c.what) == "create")
            view->openCreateDialog();
        else
            view->openEditDialog();
        ASSERT_TRUE(test::spinUntil([&] { return design() != nullptr; })) << c.what;
        test::settle();
        if (c.typed) {
            QWidget* field = design()->nameField()->editor();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            test::buttonOf(design(), QStringLiteral("Delete"))->click();
            QAbstractButton* confirm = nullptr;
            ASSERT_TRUE(test::spinUntil([&] {
                QWidget* shown = shownDialog(window.get());
                return shown && !design() && (confirm = test::buttonOf(shown, QStringLiteral("Delete")));
            }));
            confirm->click();
        }
        ui::TovikSnackBar* bar = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] {
                bar = design() ? ui::TovikSnackBar::current(design()) : nullptr;
                return bar && bar->isVisible() && bar->message() == QLatin1String(c.failure);
            },
            std::chrono::seconds(10)))
            << c.what;
        EXPECT_GT(backend.requests().size(), sent) << c.what;
        ASSERT_NE(design(), nullptr) << c.what << ": the dialog closed as if done";
        if (c.typed) {
            EXPECT_EQ(design()->nameField()->text(), QString::fromLatin1(c.typed)) << c.what;
        }
        EXPECT_EQ(rosterNames(), before) << c.what;
        bar->dismiss();
        ui::popRoute(design());
        ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; })) << c.what;
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// The Bitbucket Server form by the keyboard: Enter in the address goes on to the token (it did
// nothing), and Enter there connects.
TEST_F(BootFixture, TheBitbucketServerFormGoesFromTheAddressToTheTokenOnEnter) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    window->activateWindow();
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(openTheBitbucketServerForm(*this, view));
    test::settle();
    rovivod_ai::BitbucketServerConnectDialog* form = bitbucketServerFormIn(window.get());
    form->urlField()->editor()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->urlField()->editor());
    QTest::keyClicks(form->urlField()->editor(), QStringLiteral("https://code.example.test"));
    QTest::keyClick(form->urlField()->editor(), Qt::Key_Return);
    test::settle();
    ASSERT_EQ(QApplication::focusWidget(), form->tokenField()->editor());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("good-token"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return bitbucketServerFormIn(window.get()) == nullptr; }, std::chrono::seconds(10)));
    std::optional<Json> sent;
    for (const backend::BackendRequest& r : backend.requests())
        if (r.path == QLatin1String("/api/agent/connectors/bitbucket-server")) sent = r.json;
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->value("server_url", ""), "https://code.example.test");
    EXPECT_EQ(sent->value("pat", ""), "good-token");
    ui::popRoute(shownDialog(window.get()));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// Tab in the schedule's instructions goes on to the next control (it typed a tab character into
// the text and kept the focus: the keyboard could not leave the field).
TEST_F(BootFixture, TabLeavesTheScheduleInstructions) {
    QAbstractButton* edit = aScheduleButton(*this, "scheduleEdit");
    ASSERT_NE(edit, nullptr);
    window->activateWindow();
    edit->click();
    const auto form = [&] {
        QWidget* shown = shownDialog(window.get());
        return shown ? shown->findChild<rovivod_ai::ScheduleTaskDialog*>() : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return form() != nullptr; }));
    test::settle();
    QWidget* instructions = form()->instructionsField()->editor();
    instructions->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), instructions);
    const QString before = form()->instructionsField()->text();
    QTest::keyClick(instructions, Qt::Key_Tab);
    test::settle();
    EXPECT_NE(QApplication::focusWidget(), instructions);
    EXPECT_TRUE(form()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form()->instructionsField()->text(), before);
    ui::popRoute(shownDialog(window.get()));
    ASSERT_TRUE(test::spinUntil([&] { return shownDialog(window.get()) == nullptr; }));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A card answered as the reply is stopped (the click lands before the card leaves the screen):
// the answer is ignored. It was taken for a card of the local permission demo, whose canned reply
// ("Found 6 PDF file(s) in your Downloads directory: ...") then stood in the chat.
TEST_F(BootFixture, ACardAnsweredAsTheReplyStopsAddsNothing) {
    QTemporaryDir notes;
    rovivod_ai::OperatorWorkspaceView* view = aCardWaitingAt800(*this, notes);
    ASSERT_NE(view, nullptr);
    QPointer<QPushButton> once = cardAnswer(view, QStringLiteral("Allow once"));
    emit view->composer()->stopRequested();
    ASSERT_FALSE(once.isNull());
    QTest::mouseClick(once, Qt::LeftButton, {}, once->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(10)));
    const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
    ASSERT_NE(s, nullptr);
    // Long enough for a canned reply to come (the demo answers after 800 ms).
    test::spinUntil(
        [&] {
            s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
            return s && s->currentMessages().size() > 2;
        },
        std::chrono::seconds(2));
    const QList<rovivod_ai::ChatMessage> shown = s->currentMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last().text, QStringLiteral("Reply stopped."));
    EXPECT_TRUE(shown.last().stopped.value_or(false));
    EXPECT_EQ(view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>(), nullptr);
    for (const backend::BackendRequest& r : backend.requests())
        EXPECT_FALSE(r.path.endsWith(QStringLiteral("/tool-result"))) << "nothing ran";
    appShot(window.get(), QStringLiteral("26-card-answered-as-the-reply-stops"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

// A file the service would not take (or one gone before it went up): the reply says why and the
// file in the sent message no longer shows as going up (it kept the upload spinner for good).
TEST_F(BootFixture, AFileThatDidNotGoUpStopsShowingAsGoingUp) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    QTemporaryDir dir;
    const QString file = notesIn(dir);
    ASSERT_FALSE(file.isEmpty());
    backend.enqueue("POST", "/api/agent/files",
                    backend::BackendResponse::json({{"message", "Upload refused: storage full."}}, 507));
    view->composer()->addFiles({file});
    test::settle();
    view->composer()->field()->setFocus();
    QTest::keyClicks(view->composer()->field(), QStringLiteral("Summarise this"));
    QTest::keyClick(view->composer()->field(), Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return view->composer()->isResponding(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(10)));
    test::settle();
    const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
    ASSERT_NE(s, nullptr);
    const QList<rovivod_ai::ChatMessage> shown = s->currentMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Upload refused: storage full."));
    ASSERT_EQ(shown[0].attachments.size(), 1);
    EXPECT_EQ(shown[0].attachments[0].uploadStatus, rovivod_ai::AttachmentUploadStatus::error);
    auto* sent = qobject_cast<rovivod_ai::chat::UserMessageBubble*>(view->feed()->bubbles().first());
    ASSERT_NE(sent, nullptr);
    for (const ui::TovikSpinner* spinner : sent->findChildren<ui::TovikSpinner*>())
        EXPECT_FALSE(spinner->isVisible()) << "the file still shows as going up";
    appShot(window.get(), QStringLiteral("27-a-file-that-did-not-go-up"));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {

// A reply that failed after a few words keeps the whole error under them: the answer card took
// the width of the short answer and the wrapped error showed a line and a half, cut. An error
// longer than the column wraps inside it, whole, a long address in it too (it ran past the edge).
TEST_F(BootFixture, AFailedShortReplyShowsItsWholeError) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    const QString errors[] = {
        QStringLiteral("The model is overloaded. Try again in a minute."),
        QStringLiteral("The model is overloaded and every replica of it is busy with other work right "
                       "now, so the reply ended here. Try again in a minute or pick another model."),
        QStringLiteral("Could not open https://example.org/") + QString(90, u'b')};
    for (const QString& said : errors) {
        backend.enqueue("POST", "/api/agent/agents/:id/messages",
                        backend::BackendResponse::events(
                            backend::StreamScript()
                                .jsonEvent("started", {{"runId", "run_e1"}})
                                .jsonEvent("message", {{"text", "Half of the answer"}})
                                .jsonEvent("error", {{"message", said.toStdString()}})));
        emit view->composer()->sendRequested(QStringLiteral("Tell me"), {});
        QLabel* error = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] {
                const auto bubbles = view->feed()->bubbles();
                auto* reply = bubbles.isEmpty()
                                  ? nullptr
                                  : qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last());
                error = reply ? reply->findChild<QLabel*>(QStringLiteral("replyError")) : nullptr;
                return error && error->isVisible() && QString(error->text()).remove(QChar(0x200B)) == said &&
                       !view->composer()->isResponding();
            },
            std::chrono::seconds(10)));
        test::settle();
        appShot(window.get(), QStringLiteral("28-a-failed-short-reply"));
        EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the error is cut";
        EXPECT_LE(error->geometry().bottom(), error->parentWidget()->height() - 1) << "past the card";
        const QRect lines = error->fontMetrics().boundingRect(QRect(0, 0, error->width(), 1 << 20),
                                                              Qt::TextWordWrap, error->text());
        EXPECT_LE(lines.width(), error->width()) << "a line runs past the card's edge";
    }
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app
namespace tovik::app {

// A long snippet in the right panel's recent agents ends in an ellipsis inside the panel: it ran
// past the panel's edge, cut in the middle of a word.
TEST_F(BootFixture, ARecentAgentsLongSnippetEndsInAnEllipsis) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(1280, 800);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return view->sidebar()->visibleTiles().size() >= 2; },
                                std::chrono::seconds(10)));
    const auto choose = [&](int tile) {
        rovivod_ai::AgentTile* t = view->sidebar()->visibleTiles()[tile];
        const QString id = t->inputs().agent.id;
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        return test::spinUntil(
            [&] {
                const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
                return s && s->selectedAgentId == id && !s->isLoadingMessages;
            },
            std::chrono::seconds(10));
    };
    ASSERT_TRUE(choose(1));
    emit view->composer()->sendRequested(QStringLiteral("Hello other agent"), {});
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
            return s && s->currentMessages().size() == 2 && !view->composer()->isResponding();
        },
        std::chrono::seconds(10)));
    // The agent that replied is now first in the roster: the first agent is second.
    ASSERT_TRUE(choose(1));
    test::settle();
    appShot(window.get(), QStringLiteral("29-recent-agents-long-snippet"));
    rovivod_ai::AgentWorkspaceRightPanel* panel = view->rightPanel();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_FALSE(panel->agentRows().isEmpty());
    QWidget* row = panel->agentRows().first();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Agent 2"));
    auto* snippet = row->findChild<ui::TovikText*>(QStringLiteral("recent-agent-snippet"));
    ASSERT_NE(snippet, nullptr);
    EXPECT_TRUE(snippet->text().startsWith(QStringLiteral("You said: Hello other agent")));
    const QStringList lines = snippet->shownLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026))) << lines[0].toStdString();
    EXPECT_LE(ui::textWidth(lines[0], snippet->style()), snippet->width());
    EXPECT_LE(snippet->mapTo(panel, QPoint(snippet->width(), 0)).x(), panel->width());
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {

// A conversation opened again shows a reply as it ended: its sources, artifact and follow-ups
// beside the text, and the roster the reply's words in place of "New conversation".
TEST_F(BootFixture, AConversationOpenedAgainShowsTheReplyWhole) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    QPointer<rovivod_ai::OperatorWorkspaceView> view = chatWithAReply(*this);
    ASSERT_NE(view, nullptr);
    core::AppRouter::router()->go("/home");
    ASSERT_TRUE(test::spinUntil([&] { return view.isNull(); }, std::chrono::seconds(10)));
    view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    rovivod_ai::chat::AgentMessageBubble* reply = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto bubbles = view->feed()->bubbles();
            reply = bubbles.size() == 2 ? qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last())
                                        : nullptr;
            return reply != nullptr;
        },
        std::chrono::seconds(10)));
    test::settle();
    appShot(window.get(), QStringLiteral("30-a-conversation-opened-again"));
    using rovivod_ai::chat::BubbleItem;
    for (const BubbleItem item : {BubbleItem::answerCard, BubbleItem::webSources, BubbleItem::artifacts,
                                  BubbleItem::followUps})
        EXPECT_TRUE(reply->items().contains(item)) << int(item);
    EXPECT_EQ(reply->message().followUps, (QStringList{QStringLiteral("Tell me more"), QStringLiteral("What else?")}));
    ASSERT_FALSE(view->sidebar()->visibleTiles().isEmpty());
    const rovivod_ai::AgentTile* tile = view->sidebar()->visibleTiles().first();
    EXPECT_EQ(tile->inputs().agent.name, QStringLiteral("Research Assistant"));
    EXPECT_EQ(tile->inputs().agent.snippet, QStringLiteral("You said: Hello there. Here is what I found."));
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app

namespace tovik::app {

// An agent with a long name: the empty composer's hint ("Message <name>...") wraps at 800 wide
// and the field is as tall as it, so the hint shows whole (its second line was cut in half);
// wider, it is one line again.
TEST_F(BootFixture, TheComposersHintShowsWholeForALongAgentName) {
    ASSERT_NO_FATAL_FAILURE(bootIntoTheApp(*this, true));
    window->resize(800, 600);
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    auto created = std::make_shared<Completer<rovivod_ai::AgentItem>>();
    view->bloc().add(rovivod_ai::CustomAgentCreated(QStringLiteral("Quarterly Financial Reconciliation Assistant For Europe"),
                                                    rovivod_ai::AgentAvatarShape::pebble, 0xFF3B82F6, created));
    test::runSync(created->future());
    QPlainTextEdit* field = view->composer()->field();
    ASSERT_TRUE(test::spinUntil(
        [&] { return field->placeholderText().contains(QStringLiteral("Quarterly Financial")); },
        std::chrono::seconds(10)));
    const auto hintLines = [&] {
        const QFontMetrics m(field->font());
        const int room = field->viewport()->width() - int(2 * field->document()->documentMargin());
        return m.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, field->placeholderText()).height() /
               m.lineSpacing();
    };
    // The field's height for one line: that of the short hint of a wide window.
    const auto settleAt = [&](QSize size) {
        window->resize(size);
        test::settle();
        appShot(window.get(), QStringLiteral("31-a-long-agent-name-%1").arg(size.width()));
    };
    settleAt(QSize(1280, 800));
    ASSERT_EQ(hintLines(), 1);
    const int oneLine = field->height();
    const int lineSpacing = QFontMetrics(field->font()).lineSpacing();
    settleAt(QSize(800, 600));
    ASSERT_GE(hintLines(), 2) << "the hint no longer wraps: the case is gone";
    EXPECT_GE(field->height(), oneLine + (hintLines() - 1) * lineSpacing) << "the hint is cut";
    settleAt(QSize(1280, 800));
    EXPECT_EQ(field->height(), oneLine) << "one line again in a wide window";
    qunsetenv("TOVIK_AGENT_BASE_URL");
}

}  // namespace tovik::app
