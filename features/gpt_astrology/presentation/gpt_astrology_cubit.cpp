/*
 * Holds the astrology state and runs the requests that change it. A submit method parses and
 * checks its input, reports the first problem through fail(), and otherwise gives request() a
 * coroutine that asks the repository. request() shows the busy flag, waits, stores the reading and
 * reloads the history. Saved history items take another path: they are parsed back into a reading
 * and shown without a new request. Coroutines test a lifetime token after a wait, before they
 * touch the object again, because it may have been destroyed meanwhile.
 */
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"

#include "core/config/app_info.h"
#include "core/errors/exceptions.h"
#include "core/services/platform_share.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tovik::gpt_astrology {
namespace {

const QString kDash = QStringLiteral("\u2014");

// Accepts a whole decimal number with blanks around it: " 07 " gives 7. Empty text, "1.5", "12a"
// and values too large for an int give no number, so callers need one test for all of these.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// A missing part fails before it is dereferenced. The range runs from 0:00 to 23:59, so 24:00 is
// refused.
bool validTime(const std::optional<int>& h, const std::optional<int>& m) {
    return h && m && *h >= 0 && *h <= 23 && *m >= 0 && *m <= 59;
}

QString two(double v) {
    return QString::number(v, 'f', 2);
}

// The dash stands for a missing value only; a value that is present but empty stays empty.
QString textOrDash(const std::optional<QString>& s) {
    return s ? *s : kDash;
}

// Trims the ends of the whole text, while the blank lines between sections stay.
QString joined(const QStringList& lines) {
    return lines.join(u'\n').trimmed();
}

// Rethrows the stored exception to find its type, so the pointer must not be null. The handlers
// are tried in order, and the specific types must stay ahead of std::exception. What none of them
// recognises ends at the general sentence.
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::ApiException& e) {
        return e.message();
    } catch (const AstrologyFormatError& e) {
        return e.message();
    } catch (const std::exception& e) {
        // Takes the prefix out wherever it occurs, so "Exception: timed out" is shown as "timed
        // out".
        return QString::fromUtf8(e.what()).remove(QStringLiteral("Exception: "));
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}

QString formatNumerology(const GptAstrologyState& s, const NumerologyResultEntity& r) {
    QStringList lines;
    // The heading line is written even without a number, with a dash in its place; the name, date
    // and report lines are left out when they have nothing to show.
    lines << label(s.numerologySubtype) + QStringLiteral(": ") +
                 (r.number ? QString::number(*r.number) : kDash);
    if (r.name && !r.name->isEmpty()) lines << QStringLiteral("Name: ") + *r.name;
    if (r.birthDate)
        lines << QStringLiteral("Birth Date: ") + r.birthDate->toString(QStringLiteral("yyyy-MM-dd"));
    if (!r.report.isEmpty()) {
        lines << QString();
        lines << r.report;
    }
    return joined(lines);
}

QString formatNatalChart(const GptAstrologyState& s, const NatalChartResultEntity& r) {
    QStringList lines;
    lines << label(s.natalChartSubtype);
    if (r.ascendant) lines << QStringLiteral("Ascendant: ") + two(*r.ascendant) + QStringLiteral("°");
    const auto degree = [](const std::optional<double>& d) {
        return d ? two(*d) + QStringLiteral("°") : kDash;
    };
    if (!r.planets.isEmpty()) {
        lines << QString() << QStringLiteral("Planets:")
              << QStringLiteral("Planet | Sign | Degree | House | Retrograde");
        for (const PlanetEntity& p : r.planets) {
            // The flag arrives as text. Exactly "true" or "1" counts as retrograde; a missing flag
            // or other text reads as No.
            const bool retro =
                p.isRetro && (*p.isRetro == QLatin1String("true") || *p.isRetro == QLatin1String("1"));
            // A finished row looks like "Sun | Leo | 123.46° | 5 | No". A missing cell becomes a
            // dash, so the columns still match the header.
            lines << QStringList{textOrDash(p.name), textOrDash(p.sign), degree(p.normDegree),
                                 p.house ? QString::number(*p.house) : kDash,
                                 retro ? QStringLiteral("Yes") : QStringLiteral("No")}
                         .join(QStringLiteral(" | "));
        }
    }
    if (!r.houses.isEmpty()) {
        lines << QString() << QStringLiteral("Houses:") << QStringLiteral("House | Sign | Start° | End°");
        // Uses the same dash rule as the planets, so a house with no end degree still has four
        // cells.
        for (const HouseEntity& h : r.houses)
            lines << QStringList{h.number ? QString::number(*h.number) : kDash, textOrDash(h.sign),
                                 degree(h.startDegree), degree(h.endDegree)}
                         .join(QStringLiteral(" | "));
    }
    return joined(lines);
}

