// The connectors list over a scripted catalog, and the roster search filter.
#include "core/errors/exceptions.h"
#include "platform/async/completer.h"
#include "rovivod_ai/src/presentation/cubit/agent_roster_filter_cubit.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

AgentConnector merge(const char* id, const char* name, bool connected, const char* logo = "") {
    AgentConnector c;
    c.id = id;
    c.name = name;
    c.description = QStringLiteral("Files and folders in ") + name;
    c.connected = connected;
    if (*logo) c.logoUrl = QString::fromLatin1(logo);
    return c;
}

class ScriptedCatalog final : public AgentConnectorCatalog {
  public:
    QList<AgentConnector> list{merge("gdrive", "Google Drive", false, "https://logo/g.png"),
                               merge("slack", "Slack", true, "https://logo/s.png"),
                               AgentConnector::bitbucketServer()};
    QStringList calls;
    std::exception_ptr failNext;
    QString site;
    std::shared_ptr<Completer<Nothing>> hold;

    QCoro::Task<QList<AgentConnector>> load() override {
        calls.append("load");
        co_return QList<AgentConnector>(list);  // a copy: the member stays
    }
    QCoro::Task<void> connect(QString id) override {
        calls.append("connect " + id);
        if (hold) co_await hold->future();
        if (failNext) std::rethrow_exception(std::exchange(failNext, nullptr));
    }
    QCoro::Task<QString> connectWithForm(QString id, QString token, QString url) override {
        calls.append(QStringLiteral("form %1 %2 %3").arg(id, token, url));
        if (failNext) std::rethrow_exception(std::exchange(failNext, nullptr));
        co_return site;
    }
    QCoro::Task<void> disconnect(QString id) override {
        calls.append("disconnect " + id);
        if (failNext) std::rethrow_exception(std::exchange(failNext, nullptr));
        co_return;
    }
};

struct ConnectorsFixture : ::testing::Test {
    std::shared_ptr<ScriptedCatalog> catalog = std::make_shared<ScriptedCatalog>();
    std::unique_ptr<ConnectorsCubit> cubit;
    void SetUp() override {
        cubit = std::make_unique<ConnectorsCubit>(catalog);
        tovik::test::settle();
        ASSERT_EQ(cubit->state().status, ConnectorsLoadStatus::success);
    }
    void TearDown() override { tovik::test::runSync(cubit->close()); }
};

}  // namespace

TEST_F(ConnectorsFixture, SearchAndCounts) {
    cubit->searchController().setText("  DRIVE ");
    EXPECT_EQ(cubit->state().searchQuery, "drive");
    ASSERT_EQ(cubit->state().visibleConnectors().size(), 1);
    EXPECT_EQ(cubit->state().visibleConnectors().first().id, "gdrive");
    cubit->searchController().setText("self-hosted");  // the description counts too
    EXPECT_EQ(cubit->state().visibleConnectors().first().id, "bitbucket_server");
    EXPECT_EQ(cubit->state().connectedCount(), 1);
    EXPECT_EQ(cubit->state().connectedLogoUrls(), QStringList{"https://logo/s.png"});
}

TEST_F(ConnectorsFixture, ConnectAndDisconnectOneAtATime) {
    // Already connected, or not connected for a disconnect: nothing.
    EXPECT_EQ(tovik::test::runSync(cubit->connect("slack")), std::nullopt);
    tovik::test::runSync(cubit->disconnect("gdrive"));
    EXPECT_EQ(catalog->calls, QStringList{"load"});

    catalog->hold = std::make_shared<Completer<Nothing>>();
    auto connecting = cubit->connect("gdrive");
    EXPECT_EQ(cubit->state().connectingId, "gdrive");
    EXPECT_EQ(tovik::test::runSync(cubit->connectWithForm("tok", "https://git.example.com")), "Please wait.");
    catalog->hold->complete({});  // the user cancelled: still a reload
    EXPECT_EQ(tovik::test::runSync(std::move(connecting)), std::nullopt);
    catalog->hold.reset();
    EXPECT_EQ(cubit->state().connectingId, std::nullopt);
    EXPECT_EQ(catalog->calls, (QStringList{"load", "connect gdrive", "load"}));
    EXPECT_EQ(cubit->state().connectors.size(), 3);

    catalog->failNext = std::make_exception_ptr(std::runtime_error("Exception: Sign-in window closed"));
    EXPECT_EQ(tovik::test::runSync(cubit->connect("gdrive")), "Sign-in window closed");
    EXPECT_EQ(cubit->state().connectError, "Sign-in window closed");
    EXPECT_EQ(cubit->state().connectors.size(), 3);
    cubit->clearConnectError();
    EXPECT_EQ(cubit->state().connectError, std::nullopt);

    catalog->failNext = std::make_exception_ptr(std::runtime_error("null"));
    EXPECT_FALSE(cubit->state().connectingId.has_value());
    ASSERT_EQ(cubit->state().connectors.size(), 3);
    tovik::test::runSync(cubit->disconnect("slack"));
    EXPECT_EQ(cubit->state().connectError, "Could not disconnect.");
    catalog->failNext = std::make_exception_ptr(core::NetworkException("No internet connection"));
    EXPECT_EQ(tovik::test::runSync(cubit->connect("gdrive")), "No internet connection");
}

