#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include <QFile>
#include <QRegularExpression>

static void initBridgeResources() {
    Q_INIT_RESOURCE(kiv_webview_bridge);
}

namespace tovik::kiv_webview {

namespace {
QString readResource(const char* path) {
    initBridgeResources();
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) qFatal("kiv_webview: resource %s is missing", path);
    return QString::fromUtf8(file.readAll());
}

// Sign-in pages of these services stay blank when their requests are watched: neither the bridge
// nor the network tracker goes into them. Both scripts have `host`, lower-cased, in scope.
QString withSignInHostsSkipped(QString script) {
    static const QString skip = QStringLiteral(
        "var SIGN_IN = ['slack.com', 'slack-edge.com', 'google.com', 'googleapis.com', 'gstatic.com',\n"
        "    'login.microsoftonline.com', 'live.com', 'microsoft.com', 'merge.dev', 'okta.com',\n"
        "    'atlassian.com', 'atlassian.net', 'dropbox.com', 'zoom.us'];\n"
        "  if (!host) return;\n"
        "  for (var s = 0; s < SIGN_IN.length; s++) {\n"
        "    var d = SIGN_IN[s];\n"
        "    if (host === d || host.slice(-(d.length + 1)) === '.' + d) return;\n"
        "  }");
    if (!script.contains(QLatin1String("/*SKIP_SIGN_IN_HOSTS*/")))
        qFatal("kiv_webview: a script lost its host check");
    script.replace(QLatin1String("/*SKIP_SIGN_IN_HOSTS*/"), skip);
    return script;
}
}  // namespace

const QString& pageBridgeScript() {
    static const QString text = withSignInHostsSkipped(readResource(":/kiv_webview/bridge/page_bridge.js"));
    return text;
}

const QString& pageNetTrackerScript() {
    static const QString text =
        withSignInHostsSkipped(readResource(":/kiv_webview/bridge/page_net_tracker.js"));
    return text;
}

namespace {
const QString& operationHead() {
    static const QString head = QStringLiteral("(function(){\n") + pageBridgeScript() + QStringLiteral("\n");
    return head;
}
}  // namespace

QString operationScript(const QString& declarations, const QString& body) {
    // One allocation of the whole: each step of a chain of `+` copied the 40 kB bridge again.
    static const QString tail = QStringLiteral("\n})()");
    QString script;
    script.reserve(operationHead().size() + declarations.size() + 1 + body.size() + tail.size());
    script.append(operationHead()).append(declarations).append(u'\n').append(body).append(tail);
    return script;
}

const QString& bridgeMissingAnswer() {
    static const QString answer = QStringLiteral("__rovivodAiBridgeMissing__");
    return answer;
}

const QString& bridgePresentCheck() {
    // The bridge marks its document with its version; the page's own world cannot set that mark in
    // the application's world.
    static const QString check = [] {
        const auto found =
            QRegularExpression(QStringLiteral("var VERSION = (\\d+);")).match(pageBridgeScript());
        if (!found.hasMatch()) qFatal("kiv_webview: the bridge lost its version");
        return QStringLiteral("window.__rovivodAiBridgeVersion === ") + found.captured(1);
    }();
    return check;
}

std::optional<QString> leanOperationScript(const QString& script) {
    static const QString check = QStringLiteral("(function(){\nif (!(") + bridgePresentCheck() +
                                 QStringLiteral(")) return '") + bridgeMissingAnswer() + QStringLiteral("';\n");
    if (!script.startsWith(operationHead())) return std::nullopt;
    return check + script.mid(operationHead().size());
}

namespace {
// In parentheses: the file opens with a comment line, and a bare "return" before a line break
// would return nothing.
const QString& pageInformationExpression() {
    static const QString text = QStringLiteral("(") +
                                readResource(":/kiv_webview/bridge/page_information.js").trimmed() +
                                QStringLiteral("\n)");
    return text;
}
}  // namespace

const QString& pageInformationScript() {
    static const QString text = operationScript({}, QStringLiteral("return ") + pageInformationExpression() + u';');
    return text;
}

QString pageInformationScriptWith(const QString& name, const QString& expression) {
    return operationScript({}, QStringLiteral("var read = JSON.parse(") + pageInformationExpression() +
                                   QStringLiteral(");\nread.") + name + QStringLiteral(" = (") +
                                   expression + QStringLiteral(");\nreturn JSON.stringify(read);"));
}

}  // namespace tovik::kiv_webview
