// The test site of the agent browser under "/browser-site/": pages from browser_site/ (forms,
// shadow DOM, a frame of another host, popups, console output, hostile pages), and the routes a
// file cannot be: a Basic sign-in, a slow head, redirects, failures, a page of many elements, the
// shop's order page and a request that never ends.
// "{{other}}" in a page becomes the origin of host b.tovik.test on the same port.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::build_paths {
extern const char browserSiteDir[];
}  // namespace tovik::build_paths

namespace tovik::backend {

namespace {

QString siteDir() {
    const QString env = qEnvironmentVariable("TOVIK_BROWSER_SITE_DIR");
    return env.isEmpty() ? QString::fromUtf8(tovik::build_paths::browserSiteDir) : env;
}

QString portOf(const BackendRequest& r) {
    const QString host = QString::fromUtf8(r.header("Host"));
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : host.mid(colon);
}

BackendResponse page(const QString& html, int status = 200) {
    return BackendResponse::text(html, status, "text/html; charset=utf-8");
}

}  // namespace

void registerBrowserSiteRoutes(Backend& backend) {
    backend.route("GET", "/browser-site/*rest", [](const BackendRequest& r) {
        const QString rest = r.params.value(QStringLiteral("rest"));
        const QDir root(siteDir());
        const QString path = QDir::cleanPath(root.filePath(rest));
        // Only files inside the site folder, never a path that climbs out of it.
        if (rest.contains(QLatin1String("..")) || !path.startsWith(root.absolutePath() + QLatin1Char('/')))
            return BackendResponse::notFound(QStringLiteral("no such page"));
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return BackendResponse::notFound(QStringLiteral("no such page"));
        QString html = QString::fromUtf8(file.readAll());
        html.replace(QLatin1String("{{other}}"), QStringLiteral("http://b.tovik.test") + portOf(r));
        return page(html);
    });

    // Basic sign-in as ann / secret; the realm may be chosen with ?realm=.
    backend.route("GET", "/browser-site/basic", [](const BackendRequest& r) {
        if (r.header("Authorization") == "Basic " + QByteArray("ann:secret").toBase64())
            return page(QStringLiteral("<!doctype html><title>Signed in</title><p>Welcome, ann.</p>"));
        const QString realm = r.query(QStringLiteral("realm")).value_or(QStringLiteral("Tovik test"));
        return page(QStringLiteral("<!doctype html><title>Sign-in needed</title><p>401</p>"), 401)
            .withHeader("WWW-Authenticate", "Basic realm=\"" + realm.toUtf8() + "\"");
    });

    backend.route("GET", "/browser-site/slow", [](const BackendRequest& r) {
        const int ms =
            std::clamp(r.query(QStringLiteral("ms")).value_or(QStringLiteral("1500")).toInt(), 0, 20000);
        return page(QStringLiteral("<!doctype html><title>Slow page</title><p>It came.</p>"))
            .afterDelay(ms)
            .keepingTime();
    });

    backend.route("GET", "/browser-site/redirect", [](const BackendRequest& r) {
        const QString to = r.query(QStringLiteral("to")).value_or(QStringLiteral("/browser-site/index.html"));
        return BackendResponse::empty(302).withHeader("Location", to.toUtf8());
    });

    backend.route("GET", "/browser-site/fail", [](const BackendRequest& r) {
        const int status =
            std::clamp(r.query(QStringLiteral("status")).value_or(QStringLiteral("500")).toInt(), 400, 599);
        return page(QStringLiteral("<!doctype html><title>Failed</title><p>Server error.</p>"), status);
    });

    // The shop's order: the page a placed order lands on, with what the form sent (escaped).
    backend.route("GET", "/browser-site/checkout/order", [](const BackendRequest& r) {
        const auto field = [&](const char* key) {
            return r.query(QString::fromLatin1(key)).value_or(QString()).toHtmlEscaped();
        };
        return page(QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Order placed</title>"
                                   "<style>body{font-family:sans-serif;margin:24px 32px}</style>"
                                   "<h1>Thank you, ") + field("name") +
                    QStringLiteral("</h1><p id=\"summary\">Blue teapot ships to ") + field("street") +
                    QStringLiteral(", ") + field("city") + QStringLiteral(" (") + field("shipping") +
                    QStringLiteral(").</p>"));
    });

    // A request that never ends (within any test): the page that made it never goes network-idle.
    backend.route("GET", "/browser-site/never", [](const BackendRequest&) {
        return BackendResponse::text(QStringLiteral("late"), 200).afterDelay(3600 * 1000);
    });

    // A long form: n labelled fields (300 by default) and a "Check form" button that shows #done.
    backend.route("GET", "/browser-site/long-form", [](const BackendRequest& r) {
        const int count =
            std::clamp(r.query(QStringLiteral("n")).value_or(QStringLiteral("300")).toInt(), 1, 2000);
        QString html = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Long form</title><form id=\"long\" "
                                      "onsubmit=\"return false\">");
        for (int i = 0; i < count; ++i)
            html += QStringLiteral("<p><label for=\"f%1\">Field %1</label> <input id=\"f%1\" name=\"f%1\"></p>").arg(i);
        html += QStringLiteral("<button type=\"button\" id=\"check\" onclick=\"document.getElementById('done')"
                               ".style.display='block'\">Check form</button></form>"
                               "<p id=\"done\" style=\"display:none\">All fields checked.</p>");
        return page(html);
    });

    backend.route("GET", "/browser-site/many", [](const BackendRequest& r) {
        const int count =
            std::clamp(r.query(QStringLiteral("n")).value_or(QStringLiteral("250")).toInt(), 1, 5000);
        QString html = QStringLiteral("<!doctype html><title>Many elements</title>");
        for (int i = 0; i < count; ++i)
            html +=
                QStringLiteral("<p><a href=\"#item-%1\">Item %1</a> <button>Action %1</button></p>").arg(i);
        return page(html);
    });
    // After the pages: a later route wins over the site folder's catch-all.
    registerBrowserFilesRoutes(backend);
}

}  // namespace tovik::backend
