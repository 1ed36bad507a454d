// The astrology assistant's side of the stand-in. The four reading calls ("astro/numerology",
// "natalchart", "compatibility", "tarot", multipart) answer a canned reading of their kind and keep
// it as a saved reading of the asking uid's user. Words in the numerology name pick another reply:
//   noise         the reply is a JSON text with words before the object
//   deep          a JSON text nested 10,000 deep after the "{"
//   oops          an "error" text
//   locked        a 401 with a "message"
// Saved readings ("historydt", "delDt", "downloadDt") are per user; each user starts with a saved
// tarot reading whose result is JSON text and a numerology reading whose result is an object,
// plus one (id 990) whose result is no JSON at all. "delDt" of an id from 900 up answers
// "statusCode" as the text "200" and keeps the reading. "downloadDt" answers a one-page PDF.
// The place search GET "/v1/search" knows a few cities with their IANA zones ("Slowtown" answers
// after a minute, "Atlantis" has no coordinates, "Olympus" names a zone nobody knows), and the
// tarot cards 1-78 and "back_side.jpg" are JPEGs drawn here.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include <cmath>
#include <memory>

namespace tovik::backend {
namespace {

// The owner is the account's user id where the uid could be resolved, otherwise the uid itself
// (see ownerOf), and the history call compares against exactly this text.
struct SavedReading {
    qint64 id = 0;
    QString owner, type, subtype;
    Json result;  // an object, or a text
    QString uploadedAt;
};

// Every handler takes the lock before it touches a member. New ids count up from 500, and delDt
// keeps any id of 900 or more, so ids that should be deletable have to stay below that border.
struct AstrologyStore {
    QMutex lock;
    qint64 next = 500;
    QList<SavedReading> readings;  // oldest first
    // Owners who already got their sample readings. A deleted sample therefore stays deleted
    // instead of coming back with the next call.
    QSet<QString> seeded;
};

QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

int numberField(const BackendRequest& r, const QString& name) {
    return fieldOf(r, name).value_or(QString()).toInt();
}

// Adds up the decimal digits until one digit is left, but stops early at 11, 22 and 33. So 1990
// gives 19, then 10, then 1, while 29 stops at 11. Zero and negative numbers come back unchanged.
int reduceDigits(int n) {
    while (n > 9 && n != 11 && n != 22 && n != 33) {
        int s = 0;
        for (; n > 0; n /= 10) s += n % 10;
        n = s;
    }
    return n;
}

// The life path number adds the separately reduced day, month and year: 4, 7 and 1990 give 4 + 7 +
// 1 = 12, and then 3. The expression number ignores the date and uses the letters of the name.
Json numerologyResult(const QString& name, int d, int m, int y, bool expression) {
    int number = reduceDigits(d) + reduceDigits(m) + reduceDigits(y);
    if (expression) {
        number = 0;
        for (QChar c : name.toUpper())
            if (c >= u'A' && c <= u'Z') number += (c.unicode() - 'A') % 9 + 1;
    }
    number = reduceDigits(number);
    Json report = Json::array();
    report.push_back(QStringLiteral("Your %1 number %2 speaks of a steady, curious mind.")
                         .arg(expression ? QStringLiteral("expression") : QStringLiteral("life path"))
                         .arg(number)
                         .toStdString());
    report.push_back("You learn best by doing, and others look to you when plans need a first step.");
    report.push_back("Balance ambition with rest: the coming season favours patient work over haste.");
    return Json{{"name", name.toStdString()},
                {"birth_date", {{"year", QString::number(y).toStdString()}, {"month", m}, {"day", d}}},
                {expression ? "expression_number" : "lifepath_number", number},
                {"report", report}};
}

Json natalResult(int d, int m, double lat, double lon, double tzone, bool horoscope) {
    static const char* planets[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus",
                                    "Neptune", "Pluto", "North Node", "Chiron"};
    static const char* signs[] = {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
                                  "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    static const char* lords[] = {"Mars", "Venus", "Mercury", "Moon", "Sun", "Mercury",
                                  "Venus", "Mars", "Jupiter", "Saturn", "Saturn", "Jupiter"};
    Json ps = Json::array();
    for (int i = 0; i < 12; ++i) {
        // No astronomy, just a sum taken round the circle. For day 4, month 7, latitude 28.6 and
        // zone 5.5 the first planet lands at 45.2 + 207.9 + 34.1 = 287.2 degrees: sign index 9,
        // Capricorn, with Saturn as lord, and 17.2 degrees into the sign.
        const double full = std::fmod(d * 11.3 + m * 29.7 + i * 47.9 + lat + tzone, 360.0);
        const int sign = int(full / 30);
        // is_retro is a text, not a boolean, and is "true" for the indices 3, 7 and 11. The house
        // counts signs from the one the longitude falls in: longitude 77.2 is index 2, so sign
        // index 9 gets (9 + 12 - 2) % 12 + 1 = 8.
        Json p{{"name", planets[i]},
               {"full_degree", std::round(full * 1000) / 1000},
               {"norm_degree", std::round(std::fmod(full, 30.0) * 1000) / 1000},
               {"is_retro", i % 4 == 3 ? "true" : "false"},
               {"sign", signs[sign]},
               {"sign_lord", lords[sign]},
               {"house", (sign + 12 - int(lon / 30 + 12) % 12) % 12 + 1}};
        ps.push_back(p);
    }
    Json hs = Json::array();
    // fmod keeps the sign of its left side, so 360 is added first; that covers longitudes down to
    // -180 and zones down to -12. With longitude 77.2, zone 5.5 and day 4 the ascendant is 172.1
    // degrees.
    const double asc = std::fmod(lon + tzone * 15 + d * 3.1 + 360.0, 360.0);
    for (int i = 0; i < 12; ++i) {
        // Houses are equal slices of 30 degrees starting at the ascendant, not at a sign border,
        // so 172.1 opens the first house in Virgo. The end wraps as well: a house starting at 345
        // ends at 15.
        const double start = std::fmod(asc + i * 30.0, 360.0);
        hs.push_back({{"house_id", i + 1}, {"sign", signs[int(start / 30)]},
                      {"start_degree", std::round(start * 100) / 100},
                      {"end_degree", std::round(std::fmod(start + 30.0, 360.0) * 100) / 100}});
    }
    Json result{{"planets", ps}, {"houses", hs}, {"ascendant", std::round(asc * 10000) / 10000}};
    // Cuts the list to Sun to Saturn by position, so reordering the planet names would change what
    // a horoscope contains.
    if (horoscope) result["planets"] = Json(ps.begin(), ps.begin() + 7);
    return result;
}

Json compatibilityResult() {
    return Json{{"love_report",
                 {"Your Venus signs share an element, so affection comes easily and is easy to read.",
                  "Mars in fire for both of you brings energy; agree on how to settle arguments early.", ""}},
                {"romantic_forecast",
                 {"The next months favour shared plans: a trip or a project brings you closer.",
                  "Late spring asks for patience with family matters; talk before deciding."}}};
}

const char* kTarotTexts[] = {
    "New beginnings in love: an honest talk opens a door you thought was closed.",
    "Your work is noticed. Take the lead on the project that others hesitate over.",
    "Money flows steadily; a small, patient saving now grows into a cushion by autumn."};

// Card numbers are inserted as received, and an absent one leaves a gap after "Card". Both values
// go into a single arg call, so a percent sign and digit in the card text are not taken for a
// placeholder.
Json tarotResult(const QString& love, const QString& career, const QString& finance) {
    return Json{{"love", QStringLiteral("Card %1 — %2").arg(love, QLatin1String(kTarotTexts[0])).toStdString()},
                {"career", QStringLiteral("Card %1 — %2").arg(career, QLatin1String(kTarotTexts[1])).toStdString()},
                {"finance", QStringLiteral("Card %1 — %2").arg(finance, QLatin1String(kTarotTexts[2])).toStdString()}};
}

// The caller must hold the store's lock. Does nothing for an empty owner or one seen before. The
// samples are appended from oldest to newest, 30, 6 and 1 days back, the order that the history
// call reverses.
void seed(AstrologyStore& store, const QString& owner) {
    if (owner.isEmpty() || store.seeded.contains(owner)) return;
    store.seeded.insert(owner);
    const QDateTime t = QDateTime::currentDateTimeUtc();
    store.readings.append({990, owner, QStringLiteral("natal_chart"), QStringLiteral("western_chart_data"),
                           Json("chart unavailable"), t.addDays(-30).toString(Qt::ISODate)});
    // The result is the dumped text of an object, with the same "result" wrapper that newly kept
    // readings have, so it takes a second parse to reach the cards.
    store.readings.append({store.next++, owner, QStringLiteral("tarot"), QStringLiteral("tarot_prediction"),
                           Json(Json{{"result", tarotResult("1", "22", "57")}}.dump()),
                           t.addDays(-6).toString(Qt::ISODate)});
    // Here the result is the bare numerology object without the "result" wrapper, and the date has
    // a blank instead of a T and no zone, so the history covers several stored shapes at once.
    store.readings.append({store.next++, owner, QStringLiteral("numerology"), QStringLiteral("expression_number"),
                           numerologyResult(QStringLiteral("Jordan Lee"), 4, 7, 1990, true),
                           t.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

Json savedJson(const SavedReading& r) {
    return Json{{"id", r.id},
                {"type", r.type.toStdString()},
                {"Sub_Type", r.subtype.toStdString()},
                {"result", r.result},
                {"uploaded_at", r.uploadedAt.toStdString()}};
}

// Matches parts of the name in any letter case, and the first match wins: a name with both
// "locked" and "oops" gets the 401. An empty optional means that the caller goes on with the
// normal reply.
std::optional<BackendResponse> scripted(const QString& word, const Json& reply) {
    const QString w = word.toLower();
    if (w.contains(QLatin1String("locked"))) return BackendResponse::json({{"message", "Unauthenticated."}}, 401);
    if (w.contains(QLatin1String("oops")))
        return BackendResponse::json({{"statusCode", 200}, {"error", "The stars are busy, try again later."}});
    // The braces are never closed. They sit inside a JSON string, so the body itself parses, and
    // only a reader that goes on to parse the inner text meets the depth.
    if (w.contains(QLatin1String("deep")))
        return BackendResponse::json(Json("reading: " + std::string(10000, '{')));
    if (w.contains(QLatin1String("noise"))) return BackendResponse::json(Json("reading ready " + reply.dump()));
    return std::nullopt;
}

// Seven-segment digits, since there are no fonts in a console stand-in.
void drawNumber(QPainter& p, int n, const QRect& box, const QColor& colour) {
    // Bit i of an entry switches on segs[i] below, so this table and the order of the rectangles
    // have to change together.
    static const int segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const QString digits = QString::number(n);
    // One digit width more than needed is reserved as margin. For 57 in the 140 wide box that
    // gives w = 46 and stroke t = 7, and the first digit starts at 119 - 46 + 7 = 80.
    const int w = box.width() / (int(digits.size()) + 1), h = box.height(), t = std::max(3, w / 6);
    int x = box.center().x() - w * int(digits.size()) / 2 + t;
    for (QChar c : digits) {
        // digitValue gives -1 for a minus sign, so n must not be negative; the card route lets
        // only 1 to 78 through.
        const int s = segments[c.digitValue()];
        const int dw = w - 2 * t, y = box.top();
        const QRect segs[7] = {{x, y, dw, t},           {x + dw - t, y, t, h / 2},      {x + dw - t, y + h / 2, t, h / 2},
                               {x, y + h - t, dw, t},   {x, y + h / 2, t, h / 2},       {x, y, t, h / 2},
                               {x, y + h / 2 - t / 2, dw, t}};
        for (int i = 0; i < 7; ++i)
            if (s & (1 << i)) p.fillRect(segs[i], colour);
        x += w;
    }
}

QByteArray cardJpeg(int n) {
    QImage img(240, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 240, 400);
    if (n == 0) {
        g.setColorAt(0, QColor(0x31, 0x1B, 0x92));
        g.setColorAt(1, QColor(0x12, 0x0A, 0x3A));
    } else {
        // A step of 37 shares no factor with 360, so the cards 1 to 78 start from different hues;
        // card 22 gets 814 % 360 = 94 and fades to hue 154.
        g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 120, 240));
        g.setColorAt(1, QColor::fromHsv((n * 37 + 60) % 360, 200, 120));
    }
    // A new QImage has undefined pixels, so this fill has to cover the whole area before anything
    // else is drawn.
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(0xF5, 0xD0, 0x6B), 6));
    p.drawRoundedRect(QRectF(10, 10, 220, 380), 14, 14);
    if (n == 0) {
        p.setBrush(QColor(0xF5, 0xD0, 0x6B));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawEllipse(QPointF(120 + 70 * std::cos(a), 200 + 70 * std::sin(a)), 10, 10);
        }
        p.drawEllipse(QPointF(120, 200), 28, 28);
    } else {
        p.setBrush(QColor(255, 255, 255, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(120, 150), 60, 60);
        drawNumber(p, n, QRect(50, 250, 140, 90), QColor(0xFF, 0xFF, 0xFF));
    }
    p.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return out;
}

struct City {
    const char* name;
    const char* country;
    double lat, lon;
    const char* zone;
};
const City kCities[] = {
    {"New Delhi", "India", 28.6139, 77.209, "Asia/Kolkata"},
    {"Mumbai", "India", 19.076, 72.8777, "Asia/Kolkata"},
    {"London", "United Kingdom", 51.5072, -0.1276, "Europe/London"},
    {"New York", "United States", 40.7128, -74.006, "America/New_York"},
    {"San Francisco", "United States", 37.7749, -122.4194, "America/Los_Angeles"},
    {"Paris", "France", 48.8566, 2.3522, "Europe/Paris"},
    {"Tokyo", "Japan", 35.6762, 139.6503, "Asia/Tokyo"},
    {"Sydney", "Australia", -33.8688, 151.2093, "Australia/Sydney"},
    {"Olympus", "Greece", 40.0859, 22.3583, "Mars/Olympus"},
};

}  // namespace

