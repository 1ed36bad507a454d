#include "features/gpt_astrology/data/astrology_wire.h"

#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/data/reply_lists.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"

#include <QUrl>

#include <cmath>

namespace tovik::gpt_astrology {
namespace {

using assistant_kit::firstText;

using core::FormFields;

void add(FormFields& f, const char* name, const QString& value) {
    f.emplace_back(QString::fromLatin1(name), Json(json::toStdString(value)));
}
void add(FormFields& f, const char* name, int value) {
    add(f, name, QString::number(value));
}

void addIdentity(FormFields& f, const assistant_kit::AssistantIdentity& id, const QString& type) {
    add(f, "key", id.key);
    add(f, "uid", id.uid);
    add(f, "auth", id.auth);
    add(f, "sub", id.sub);
    add(f, "type", type);
}

void addBirth(FormFields& f, const BirthData& b, bool partner) {
    const auto n = [partner](const char* base) {
        return partner ? std::string("s") + base : std::string(base);
    };
    const auto put = [&](const char* base, const QString& v) {
        f.emplace_back(QString::fromStdString(n(base)), Json(json::toStdString(v)));
    };
    put("day", QString::number(b.day));
    put("month", QString::number(b.month));
    put("year", QString::number(b.year));
    put("hour", QString::number(b.hour));
    put("min", QString::number(b.minute));
    put("lat", realText(b.latitude));
    put("lon", realText(b.longitude));
    put("tzone", realText(b.tzone));
}

[[noreturn]] void unreadable(const char* what) {
    throw AstrologyFormatError(
        QStringLiteral("The reading could not be read (%1).").arg(QLatin1String(what)));
}

const Json* present(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    return v && !v->is_null() ? v : nullptr;
}

const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (const Json* v = present(object, k)) return v;
    return nullptr;
}

std::optional<double> numberOf(const Json& object, std::string_view key, const char* what) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) unreadable(what);
    return v->get<double>();
}

std::optional<int> integerOf(const Json* v, const char* what) {
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return int(v->get<qint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 2e9) return int(d);
    }
    unreadable(what);
}

// The integer of a value's text form ("7", 7); none for anything else.
std::optional<int> integerOfText(const Json* v) {
    if (!v) return std::nullopt;
    bool ok = false;
    const int n = json::asText(*v).trimmed().toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

void checkStatusCode(const Json& map, std::initializer_list<std::string_view> keys) {
    if (const Json* v = firstPresent(map, keys); v && !v->is_number_integer()) unreadable("status code");
}

QStringList textList(const Json* v, bool dropEmpty) {
    QStringList out;
    if (!v) return out;
    if (v->is_array()) {
        for (const Json& e : *v) {
            const QString t = json::asText(e);
            if (dropEmpty && t.isEmpty()) continue;
            out.append(t);
        }
    } else if (v->is_string()) {
        const QString t = json::asText(*v);
        if (!dropEmpty || !t.isEmpty()) out.append(t);
    }
    return out;
}

std::optional<QDate> dateOf(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const QString t = json::asText(*v).trimmed();
        if (const QDate d = QDate::fromString(t, Qt::ISODate); d.isValid()) return d;
        if (auto dt = text::parseIso8601(t)) {
            // The calendar date as written, whatever its zone.
            if (const QDate d = QDate::fromString(t.left(10), Qt::ISODate); d.isValid()) return d;
            return dt->date();
        }
        return std::nullopt;
    }
    if (v->is_object()) {
        const auto y = integerOfText(present(*v, "year"));
        const auto m = integerOfText(present(*v, "month"));
        const auto d = integerOfText(present(*v, "day"));
        if (!y || !m || !d) return std::nullopt;
        const QDate date(*y, *m, *d);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    return std::nullopt;
}

QString looseKey(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size())).toLower().remove(u'_');
}

// The value of the first candidate key present and not null; else the first entry whose key,
// lower-cased without "_", equals a candidate's (even a null).
const Json* lookup(const Json& object, std::initializer_list<std::string_view> keys) {
    if (const Json* v = firstPresent(object, keys)) return v;
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString k = looseKey(it.key());
        for (auto c : keys)
            if (k == looseKey(c)) return &it.value();
    }
    return nullptr;
}

