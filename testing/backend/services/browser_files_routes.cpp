// The test site's file routes under "/browser-site/files/": downloads named every way a
// Content-Disposition can name them, a head that never comes, a body that stops, bodies larger than
// any limit, redirects to another host, a page of the Cookie header it got, and Set-Cookie pages.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

namespace {

int intQuery(const BackendRequest& r, const QString& name, int fallback, int low, int high) {
    return std::clamp(r.query(name).value_or(QString::number(fallback)).toInt(), low, high);
}

}  // namespace

void registerBrowserFilesRoutes(Backend& backend) {
    // A small PDF; ?cd= replaces the Content-Disposition value, ?type= the content type.
    backend.route("GET", "/browser-site/files/report", [](const BackendRequest& r) {
        const QByteArray cd = r.query("cd").value_or(QStringLiteral("attachment; filename=\"report.pdf\"")).toUtf8();
        const QByteArray type = r.query("type").value_or(QStringLiteral("application/pdf")).toUtf8();
        QByteArray body = "%PDF-1.4\n% Quarterly report\n";
        body += r.query("body").value_or(QString()).toUtf8();
        return BackendResponse::bytes(body, type).withHeader("Content-Disposition", cd);
    });
    // The head comes after ?ms= milliseconds.
    backend.route("GET", "/browser-site/files/stall-head", [](const BackendRequest& r) {
        return BackendResponse::bytes("late", "text/plain").afterDelay(intQuery(r, "ms", 5000, 0, 60000));
    });
    // Three bytes, then silence for ?ms=, then the rest.
    backend.route("GET", "/browser-site/files/stall-body", [](const BackendRequest& r) {
        return BackendResponse::streamed(StreamScript().raw("abc").delay(intQuery(r, "ms", 5000, 0, 60000)).raw("def"),
                                         "application/octet-stream")
            .withHeader("Content-Disposition", "attachment; filename=\"stalled.bin\"");
    });
    // ?bytes= of body; with ?announce=1 the length is declared up front.
    backend.route("GET", "/browser-site/files/huge", [](const BackendRequest& r) {
        const qint64 size = std::clamp<qint64>(r.query("bytes").value_or("1048576").toLongLong(), 0, qint64(1) << 32);
        StreamScript script;
        script.fill(size);
        if (r.query("announce") == QStringLiteral("1")) script.contentLength(size);
        return BackendResponse::streamed(script, "application/octet-stream")
            .withHeader("Content-Disposition", "attachment; filename=\"huge.bin\"");
    });
    // A redirect to ?to=.
    backend.route("GET", "/browser-site/files/hop", [](const BackendRequest& r) {
        return BackendResponse::empty(302).withHeader("Location", r.query("to").value_or("/").toUtf8());
    });
    // The Cookie header the request carried, as a text file.
    backend.route("GET", "/browser-site/files/cookies", [](const BackendRequest& r) {
        return BackendResponse::bytes("cookie: " + r.header("Cookie") + "\n", "text/plain")
            .withHeader("Content-Disposition", "attachment; filename=\"cookies.txt\"");
    });
    // Sets ?name=?value= with the attributes ?attrs= (e.g. "Domain=tovik.test; Secure").
    backend.route("GET", "/browser-site/files/set-cookie", [](const BackendRequest& r) {
        QByteArray cookie = r.query("name").value_or("sid").toUtf8() + '=' + r.query("value").value_or("v").toUtf8() +
                            "; Path=/";
        if (const auto attrs = r.query("attrs"); attrs && !attrs->isEmpty()) cookie += "; " + attrs->toUtf8();
        return BackendResponse::text(QStringLiteral("<!doctype html><title>Cookie set</title><p>Set.</p>"), 200,
                                     "text/html; charset=utf-8")
            .withHeader("Set-Cookie", cookie);
    });
}

}  // namespace tovik::backend