QString formatCompatibility(const GptAstrologyState& s, const CompatibilityResultEntity& r) {
    const bool romantic = s.compatibilitySubtype == CompatibilitySubtype::romanticForecastCouple;
    QStringList chosen = romantic ? r.romanticForecast : r.loveReport;
    // When the list for the chosen subtype is empty, the other one is used. If both are empty, the
    // heading stands alone.
    if (chosen.isEmpty()) chosen = romantic ? r.loveReport : r.romanticForecast;
    QStringList lines{label(s.compatibilitySubtype)};
    // The empty string makes a blank line, and each entry of the list then becomes a line of its
    // own.
    if (!chosen.isEmpty()) lines << QString() << chosen;
    return joined(lines);
}

QString formatTarot(const TarotResultEntity& r) {
    QStringList lines{QStringLiteral("Tarot Predictions:")};
    // Adds heading and text together or not at all, so an absent or empty prediction leaves no
    // bare heading behind.
    const auto add = [&](const std::optional<QString>& text, const QString& heading) {
        if (text && !text->isEmpty()) lines << QString() << heading << *text;
    };
    add(r.love, QStringLiteral("❤️ Love:"));
    add(r.career, QStringLiteral("🗂️ Career:"));
    add(r.finance, QStringLiteral("💰 Finance:"));
    return joined(lines);
}

// A birth at a place found, with the place's offset from UTC at that hour.
BirthData bornAt(int d, int m, int y, int h, int mi, const GeocodingEntity& place) {
    // The date is listed as day, month, year here, while QDate takes year, month, day. Callers
    // have already checked the date and time, so the offset is worked out for a date that exists.
    return {d,
            m,
            y,
            h,
            mi,
            place.latitude,
            place.longitude,
            utcOffsetHours(place.timezone, QDate(y, m, d), h, mi)};
}

}  // namespace

bool GptAstrologyState::hasResultFor(AstrologyTabType tab) const {
    switch (tab) {
        case AstrologyTabType::natalChart:
            return natalChartResult.has_value();
        case AstrologyTabType::compatibility:
            return compatibilityResult.has_value();
        case AstrologyTabType::tarotPredictions:
            return tarotResult.has_value();
        default:
            return numerologyResult.has_value();
    }
}

QStringList GptAstrologyState::effectiveTarotDeck() const {
    // An empty deck means that no order has been stored, and the full card list then stands in for
    // it.
    return tarotDeck.isEmpty() ? core::AppAssets::tarotCardUrls() : tarotDeck;
}

QList<AstrologyHistoryItemEntity> GptAstrologyState::filteredHistoryList() const {
    return assistant_kit::filterHistory(historyList, historyFilter,
                                        [](const AstrologyHistoryItemEntity& item) { return item.tab(); });
}

std::optional<QString> GptAstrologyState::formattedResultText() const {
    std::optional<AstrologyTabType> tab = selectedTab;
    // Falls back to the tab of the latest reading when the selected tab has none. With a
    // numerology reading shown last and an empty tarot tab selected, the text is the numerology
    // report.
    if (!hasResultFor(selectedTab)) tab = currentResultTab;
    if (!tab) return std::nullopt;
    switch (*tab) {
        case AstrologyTabType::numerology:
            if (numerologyResult) return formatNumerology(*this, *numerologyResult);
            break;
        case AstrologyTabType::natalChart:
            if (natalChartResult) return formatNatalChart(*this, *natalChartResult);
            break;
        case AstrologyTabType::compatibility:
            if (compatibilityResult) return formatCompatibility(*this, *compatibilityResult);
            break;
        case AstrologyTabType::tarotPredictions:
            if (tarotResult) return formatTarot(*tarotResult);
            break;
    }
    // Reached when the chosen tab holds no reading after all; callers get no text instead of an
    // empty report.
    return std::nullopt;
}

