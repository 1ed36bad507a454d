// Bitbucket Server linked from a reply's connect card, in the whole application against the
// stand-in, while the workspace's connector list is being loaded again.
#include "core/storage/local_store.h"
#include "features/routes/tests/boot_fixture.h"
#include "features/rovivod_ai/tests/agent_page_probe.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/widgets/chat/connect_required_card.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QTest>

namespace tovik::app {
namespace connect_server_app_test {

using agent_page::openTheChat;
using agent_page::trailingOf;
using agent_page::visible;

struct ConnectServer : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        afterStorage = []() -> QCoro::Task<void> {
            core::LocalStore::featureIntros().setValue(Json{{"is_rovivod_introduced", true}});
            co_return;
        };
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
    }
    void TearDown() override {
        qunsetenv("TOVIK_AGENT_BASE_URL");
        BootFixture::TearDown();
    }
    rovivod_ai::chat::ConnectRequiredAppRow* serverRow(rovivod_ai::OperatorWorkspaceView* view) {
        for (auto* card : view->feed()->findChildren<rovivod_ai::chat::AgentConnectRequiredCard*>())
            for (auto* row : card->rows())
                if (card->isVisible() && row->app().id == u"bitbucket_server") return row;
        return nullptr;
    }
};

// The agent asked for more apps while the form was open: the connect card loaded the list again,
// and that list, answered before the server was linked but arriving after, took the link back:
// the card offered Connect again for the server just linked.
TEST_F(ConnectServer, AListLoadedDuringTheFormKeepsTheServerLinked) {
    ASSERT_NO_FATAL_FAILURE(bootShown({1400, 900}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("Connect our Bitbucket Server please"), {});
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* row = serverRow(view);
            return row && trailingOf(row) == u"connect";
        },
        std::chrono::seconds(20)));

    serverRow(view)->onConnect();
    rovivod_ai::BitbucketServerConnectDialog* form = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (form = visible<rovivod_ai::BitbucketServerConnectDialog>(window.get())) != nullptr; }));
    // The list as the service held it before the link, answered late.
    backend.setTimeScale(1);
    backend.enqueue("GET", "/api/agent/connectors",
                    backend::BackendResponse::json({{"apps", Json::array({{{"id", "bitbucket_server"},
                                                                           {"name", "Bitbucket Server"},
                                                                           {"connected", false}}})}})
                        .afterDelay(1500));
    backend.openGate(QStringLiteral("connect-server-more"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return view->connectors()->state().status == rovivod_ai::ConnectorsLoadStatus::loading; }));
    QTest::keyClicks(form->urlField()->editor(), QStringLiteral("https://code.example.test"));
    QTest::keyClicks(form->tokenField()->editor(), QStringLiteral("good-token"));
    test::runSync(form->submit());
    ASSERT_TRUE(test::spinUntil(
        [&] { return visible<rovivod_ai::BitbucketServerConnectDialog>(window.get()) == nullptr; }));
    ASSERT_TRUE(test::spinUntil(
        [&] { return view->connectors()->state().status == rovivod_ai::ConnectorsLoadStatus::success; },
        std::chrono::seconds(10)));
    test::settle();

    auto* row = serverRow(view);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(trailingOf(row).toStdString(), "connected");
    bool linked = false;
    for (const rovivod_ai::AgentConnector& c : view->connectors()->state().connectors)
        if (c.id == u"bitbucket_server") linked = c.connected && c.siteName == u"code.example.test";
    EXPECT_TRUE(linked);
}

}  // namespace connect_server_app_test
}  // namespace tovik::app