void registerAstrologyRoutes(Backend& backend, AccountDirectory accounts) {
    auto store = std::make_shared<AstrologyStore>();
    // Falls back to the uid itself when there is no lookup, no such account or no user id, so a
    // reading is kept in either case.
    auto ownerOf = [accounts](const QString& uid) {
        if (!accounts.byUid) return uid;
        const auto account = accounts.byUid(uid);
        return account && !account->userId.isEmpty() ? account->userId : uid;
    };
    auto keep = [store, ownerOf](const BackendRequest& r, const QString& kind, const Json& result) {
        // Resolved before the lock is taken: the lookup may take a lock of its own, and this way
        // the two are not held together.
        const QString owner = ownerOf(fieldOf(r, QStringLiteral("uid")).value_or(QString()));
        QMutexLocker locked(&store->lock);
        seed(*store, owner);
        store->readings.append({store->next++, owner, kind, fieldOf(r, QStringLiteral("type")).value_or(QString()),
                                Json{{"result", result}}, now()});
    };
    auto reply = [](const Json& result) {
        return Json{{"statusCode", 200}, {"status", "success"}, {"result", result}};
    };
    backend.route("POST", "/astro/numerology", [keep, reply](const BackendRequest& r) {
        const QString name = fieldOf(r, QStringLiteral("full_name")).value_or(QString());
        const bool expression = fieldOf(r, QStringLiteral("type")) == QStringLiteral("expression_number");
        const Json result = numerologyResult(name, numberField(r, QStringLiteral("day")),
                                             numberField(r, QStringLiteral("month")),
                                             numberField(r, QStringLiteral("year")), expression);
        // Comes before keep, so a scripted reply leaves nothing in the history.
        if (auto s = scripted(name, reply(result))) return *s;
        keep(r, QStringLiteral("numerology"), result);
        return BackendResponse::json(reply(result));
    });
    backend.route("POST", "/astro/natalchart", [keep, reply](const BackendRequest& r) {
        const Json result =
            natalResult(numberField(r, QStringLiteral("day")), numberField(r, QStringLiteral("month")),
                        fieldOf(r, QStringLiteral("lat")).value_or(QString()).toDouble(),
                        fieldOf(r, QStringLiteral("lon")).value_or(QString()).toDouble(),
                        fieldOf(r, QStringLiteral("tzone")).value_or(QString()).toDouble(),
                        fieldOf(r, QStringLiteral("type")) == QStringLiteral("western_horoscope"));
        keep(r, QStringLiteral("natal_chart"), result);
        return BackendResponse::json(reply(result));
    });
    backend.route("POST", "/astro/compatibility", [keep, reply](const BackendRequest& r) {
        const Json result = compatibilityResult();
        keep(r, QStringLiteral("compatibility"), result);
        return BackendResponse::json(reply(result));
    });
    backend.route("POST", "/astro/tarot", [keep, reply](const BackendRequest& r) {
        const Json result = tarotResult(fieldOf(r, QStringLiteral("love")).value_or(QString()),
                                        fieldOf(r, QStringLiteral("career")).value_or(QString()),
                                        fieldOf(r, QStringLiteral("finance")).value_or(QString()));
        keep(r, QStringLiteral("tarot"), result);
        return BackendResponse::json(reply(result));
    });
    backend.route("POST", "/astro/historydt", [store](const BackendRequest& r) {
        const QString userId = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        QMutexLocker locked(&store->lock);
        // The history may be the first call a user makes, so the samples are added here too. This
        // call reads "user_id", whereas saving starts from "uid" and translates it.
        seed(*store, userId);
        Json data = Json::array();
        for (auto it = store->readings.crbegin(); it != store->readings.crend(); ++it)
            if (it->owner == userId) data.push_back(savedJson(*it));
        return BackendResponse::json({{"statusCode", 200}, {"status", "success"}, {"data", data}});
    });
    backend.route("POST", "/astro/delDt", [store](const BackendRequest& r) {
        bool ok = false;
        const qint64 id = fieldOf(r, QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
        if (ok && id >= 900) return BackendResponse::json({{"statusCode", "200"}});
        QMutexLocker locked(&store->lock);
        // A text that is no number leaves id at 0; testing ok inside makes it match nothing and
        // end in the not-found reply.
        const auto removed = store->readings.removeIf([&](const SavedReading& s) { return ok && s.id == id; });
        if (removed == 0) return BackendResponse::json({{"status", "error"}, {"message", "Reading not found"}});
        return BackendResponse::json({{"status", "success"}, {"statusCode", 200}});
    });
    backend.route("POST", "/astro/downloadDt", [store](const BackendRequest& r) {
        bool ok = false;
        const qint64 id = fieldOf(r, QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
        // The lock is held while the PDF is built, because s refers into the list.
        QMutexLocker locked(&store->lock);
        for (const SavedReading& s : store->readings)
            if (ok && s.id == id)
                return BackendResponse::bytes(
                    onePagePdf({QStringLiteral("Astrology reading %1").arg(id), s.type, s.subtype, s.uploadedAt}),
                    "application/pdf");
        return BackendResponse::json({{"message", "Reading not found"}}, 404);
    });
    backend.route("GET", "/v1/search", [](const BackendRequest& r) {
        const QString query = r.query(QStringLiteral("name")).value_or(QString());
        // Only the part before the first comma counts, so "Paris, France" finds Paris.
        const QString city = query.section(u',', 0, 0).trimmed();
        if (city.compare(QLatin1String("Slowtown"), Qt::CaseInsensitive) == 0)
            return BackendResponse::json({{"results", Json::array()}}).afterDelay(60000);
        if (city.compare(QLatin1String("Atlantis"), Qt::CaseInsensitive) == 0)
            return BackendResponse::json({{"results", {{{"name", "Atlantis"}, {"country", "Ocean"}}}}});
        Json results = Json::array();
        for (const City& c : kCities)
            if (city.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                results.push_back({{"id", 1}, {"name", c.name}, {"latitude", c.lat}, {"longitude", c.lon},
                                   {"country", c.country}, {"timezone", c.zone}});
        Json body{{"generationtime_ms", 0.5}};
        // With no match the key is absent altogether, unlike the empty list that "Slowtown" gets.
        if (!results.empty()) body["results"] = results;
        return BackendResponse::json(body);
    });
    backend.route("GET", "/assets/img/tarot-cards/:name", [](const BackendRequest& r) {
        QString name = r.params.value(QStringLiteral("name"));
        if (!name.endsWith(QLatin1String(".jpg"))) return BackendResponse::notFound(QStringLiteral("No such card"));
        name.chop(4);
        if (name == QLatin1String("back_side")) {
            static const QByteArray back = cardJpeg(0);
            return BackendResponse::bytes(back, "image/jpeg");
        }
        bool ok = false;
        const int n = name.toInt(&ok);
        // The lower bound matters because cardJpeg draws the back for 0.
        if (!ok || n < 1 || n > 78) return BackendResponse::notFound(QStringLiteral("No such card"));
        return BackendResponse::bytes(cardJpeg(n), "image/jpeg");
    });
}

}  // namespace tovik::backend