GptAstrologyCubit::GptAstrologyCubit(std::shared_ptr<GptAstrologyRepo> repo, Seams seams)
    : AssistantCubit(GptAstrologyState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    // Empty hooks for the date and the shuffle are filled in here, so later code calls them
    // without a test. The save dialog gets no default, and downloadHistory() checks for it.
    if (!_seams.today) _seams.today = [] { return QDate::currentDate(); };
    if (!_seams.shuffle)
        _seams.shuffle = [](QStringList& deck) {
            std::shuffle(deck.begin(), deck.end(), *QRandomGenerator::global());
        };
}

GptAstrologyCubit::~GptAstrologyCubit() = default;

void GptAstrologyCubit::selectTab(AstrologyTabType tab) {
    update([&](GptAstrologyState& s) {
        s.selectedTab = tab;
        // A tab without a reading returns to view 0. A tab that has one keeps the current view, so
        // the reading can stay in sight.
        if (!s.hasResultFor(tab)) s.compactViewIndex = 0;
    });
}

void GptAstrologyCubit::setCompactViewIndex(int index) {
    // Returns early when nothing would change, so no update is made for the same index.
    if (state().compactViewIndex == index) return;
    update([&](GptAstrologyState& s) { s.compactViewIndex = index; });
}

void GptAstrologyCubit::setExpandedRightPanelTab(int index) {
    if (state().expandedRightPanelTab == index) return;
    update([&](GptAstrologyState& s) { s.expandedRightPanelTab = index; });
}

void GptAstrologyCubit::fail(const QString& message) {
    // Clears the busy flag together with setting the message, so the form is usable again when the
    // error appears.
    update([&](GptAstrologyState& s) {
        s.isSubmitting = false;
        s.errorMessage = message;
    });
}

void GptAstrologyCubit::failRequest(std::exception_ptr error) {
    // A cancelled request is not reported as an error: the busy flag goes off and no new message
    // is set.
    if (core::isCancellation(error)) {
        update([](GptAstrologyState& s) { s.isSubmitting = false; });
        return;
    }
    fail(errorText(error));
}

bool GptAstrologyCubit::validDate(const std::optional<int>& d, const std::optional<int>& m,
                                  const std::optional<int>& y) const {
    if (!d || !m || !y) return false;
    // The year runs from 1900 to the current year of the injected clock, which has to be set
    // before this is called.
    if (*m < 1 || *m > 12 || *y < 1900 || *y > _seams.today().year() || *d < 1 || *d > 31) return false;
    // The ranges above let 31 April through; QDate rejects it, as it does 29 February 2023, while
    // 29 February 2024 passes.
    return QDate(*y, *m, *d).isValid();
}

// Shared by the four submit methods. The answer of `ask` is either a reading or a text saying why
// nothing was asked, and `field` names the member of the state that receives the reading. Input
// must be checked before the call, since the busy flag goes up at once.
template <typename Reading>
QCoro::Task<void> GptAstrologyCubit::request(AstrologyTabType tab, QString succeeded,
                                             std::optional<Reading> GptAstrologyState::*field,
                                             Ask<Reading> ask) {
    update([](GptAstrologyState& s) { s.isSubmitting = true; });
    // Taken before the wait, while the object surely exists; it is the one thing that can be asked
    // about the object afterwards.
    const auto alive = _lifetime.token();
    std::optional<Asked<Reading>> answer;
    std::exception_ptr error;
    try {
        // `ask` is a by-value parameter and lives in this coroutine's frame, so its captures stay
        // valid while the task runs.
        QCoro::Task<Asked<Reading>> asking = ask(alive);
        answer = co_await asking;
    } catch (...) {
        // The error is kept and handled below, so that the lifetime test comes first for failures
        // as well as for answers.
        error = std::current_exception();
    }
    // Must precede every use of a member below; if the object is gone, both the answer and the
    // error are dropped.
    if (!alive) co_return;
    if (error) {
        failRequest(error);
        co_return;
    }
    // With no error the optional is known to hold an answer. A text in it is a refusal, such as a
    // place that was not found, and is shown as an error.
    if (const QString* notAsked = std::get_if<QString>(&*answer)) {
        fail(*notAsked);
        co_return;
    }
    // One update carries the reading, its tab, the message and the cleared busy flag, so no
    // listener sees a finished request without its result.
    update([&](GptAstrologyState& s) {
        s.isSubmitting = false;
        // Writes through the member pointer, so readings of the other kinds stay in the state.
        s.*field = std::get<Reading>(std::move(*answer));
        s.currentResultTab = tab;
        s.successMessage = succeeded;
        s.compactViewIndex = 1;
        s.expandedRightPanelTab = 0;
    });
    // Runs after the reading is stored and the busy flag cleared, so the result does not wait for
    // the history list.
    QCoro::Task<void> reloading = fetchHistory();
    co_await reloading;
}