std::optional<QString> lookupText(const Json& object, std::initializer_list<std::string_view> keys) {
    const Json* v = lookup(object, keys);
    return v && !v->is_null() ? std::optional(json::asText(*v)) : std::nullopt;
}

}  // namespace

QString realText(double value) {
    return json::asText(Json(value));
}

FormFields numerologyForm(const assistant_kit::AssistantIdentity& id, NumerologySubtype subtype, int day,
                          int month, int year, const QString& fullName) {
    FormFields f;
    addIdentity(f, id, apiType(subtype));
    add(f, "day", day);
    add(f, "month", month);
    add(f, "year", year);
    add(f, "full_name", fullName.trimmed());
    return f;
}

FormFields natalChartForm(const assistant_kit::AssistantIdentity& id, NatalChartSubtype subtype,
                          const BirthData& birth) {
    FormFields f;
    addIdentity(f, id, apiType(subtype));
    addBirth(f, birth, false);
    return f;
}

FormFields compatibilityForm(const assistant_kit::AssistantIdentity& id, CompatibilitySubtype subtype,
                             const BirthData& first, const BirthData& partner) {
    FormFields f;
    addIdentity(f, id, apiType(subtype));
    addBirth(f, first, false);
    addBirth(f, partner, true);
    return f;
}

FormFields tarotForm(const assistant_kit::AssistantIdentity& id, const QString& love, const QString& career,
                     const QString& finance) {
    FormFields f;
    addIdentity(f, id, QStringLiteral("tarot_prediction"));
    add(f, "love", love);
    add(f, "career", career);
    add(f, "finance", finance);
    return f;
}

Json normalizeJson(const Json& reply) {
    if (reply.is_object()) return reply;
    if (!reply.is_string()) return Json::object();
    const QString text = json::asText(reply).trimmed();
    const qsizetype brace = text.indexOf(u'{');
    if (brace < 0) return Json::object();
    QString error;
    const auto decoded = json::parse(QStringView(text).mid(brace).toString(), &error);
    if (!decoded) throw AstrologyFormatError(QStringLiteral("The server's reply could not be read."));
    return decoded->is_object() ? *decoded : Json::object();
}

ReadingReply readReadingReply(const Json& map) {
    checkStatusCode(map, {"statusCode", "status_code"});
    ReadingReply r;
    r.error = firstText(map, {"error"});
    if (const Json* result = present(map, "result"); result && result->is_object()) r.result = *result;
    return r;
}

NumerologyResultEntity readNumerologyResult(const Json& o) {
    NumerologyResultEntity e;
    e.birthDate = dateOf(firstPresent(o, {"birth_date", "birthDate"}));
    e.report = textList(present(o, "report"), false);
    e.number = integerOfText(firstPresent(o, {"lifepath_number", "expression_number", "number"}));
    e.name = firstText(o, {"name", "full_name"});
    return e;
}

NatalChartResultEntity readNatalChartResult(const Json& o) {
    NatalChartResultEntity e;
    if (const Json* planets = present(o, "planets"); planets && planets->is_array()) {
        for (const Json& p : *planets) {
            if (!p.is_object()) continue;
            PlanetEntity pl;
            pl.name = firstText(p, {"name"});
            pl.fullDegree = numberOf(p, "full_degree", "degree");
            pl.normDegree = numberOf(p, "norm_degree", "degree");
            pl.isRetro = firstText(p, {"is_retro"});
            pl.sign = firstText(p, {"sign"});
            pl.signLord = firstText(p, {"sign_lord"});
            pl.house = integerOf(present(p, "house"), "house");
            e.planets.append(std::move(pl));
        }
    }
    if (const Json* houses = present(o, "houses"); houses && houses->is_array()) {
        for (const Json& h : *houses) {
            if (!h.is_object()) continue;
            HouseEntity he;
            he.number = integerOf(firstPresent(h, {"house_id", "house"}), "house");
            he.sign = firstText(h, {"sign"});
            he.startDegree = numberOf(h, "start_degree", "degree");
            he.endDegree = numberOf(h, "end_degree", "degree");
            e.houses.append(std::move(he));
        }
    }
    e.ascendant = numberOf(o, "ascendant", "ascendant");
    return e;
}

