// The in-app browser's web-search provider under "/search-provider/": its home page, a results
// page for "search?q=", the doodles page and "intl/en/". The application reaches them when
// TOVIK_SEARCH_PROVIDER names this prefix.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

namespace {

// Builds small HTML pages that let a browser walk through a search without leaving this server.
// The handlers keep no state and share one page builder, which escapes the title but inserts the
// body as it is, so a handler must escape request text before putting it into a body. The home
// page's form leads to the results page, whose links lead to a local site.
BackendResponse providerPage(const QString& title, const QString& body) {
    return BackendResponse::text(QStringLiteral("<!doctype html><html><head><meta charset=utf-8><title>") +
                                     title.toHtmlEscaped() +
                                     QStringLiteral("</title><style>body{font-family:sans-serif;margin:40px}"
                                                    "h1{color:#4285F4}.r{margin:14px 0}</style></head><body>") +
                                     body + QStringLiteral("</body></html>"),
                                 200, "text/html; charset=utf-8");
}

}  // namespace

void registerSearchProviderRoutes(Backend& backend) {
    // The form's relative action resolves against the trailing slash of this path and so reaches
    // "/search-provider/search"; the input's name "q" is the parameter read there.
    backend.route("GET", "/search-provider/", [](const BackendRequest&) {
        return providerPage(QStringLiteral("Google"),
                            QStringLiteral("<h1>Google</h1><form action=\"search\"><input id=\"q\" name=\"q\" "
                                           "autofocus><button>Google Search</button></form>"));
    });
    backend.route("GET", "/search-provider/search", [](const BackendRequest& r) {
        const QString q = r.query(QStringLiteral("q")).value_or(QString());
        QString body = QStringLiteral("<h1>Results</h1><p id=\"query\">") + q.toHtmlEscaped() + QStringLiteral("</p>");
        // The number is filled in first and the query last, so a "%2" typed by the user is not
        // taken for a placeholder. All three results link to the same page.
        for (int i = 1; i <= 3; ++i)
            body += QStringLiteral("<div class=\"r\"><a href=\"/browser-site/index.html\">Result %1 for %2</a></div>")
                        .arg(i)
                        .arg(q.toHtmlEscaped());
        // The raw query is passed here because providerPage escapes titles; escaping it twice
        // would show entity text in place of an ampersand.
        return providerPage(q + QStringLiteral(" - Google Search"), body);
    });
    backend.route("GET", "/search-provider/doodles", [](const BackendRequest&) {
        return providerPage(QStringLiteral("Google Doodles"), QStringLiteral("<h1>Doodles</h1><p>Today's doodle.</p>"));
    });
    backend.route("GET", "/search-provider/intl/en/", [](const BackendRequest&) {
        return providerPage(QStringLiteral("Google - About"), QStringLiteral("<h1>About</h1>"));
    });
}

}  // namespace tovik::backend