QCoro::Task<void> GptAstrologyCubit::submitNumerology(NumerologyInput in) {
    // Parses without reporting anything; validDate() treats a missing number like one out of
    // range.
    const auto d = number(in.day), m = number(in.month), y = number(in.year);
    const QString name = in.name.trimmed();
    if (!validDate(d, m, y)) {
        fail(QStringLiteral("Please enter a valid date of birth."));
        co_return;
    }
    if (name.isEmpty()) {
        fail(QStringLiteral("Please enter your full name."));
        co_return;
    }
    // Looks for the digits 0 to 9, so "Ann 2" is refused here whatever the input field let
    // through.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        fail(QStringLiteral("Name can contain letters only."));
        co_return;
    }
    // Named before the await, as its lambda captures.
    QCoro::Task<void> asking = request<NumerologyResultEntity>(
        AstrologyTabType::numerology, QStringLiteral("Numerology report calculated successfully!"),
        &GptAstrologyState::numerologyResult,
        [repo = _repo, d = *d, m = *m, y = *y, name, subtype = state().numerologySubtype](
            LifetimeGuard::Token) -> QCoro::Task<Asked<NumerologyResultEntity>> {
            // The lambda captures the repository as a shared pointer and the inputs by value, so
            // the call does not read the cubit while it runs.
            QCoro::Task<NumerologyResultEntity> asking = repo->getNumerology(d, m, y, name, subtype);
            co_return co_await asking;
        });
    co_await asking;
}

QCoro::Task<void> GptAstrologyCubit::submitNatalChart(BirthInput in) {
    const auto d = number(in.day), m = number(in.month), y = number(in.year);
    // Hour and minute are parsed apart, so an empty minute box makes the time invalid and is not
    // taken as 0.
    const auto h = number(in.hour), mi = number(in.min);
    if (!validDate(d, m, y)) {
        fail(QStringLiteral("Please enter a valid date of birth."));
        co_return;
    }
    if (!validTime(h, mi)) {
        fail(QStringLiteral("Please enter a valid birth time (0-23 hours, 0-59 mins)."));
        co_return;
    }
    const QString country = in.country.trimmed(), city = in.city.trimmed();
    // The list's prompt text counts as no choice, just like an empty country.
    if (country.isEmpty() || in.country == QLatin1String("Select Country Region")) {
        fail(QStringLiteral("Please select a country."));
        co_return;
    }
    if (city.isEmpty()) {
        fail(QStringLiteral("Please enter a birth city."));
        co_return;
    }
    // Uses the place as it was typed, while the search below gets the trimmed city and country.
    const QString notFound = QStringLiteral("Coordinates could not be found for ") + in.city +
                             QStringLiteral(", ") + in.country + QStringLiteral(".");
    QCoro::Task<void> asking = request<NatalChartResultEntity>(
        AstrologyTabType::natalChart, QStringLiteral("Natal chart generated successfully!"),
        &GptAstrologyState::natalChartResult,
        [repo = _repo, d = *d, m = *m, y = *y, h = *h, mi = *mi, city, country, notFound,
         subtype = state().natalChartSubtype](
            LifetimeGuard::Token alive) -> QCoro::Task<Asked<NatalChartResultEntity>> {
            // The place comes first because the chart needs its coordinates and its time zone.
            QCoro::Task<std::optional<GeocodingEntity>> searching = repo->getCoordinates(city, country);
            const std::optional<GeocodingEntity> place = co_await searching;
            if (!place) co_return notFound;
            // Saves the chart request when the cubit has gone. The empty text is never shown,
            // since request() tests the same token before it looks at the answer.
            if (!alive) co_return QString();
            // Built after the search, as the UTC offset depends on the place found as well as on
            // the birth date and time.
            const BirthData born = bornAt(d, m, y, h, mi, *place);
            QCoro::Task<NatalChartResultEntity> charting = repo->getNatalChart(born, subtype);
            co_return co_await charting;
        });
    co_await asking;
}

