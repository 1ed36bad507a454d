// The store directory of the stand-in: 5,000 generated stores in 12 categories (names for every
// letter and for digits, some without a merchant name or a brand id, most with a logo it serves,
// a few with a logo that is missing or only blanks), served whole, by letter path ("/app/dealsData/B",
// "/app/dealsData/0-9") and by search
// ("search" field on "/app/dealsData"), with the optional "category" field. Exit clicks are
// answered and kept in the request log.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/backend/services/rewards_common.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace tovik::backend {
namespace rewards_deals {
namespace {

const char* const kCategories[] = {"Fashion", "Electronics", "Home & Garden", "Beauty",
                                   "Travel",  "Sports",      "Food & Drink",  "Books",
                                   "Toys",    "Health",      "Pets",          "Automotive"};
const char* const kWords[] = {"Market", "Outfitters", "Supply", "Goods",
                              "Depot",  "Collective", "Studio", "Hub"};

// Blanks for every 25th store, a missing logo for every 11th, else its own.
QString logoOf(int i, const QString& origin) {
    if (i % 25 == 0) return QStringLiteral("   ");
    if (origin.isEmpty()) return {};
    return origin +
           (i % 11 == 5 ? QStringLiteral("/deal-logos/missing-%1.png") : QStringLiteral("/deal-logos/%1.png"))
               .arg(i);
}

// A wordmark of a store: a tile in its colour with a disc and two bars.
QByteArray logoPicture(int i) {
    const QColor c = QColor::fromHsv((i * 47) % 360, 170, 200);
    QImage image(160, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(6, 10, 44, 44));
    p.setBrush(c.darker(140));
    p.drawRoundedRect(QRectF(60, 16, 92, 14), 7, 7);
    p.setBrush(c.lighter(120));
    p.drawRoundedRect(QRectF(60, 36, 64, 10), 5, 5);
    p.end();
    return pngBytes(image);
}

}  // namespace
}  // namespace rewards_deals

Json generatedDealsDirectory(int count, const QString& letter, const QString& category, const QString& search,
                             const QString& origin) {
    using namespace rewards_deals;
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    Json deals = Json::object();
    for (const char* c : kCategories) deals[c] = Json::array();
    const QString needle = search.trimmed().toLower();
    for (int i = 0; i < count; ++i) {
        const int slot = i % 27;
        const QString word = QString::fromLatin1(kWords[(i / 27) % 8]);
        const QString name =
            slot == 26
                ? QStringLiteral("%1 %2").arg(i % 97 + 1).arg(word)
                : QStringLiteral("%1%2 %3 %4").arg(letters[slot]).arg(QStringLiteral("ora"), word).arg(i);
        const char* cat = kCategories[(i * 7) % 12];
        if (!category.isEmpty() && category != QLatin1String(cat)) continue;
        if (!letter.isEmpty()) {
            const bool digit = letter == QLatin1String("0-9");
            if (digit ? !name.front().isDigit() : !name.startsWith(letter, Qt::CaseInsensitive)) continue;
        }
        if (!needle.isEmpty() && !name.toLower().contains(needle) &&
            !QString::fromLatin1(cat).toLower().contains(needle))
            continue;
        Json store{
            {"brand_id", i % 50 == 0 ? "" : std::to_string(10000 + i)},
            {"store", name.toStdString()},
            {"merchant", i % 40 == 0 ? "" : name.toStdString()},
            {"cashback_value", QStringLiteral("%1%").arg(i % 15 + 1).toStdString()},
            {"cashback", i % 3 == 0 ? "" : QStringLiteral("%1%").arg(i % 15 + 1).toStdString()},
            {"redirect_link",
             QStringLiteral("https://store-%1.example.com/go?ref={tovik-shopperid}").arg(i).toStdString()},
            {"image_url", logoOf(i, origin).toStdString()},
            {"txt_img", ""}};
        deals[cat].push_back(std::move(store));
    }
    Json categories = Json::array({"All Categories"});
    for (const char* c : kCategories) categories.push_back(c);
    return Json{{"status", true}, {"response", {{"deals", deals}, {"categories", categories}}}};
}

void registerDealsRoutes(Backend& backend, AccountDirectory accounts) {
    using namespace rewards_deals;
    const auto serve = [accounts](const BackendRequest& r, const QString& letter) {
        if (!accounts.signedIn(r)) return rewards::unauthorised();
        const QString search = letter.isEmpty() ? rewards::formField(r, QStringLiteral("search")) : QString();
        return BackendResponse::json(generatedDealsDirectory(
            5000, letter, rewards::formField(r, QStringLiteral("category")), search, originOf(r)));
    };
    backend.route("POST", "/app/dealsData", [serve](const BackendRequest& r) { return serve(r, {}); });
    backend.route("POST", "/app/dealsData/:letter", [serve](const BackendRequest& r) {
        return serve(r, r.params.value(QStringLiteral("letter")));
    });
    backend.route("GET", "/deal-logos/:name", [](const BackendRequest& r) {
        QString name = r.params.value(QStringLiteral("name"));
        name.remove(QStringLiteral(".png"));
        bool ok = false;
        const int i = name.toInt(&ok);
        if (!ok) return BackendResponse::json({{"error", "no such logo"}}, 404);
        return BackendResponse::bytes(logoPicture(i), "image/png");
    });
    backend.route("POST", "/app/store-exit-clicks", [](const BackendRequest&) {
        return BackendResponse::json({{"status", true}, {"message", "Click recorded"}});
    });
}

}  // namespace tovik::backend
