#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include <QFile>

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
}  // namespace

const QString& pageBridgeScript() {
    static const QString text = readResource(":/kiv_webview/bridge/page_bridge.js");
    return text;
}

const QString& pageNetTrackerScript() {
    static const QString text = readResource(":/kiv_webview/bridge/page_net_tracker.js");
    return text;
}

QString operationScript(const QString& declarations, const QString& body) {
    return QStringLiteral("(function(){\n") + pageBridgeScript() + QStringLiteral("\n") + declarations +
           QStringLiteral("\n") + body + QStringLiteral("\n})()");
}

const QString& pageInformationScript() {
    // In parentheses: the file opens with a comment line, and a bare "return" before a line
    // break would return nothing.
    static const QString text = operationScript(
        {}, QStringLiteral("return (") + readResource(":/kiv_webview/bridge/page_information.js").trimmed() +
                QStringLiteral("\n);"));
    return text;
}

}  // namespace tovik::kiv_webview