QCoro::Task<void> GptAstrologyCubit::submitCompatibility(BirthInput a, BirthInput b) {
    const auto d = number(a.day), m = number(a.month), y = number(a.year);
    const auto sd = number(b.day), sm = number(b.month), sy = number(b.year);
    const auto h = number(a.hour), mi = number(a.min), sh = number(b.hour), smi = number(b.min);
    // Both partners are checked at each step before the next kind of check, so a wrong date of the
    // second partner is reported ahead of a wrong time of the first.
    if (!validDate(d, m, y) || !validDate(sd, sm, sy)) {
        fail(QStringLiteral("Please enter valid birth dates for both partners."));
        co_return;
    }
    if (!validTime(h, mi) || !validTime(sh, smi)) {
        fail(QStringLiteral("Please enter valid birth times for both partners."));
        co_return;
    }
    if (a.country.trimmed().isEmpty() || b.country.trimmed().isEmpty()) {
        fail(QStringLiteral("Please select countries for both partners."));
        co_return;
    }
    if (a.city.trimmed().isEmpty() || b.city.trimmed().isEmpty()) {
        fail(QStringLiteral("Please enter cities for both partners."));
        co_return;
    }
    // The parsed numbers are dereferenced in the captures below, which relies on the date and time
    // checks above having passed for both partners.
    QCoro::Task<void> asking = request<CompatibilityResultEntity>(
        AstrologyTabType::compatibility, QStringLiteral("Compatibility forecast generated!"),
        &GptAstrologyState::compatibilityResult,
        [repo = _repo, a, b, d = *d, m = *m, y = *y, h = *h, mi = *mi, sd = *sd, sm = *sm, sy = *sy, sh = *sh,
         smi = *smi, subtype = state().compatibilitySubtype](
            LifetimeGuard::Token alive) -> QCoro::Task<Asked<CompatibilityResultEntity>> {
            // The places are looked up one after the other. If the first is not found, the second
            // is never asked for, and the message tells which of the two failed.
            QCoro::Task<std::optional<GeocodingEntity>> first =
                repo->getCoordinates(a.city.trimmed(), a.country.trimmed());
            const std::optional<GeocodingEntity> place = co_await first;
            if (!place) co_return QStringLiteral("Coordinates could not be found for primary location.");
            if (!alive) co_return QString();
            QCoro::Task<std::optional<GeocodingEntity>> second =
                repo->getCoordinates(b.city.trimmed(), b.country.trimmed());
            const std::optional<GeocodingEntity> splace = co_await second;
            if (!splace) co_return QStringLiteral("Coordinates could not be found for partner location.");
            // Tested again after the second search, since the cubit may have gone during either
            // wait.
            if (!alive) co_return QString();
            // Each partner gets the offset of their own place on their own birth date, so two
            // births in one city can still differ, for example by summer time.
            const BirthData one = bornAt(d, m, y, h, mi, *place);
            const BirthData two = bornAt(sd, sm, sy, sh, smi, *splace);
            QCoro::Task<CompatibilityResultEntity> matching = repo->getCompatibility(one, two, subtype);
            co_return co_await matching;
        });
    co_await asking;
}

