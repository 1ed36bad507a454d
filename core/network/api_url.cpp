/*
 * Works out the addresses the application talks to. Settings come from the environment with a
 * built-in fallback, and agent endpoints are a fixed path joined to the agent base URL, with ids
 * passed through pathSegment on the way. The main base URL lives in one process-wide string that
 * stays empty until setBaseUrl runs, so set it before reading it. The last function judges an
 * address that came from elsewhere.
 */
#include "core/network/api_url.h"

#include <QUrl>
#include <stdexcept>

namespace tovik::core {
namespace {

// A variable that is set but empty counts as unset, so the fallback applies to both.
QString fromEnv(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString& storedBaseUrl() {
    static QString url;
    return url;
}

// Plain joining works because the base never ends in a slash and the paths passed in begin with
// one.
QString agent(const QString& path) {
    return EnvConfig::rovivodAiBaseUrl() + path;
}

}  // namespace

QString EnvConfig::name() {
    return QStringLiteral("Tovik");
}
QString EnvConfig::baseUrl() {
    return fromEnv("TOVIK_API_BASE_URL", QStringLiteral("https://api.tovik.app/"));
}
QString EnvConfig::rovivodAiBaseUrl() {
    // Trailing slashes are stripped however many there are, so a base ending in "//" still gives a
    // single slash once agent() appends its path.
    QString url = fromEnv("TOVIK_AGENT_BASE_URL", QStringLiteral("https://agent.tovik.app"));
    while (url.endsWith('/')) url.chop(1);
    return url;
}
QString EnvConfig::extension() {
    return QStringLiteral("tovik.app");
}
QString EnvConfig::microsoftClientId() {
    return fromEnv("TOVIK_MICROSOFT_CLIENT_ID", QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

void ApiUrl::setBaseUrl(const QString& url) {
    // The stored form ends in a slash, so a relative path can be appended directly.
    storedBaseUrl() = url.endsWith('/') ? url : url + '/';
}
QString ApiUrl::baseUrl() {
    return storedBaseUrl();
}

QString pathSegment(const QString& id) {
    // "%2E" would not help: QUrl decodes it back to the dot, and the request climbs a level.
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("\".\" and \"..\" cannot be a path segment");
    // Slashes and question marks are encoded too: "a/b?c" becomes "a%2Fb%3Fc" and stays one
    // segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString ApiUrl::agentAgents() {
    return agent(QStringLiteral("/api/agent/agents"));
}
QString ApiUrl::agentAgentsCreate() {
    return agent(QStringLiteral("/api/agent/agents/create"));
}
QString ApiUrl::agentAgentsEdit(const QString& id) {
    return agent(QStringLiteral("/api/agent/agents/") + pathSegment(id) + QStringLiteral("/edit"));
}
QString ApiUrl::agentAgentDetails(const QString& id) {
    return agent(QStringLiteral("/api/agent/agents/") + pathSegment(id) + QStringLiteral("/details"));
}
QString ApiUrl::agentMessages(const QString& id) {
    return agent(QStringLiteral("/api/agent/agents/") + pathSegment(id) + QStringLiteral("/messages"));
}
QString ApiUrl::agentRunStop(const QString& id) {
    return agent(QStringLiteral("/api/agent/runs/") + pathSegment(id) + QStringLiteral("/stop"));
}
QString ApiUrl::agentRunToolResult(const QString& id) {
    return agent(QStringLiteral("/api/agent/runs/") + pathSegment(id) + QStringLiteral("/tool-result"));
}
QString ApiUrl::agentTasks() {
    return agent(QStringLiteral("/api/agent/tasks"));
}
QString ApiUrl::agentFiles() {
    return agent(QStringLiteral("/api/agent/files"));
}
QString ApiUrl::agentConnectors() {
    return agent(QStringLiteral("/api/agent/connectors"));
}
QString ApiUrl::agentBitbucketServer() {
    return agent(QStringLiteral("/api/agent/connectors/bitbucket-server"));
}
QString ApiUrl::agentBitbucketServerDisconnect() {
    return agent(QStringLiteral("/api/agent/connectors/bitbucket-server/disconnect"));
}
QString ApiUrl::agentAppUpdate() {
    return agent(QStringLiteral("/api/agent/app-update"));
}

bool isFetchableWebAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == u"https") return true;
    const QString host = url.host();
    // Whole host names are compared, so "localhost" followed by a further domain does not pass.
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1".
    return url.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" || host == u"localhost");
}

}  // namespace tovik::core