TEST_F(ConnectorsFixture, TheFormConnector) {
    const std::vector<std::pair<std::pair<const char*, const char*>, const char*>> refused = {
        {{"", "https://git.example.com"}, "Bitbucket Server requires a base URL and Personal Access Token"},
        {{"tok", "  "}, "Bitbucket Server requires a base URL and Personal Access Token"},
        {{"tok", "ftp://host"}, "Enter a Bitbucket Server URL, such as https://bitbucket.example.com"},
        {{"tok", "git.example.com"}, "Enter a Bitbucket Server URL, such as https://bitbucket.example.com"},
    };
    for (const auto& [form, message] : refused)
        EXPECT_EQ(tovik::test::runSync(cubit->connectWithForm(form.first, form.second)), message) << message;
    EXPECT_EQ(catalog->calls, QStringList{"load"});

    // An empty site name: connected, description kept; no reload follows.
    EXPECT_EQ(tovik::test::runSync(cubit->connectWithForm(" tok ", " https://git.example.com ")),
              std::nullopt);
    EXPECT_EQ(catalog->calls.last(), "form bitbucket_server tok https://git.example.com");
    EXPECT_EQ(cubit->state().connectors.last(), AgentConnector::bitbucketServer(true));
    catalog->site = " Acme Git ";
    tovik::test::runSync(cubit->connectWithForm("tok", "https://git.example.com"));
    EXPECT_EQ(cubit->state().connectors.last().siteName, "Acme Git");
    EXPECT_EQ(cubit->state().connectors.last().description, "Acme Git");
    EXPECT_EQ(catalog->calls.count("load"), 1);

    catalog->failNext = std::make_exception_ptr(core::ServerException("Token rejected", 401));
    EXPECT_EQ(tovik::test::runSync(cubit->connectWithForm("tok", "https://git.example.com")),
              "Token rejected");
    EXPECT_EQ(cubit->state().connectError, std::nullopt) << "form failures are only returned";

    // A load asked after the link takes the service's word (here: unlinked again elsewhere).
    tovik::test::runSync(cubit->load());
    EXPECT_EQ(cubit->state().connectors.last(), AgentConnector::bitbucketServer());
}

TEST(AgentRosterFilterTest, FiltersByNameThenSnippet) {
    AgentRosterFilterCubit filter;
    AgentItem a;
    a.id = "1";
    a.name = "research bot";
    AgentItem b;
    b.id = "2";
    b.name = "Mail";
    b.snippet = "Invoice from ACME attached";
    const QList<AgentItem> roster{a, b};
    filter.controller().setText("   ");
    EXPECT_EQ(filter.state().query, "   ");
    EXPECT_EQ(filter.state().filterAgents(roster).size(), 2);
    filter.controller().setText("RESEARCH");
    ASSERT_EQ(filter.state().filterAgents(roster).size(), 1);
    EXPECT_EQ(filter.state().filterAgents(roster).first().id, "1");
    filter.controller().setText("acme");
    EXPECT_EQ(filter.state().filterAgents(roster).first().id, "2");
    filter.clearSearch();
    EXPECT_EQ(filter.state().query, "");
    EXPECT_EQ(filter.controller().text(), "");
    filter.clearSearch();
    EXPECT_EQ(filter.state().query, "");
    tovik::test::runSync(filter.close());
}