QCoro::Task<void> GptAstrologyCubit::submitTarot() {
    // A copy, so cards tapped while the reading is being fetched do not change what was asked. Its
    // order is kept, because the slots give the picks their meaning.
    const QStringList cards = state().selectedTarotCards;
    if (cards.size() != 3) {
        fail(QStringLiteral("Please select exactly 3 tarot cards."));
        co_return;
    }
    QCoro::Task<void> asking = request<TarotResultEntity>(
        AstrologyTabType::tarotPredictions, QStringLiteral("Tarot reading revealed!"),
        &GptAstrologyState::tarotResult,
        [repo = _repo, cards](LifetimeGuard::Token) -> QCoro::Task<Asked<TarotResultEntity>> {
            QCoro::Task<TarotResultEntity> reading = repo->getTarot(cards);
            co_return co_await reading;
        });
    co_await asking;
}

void GptAstrologyCubit::shuffleTarotDeck() {
    // Works on a copy and starts from the full card list when no order is stored yet. The new
    // order and the cleared picks then go in with one update, so old picks never appear with the
    // new deck.
    QStringList deck = state().effectiveTarotDeck();
    _seams.shuffle(deck);
    update([&](GptAstrologyState& s) {
        s.tarotDeck = deck;
        s.selectedTarotCards.clear();
    });
}

void GptAstrologyCubit::toggleTarotCard(const QString& card) {
    update([&](GptAstrologyState& s) {
        QStringList picks = s.selectedTarotCards;
        // Tested before the limit, so a picked card can be put back while three are held. Removing
        // one moves the later ones forward: from A, B, C without A, B becomes the Love card.
        if (picks.contains(card)) {
            picks.removeAll(card);
        } else if (picks.size() >= 3) {
            // A fourth card sets the message and leaves the three picks as they were.
            s.errorMessage = QStringLiteral("Maximum 3 cards can be selected.");
            return;
        } else {
            picks.append(card);
        }
        s.selectedTarotCards = picks;
    });
}

void GptAstrologyCubit::clearTarotSelection() {
    // Leaves tarotDeck alone, so the cards keep their places in the deck.
    update([](GptAstrologyState& s) { s.selectedTarotCards.clear(); });
}

QCoro::Task<void> GptAstrologyCubit::fetchHistory() {
    // The lambda holds the repository as a shared pointer, so it does not need the cubit to reach
    // it. This method is no coroutine itself; it returns the task of loadHistory() for the caller
    // to await.
    assistant_kit::HistoryFetch<AstrologyHistoryItemEntity> fetch = [repo = _repo] {
        return repo->fetchHistory();
    };
    return loadHistory(std::move(fetch));
}

void GptAstrologyCubit::loadHistoryItem(const AstrologyHistoryItemEntity& item) {
    // Without stored data there is nothing to parse, so the current reading and tab stay as they
    // are.
    if (!item.result || item.result->isEmpty()) {
        update([](GptAstrologyState& s) { s.errorMessage = QStringLiteral("No result data available."); });
        return;
    }
    try {
        const AstrologyTabType tab = resolveTab(item.type, item.subtype);
        // An exception from here ends in the handler below, before the state has been changed.
        const AstrologySavedResult saved = _repo->readSavedResult(tab, *item.result);
        // Joins subtype and type with a space, in lower case, so one search covers both and their
        // words do not run together. A missing part counts as empty.
        const QString descriptor =
            (item.subtype.value_or(QString()) + u' ' + item.type.value_or(QString())).toLower();
        const auto has = [&](std::initializer_list<const char*> words) {
            for (const char* w : words)
                if (descriptor.contains(QLatin1String(w))) return true;
            return false;
        };
        // Changes are gathered in a copy and sent at the end, so listeners see the reading, its
        // subtype and its tab together.
        GptAstrologyState next = state();
        switch (tab) {
            case AstrologyTabType::tarotPredictions:
                next.tarotResult = saved.tarot;
                break;
            case AstrologyTabType::compatibility:
                next.compatibilityResult = saved.compatibility;
                // One matching word is enough: a descriptor with "forecast" selects the romantic
                // forecast. Without a match the reading counts as love compatibility, and the
                // cases below have a default subtype in the same way.
                next.compatibilitySubtype = has({"romantic", "forecast", "couple"})
                                                ? CompatibilitySubtype::romanticForecastCouple
                                                : CompatibilitySubtype::loveCompatibility;
                break;
            case AstrologyTabType::natalChart:
                next.natalChartResult = saved.natalChart;
                next.natalChartSubtype = has({"horoscope"}) ? NatalChartSubtype::westernHoroscope
                                                            : NatalChartSubtype::westernChartData;
                break;
            case AstrologyTabType::numerology:
                next.numerologyResult = saved.numerology;
                next.numerologySubtype = has({"expression"}) ? NumerologySubtype::expressionNumber
                                                             : NumerologySubtype::lifepathNumber;
                break;
        }
        next.selectedTab = tab;
        // Set together with selectedTab, so the formatted text and the visible tab refer to the
        // same reading.
        next.currentResultTab = tab;
        next.compactViewIndex = 1;
        next.expandedRightPanelTab = 0;
        if (!isClosed()) emitState(std::move(next));
    } catch (...) {
        update(
            [](GptAstrologyState& s) { s.errorMessage = QStringLiteral("Failed to parse saved reading."); });
    }
}