CompatibilityResultEntity readCompatibilityResult(const Json& o) {
    CompatibilityResultEntity e;
    e.loveReport = textList(firstPresent(o, {"love_report", "loveReport"}), true);
    e.romanticForecast = textList(firstPresent(o, {"romantic_forecast", "romanticForecast"}), true);
    return e;
}

TarotResultEntity readTarotResult(const Json& o) {
    TarotResultEntity e;
    e.love = firstText(o, {"love"});
    e.career = firstText(o, {"career"});
    e.finance = firstText(o, {"finance"});
    return e;
}

AstrologySavedResult readSavedReading(AstrologyTabType tab, const QString& resultText) {
    const auto decoded = json::parse(resultText);
    if (!decoded || !decoded->is_object()) throw AstrologyFormatError(QStringLiteral("not an object"));
    Json object = *decoded;
    if (const auto it = decoded->find("result"); it != decoded->end() && it->is_object())
        object = *it;
    else if (const auto it2 = decoded->find("Result"); it2 != decoded->end() && it2->is_object())
        object = *it2;
    AstrologySavedResult out;
    switch (tab) {
        case AstrologyTabType::tarotPredictions:
            out.tarot = readTarotResult(object);
            break;
        case AstrologyTabType::compatibility:
            out.compatibility = readCompatibilityResult(object);
            break;
        case AstrologyTabType::natalChart:
            out.natalChart = readNatalChartResult(object);
            break;
        case AstrologyTabType::numerology:
            out.numerology = readNumerologyResult(object);
            break;
    }
    return out;
}

QList<AstrologyHistoryItemEntity> readHistory(const Json& map) {
    checkStatusCode(map, {"statusCode", "status_code", "StatusCode", "Status_Code"});
    return assistant_kit::readObjects(firstPresent(map, {"data", "Data"}), [](const Json& item) {
        AstrologyHistoryItemEntity e;
        if (const Json* id = lookup(item, {"id"}); id && !id->is_null()) {
            if (id->is_number_integer()) {
                e.id = id->get<qint64>();
            } else {
                bool ok = false;
                const qint64 n = json::asText(*id).trimmed().toLongLong(&ok);
                e.id = ok ? n : 0;
            }
        }
        if (const Json* r = lookup(item, {"result", "raw_result"}); r && !r->is_null())
            e.result = r->is_object() ? QString::fromStdString(json::dump(*r)) : json::asText(*r);
        e.type = lookupText(item, {"type"});
        e.subtype = lookupText(item, {"subtype", "sub_type"});
        e.date = lookupText(item, {"date"});
        e.uploadedAt = lookupText(item, {"uploaded_at", "uploadedAt", "upload_at"});
        return e;
    });
}

bool readDeleted(const Json& map) {
    return assistant_kit::deletedIn(map, {.anyCase = false});
}

QString geocodingQuery(const QString& city, const QString& country, int count, const QString& language,
                       const QString& format) {
    const auto component = [](const QString& s) {
        return QString::fromLatin1(QUrl::toPercentEncoding(s).replace("%20", "+"));
    };
    return QStringLiteral("name=") + component(city + u',' + country) + QStringLiteral("&count=") +
           QString::number(count) + QStringLiteral("&language=") + component(language) +
           QStringLiteral("&format=") + component(format);
}

std::optional<GeocodingEntity> readGeocoding(const Json& map) {
    const Json* results = present(map, "results");
    if (!results || !results->is_array()) return std::nullopt;
    for (const Json& r : *results) {
        if (!r.is_object()) continue;
        // A place without both coordinates is no place: 0,0 is the sea off Africa.
        const Json* lat = present(r, "latitude");
        const Json* lon = present(r, "longitude");
        if (!lat || !lon || !lat->is_number() || !lon->is_number()) return std::nullopt;
        GeocodingEntity g;
        g.latitude = lat->get<double>();
        g.longitude = lon->get<double>();
        g.timezone = firstText(r, {"timezone"}).value_or(QString());
        return g;
    }
    return std::nullopt;
}

QString extractCardId(const QString& url) {
    QString piece;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString path = parsed.isValid() ? parsed.path() : QString();
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (parsed.isValid() && !segments.isEmpty())
        piece = segments.last();
    else
        piece = url.split(u'/').last();
    return piece.split(u'.').first();
}

}  // namespace tovik::gpt_astrology