QCoro::Task<void> GptAstrologyCubit::downloadHistory(qint64 id) {
    const auto alive = _lifetime.token();
    // The repository and the dialog are copied into locals, so the steps after a wait do not reach
    // for members of an object that may be gone.
    auto repo = _repo;
    auto dialog = _seams.saveDialog;
    std::optional<QByteArray> bytes;
    std::optional<QString> saved;
    std::exception_ptr error;
    try {
        QCoro::Task<std::optional<QByteArray>> downloading = repo->downloadHistory(id);
        bytes = co_await downloading;
        // The token is tested before the dialog opens, so none appears for a cubit that has gone.
        // Missing or empty data also skips the dialog and is reported below.
        if (alive && bytes && !bytes->isEmpty()) {
            // Caught just below, so the user sees "Download error: no save dialog".
            if (!dialog) throw std::runtime_error("no save dialog");
            QCoro::Task<std::optional<QString>> saving =
                dialog->save(QStringLiteral("Save reading"), QStringLiteral("astrology_report_%1").arg(id),
                             QStringLiteral("pdf"), *bytes);
            saved = co_await saving;
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Comes before the reports because each of them updates the state. A file already saved stays
    // saved even if the cubit has gone.
    if (!alive) co_return;
    if (error) {
        const QString text = errorText(error);
        update([&](GptAstrologyState& s) { s.errorMessage = QStringLiteral("Download error: ") + text; });
        co_return;
    }
    // The call itself succeeded here but brought no file, which is told apart from an exception by
    // its own message.
    if (!bytes || bytes->isEmpty()) {
        update(
            [](GptAstrologyState& s) { s.errorMessage = QStringLiteral("Failed to download reading PDF."); });
        co_return;
    }
    // A cancelled dialog saved nothing, so it reports nothing either.
    if (saved)
        update(
            [](GptAstrologyState& s) { s.successMessage = QStringLiteral("PDF downloaded successfully."); });
}

QCoro::Task<void> GptAstrologyCubit::deleteHistory(qint64 id) {
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Stays false unless the repository confirms the deletion. A plain refusal and an exception
    // get different messages below.
    bool deleted = false;
    std::exception_ptr error;
    try {
        QCoro::Task<bool> deleting = repo->deleteHistory(id);
        deleted = co_await deleting;
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (error) {
        const QString text = errorText(error);
        update([&](GptAstrologyState& s) {
            s.errorMessage = QStringLiteral("Error deleting reading: ") + text;
        });
        co_return;
    }
    if (!deleted) {
        update([](GptAstrologyState& s) { s.errorMessage = QStringLiteral("Failed to delete reading."); });
        co_return;
    }
    update([](GptAstrologyState& s) { s.successMessage = QStringLiteral("Reading deleted successfully."); });
    // Reloads the list instead of removing the entry here, so what is shown comes from the
    // repository. A failed deletion returns earlier and leaves the list alone.
    QCoro::Task<void> reloading = fetchHistory();
    co_await reloading;
}

void GptAstrologyCubit::clearMessages() {
    // With neither message set there is nothing to drop, and the update is skipped.
    if (!state().errorMessage && !state().successMessage) return;
    update([](GptAstrologyState& s) { dropMessages(s); });
}

}  // namespace tovik::gpt_astrology
