// The astrology state holder over a scripted repository: input checks, place search and zones,
// readings, the tarot picks, saved readings and the plain-text form of each reading.
#include "core/config/app_info.h"
#include "core/errors/exceptions.h"
#include "features/gpt_astrology/tests/astrology_fakes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace astrology_cubit_test {

using namespace tovik;
using namespace tovik::gpt_astrology;
using fakes::FakeRepo;
using fakes::FakeSaveDialog;

namespace {

// GoogleTest builds a new fixture for each test, so no state, recorded call or scripted answer
// carries over. The repository logs its calls as strings, and tests compare that log to see what
// was asked and in which order; its failure, gate, pdf and deleteAnswer fields script the answers.
struct AstrologyHolder : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<FakeSaveDialog> dialog = std::make_shared<FakeSaveDialog>();
    std::shared_ptr<GptAstrologyCubit> cubit;

    void SetUp() override {
        GptAstrologyCubit::Seams seams;
        seams.saveDialog = dialog;
        // The date limits are checked against this day: 31 December 2026 passes and 1 January 2027
        // does not.
        seams.today = [] { return QDate(2026, 3, 10); };
        // Reversing makes a shuffle predictable and its own undo: one brings the last card to the
        // front, two restore the deck.
        seams.shuffle = [](QStringList& deck) { std::reverse(deck.begin(), deck.end()); };
        cubit = std::make_shared<GptAstrologyCubit>(repo, seams);
    }
    const GptAstrologyState& s() const { return cubit->state(); }
    // A missing message reads as an empty string, so tests that need to prove there is none look
    // at errorMessage itself.
    QString error() const { return s().errorMessage.value_or(QString()); }
    // Clears the old messages first, since otherwise the error of one case could satisfy the check
    // of the next. The fields go in as typed, which leaves trimming and parsing to the state
    // holder.
    void numerology(const char* name, const char* d, const char* m, const char* y) {
        cubit->clearMessages();
        test::runSync(cubit->submitNumerology({QString::fromUtf8(name), QString::fromUtf8(d), QString::fromUtf8(m),
                                               QString::fromUtf8(y)}));
    }
    // The defaults form a valid birth on 4 July 1990 at 10:00, so a case names only what it
    // changes. The city comes first here, while BirthInput is filled from day to city.
    static BirthInput birth(const char* city, const char* country = "United States", const char* hour = "10",
                            const char* day = "4", const char* month = "7", const char* year = "1990") {
        return {QString::fromUtf8(day), QString::fromUtf8(month), QString::fromUtf8(year), QString::fromUtf8(hour),
                QStringLiteral("0"), QString::fromUtf8(country), QString::fromUtf8(city)};
    }
};

}  // namespace

TEST_F(AstrologyHolder, NumerologyChecks) {
    // Each row has a single fault: 29 February in a common year, 31 April, a year too early, a
    // year too late, a day that is no number, a blank name and a name with a digit.
    struct Case {
        const char *name, *d, *m, *y, *error;
    } cases[] = {
        {"Ann", "29", "2", "2001", "Please enter a valid date of birth."},
        {"Ann", "31", "4", "1990", "Please enter a valid date of birth."},
        {"Ann", "1", "1", "1899", "Please enter a valid date of birth."},
        {"Ann", "1", "1", "2027", "Please enter a valid date of birth."},
        {"Ann", "x", "1", "1990", "Please enter a valid date of birth."},
        {"   ", "1", "1", "1990", "Please enter your full name."},
        {"Ann 2", "1", "1", "1990", "Name can contain letters only."},
    };
    for (const Case& c : cases) {
        numerology(c.name, c.d, c.m, c.y);
        EXPECT_EQ(error(), QString::fromUtf8(c.error)) << c.name << " " << c.d << "/" << c.m << "/" << c.y;
        EXPECT_FALSE(s().isSubmitting);
    }
    // Checked after the whole loop, so it covers all the rejected inputs: none reached the
    // repository.
    EXPECT_TRUE(repo->calls.isEmpty());
    // The spaces around the name and day are gone in the recorded call, and 2000 is a leap year,
    // so 29 February passes here.
    numerology(" Ann ", " 29 ", "2", "2000");
    numerology("Ann", "31", "12", "2026");  // later this year still passes
    // Each accepted input makes two calls in this order, the reading and then a reload of the
    // history.
    EXPECT_EQ(repo->calls, (QStringList{"numerology:2000-2-29:Ann:lifepath_number", "history",
                                        "numerology:2026-12-31:Ann:lifepath_number", "history"}));
    EXPECT_EQ(s().successMessage, QStringLiteral("Numerology report calculated successfully!"));
    EXPECT_EQ(s().currentResultTab, AstrologyTabType::numerology);
    EXPECT_EQ(s().compactViewIndex, 1);
}

TEST_F(AstrologyHolder, NatalChartPlaceAndZone) {
    // Starts on panel tab 1 so that the 0 checked at the end shows the reading switched it back.
    cubit->setExpandedRightPanelTab(1);
    // This list prompt counts as no country, although the text is not empty.
    test::runSync(cubit->submitNatalChart(birth("New York", "Select Country Region")));
    EXPECT_EQ(error(), QStringLiteral("Please select a country."));
    test::runSync(cubit->submitNatalChart(birth("New York", "United States", "24")));
    EXPECT_EQ(error(), QStringLiteral("Please enter a valid birth time (0-23 hours, 0-59 mins)."));
    test::runSync(cubit->submitNatalChart(birth("  ")));
    EXPECT_EQ(error(), QStringLiteral("Please enter a birth city."));
    // The message quotes the place as typed, spaces included, while the lookup receives it
    // trimmed. The geocode call being the last one shows that no chart was requested without
    // coordinates.
    test::runSync(cubit->submitNatalChart(birth(" Gotham ", " United States")));
    EXPECT_EQ(error(), QStringLiteral("Coordinates could not be found for  Gotham ,  United States."));
    EXPECT_FALSE(s().isSubmitting);
    EXPECT_EQ(repo->calls.last(), QStringLiteral("geocode:Gotham,United States"));

    cubit->setNatalChartSubtype(NatalChartSubtype::westernHoroscope);
    test::runSync(cubit->submitNatalChart(birth(" New York ")));
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(repo->births.size(), 1);
    EXPECT_DOUBLE_EQ(repo->births[0].latitude, 40.7128);
    // Standard time in New York is -5, so -4 shows that daylight saving on the birth date is
    // counted.
    EXPECT_DOUBLE_EQ(repo->births[0].tzone, -4.0);  // New York in July, not 5.5
    EXPECT_TRUE(repo->calls.contains(QStringLiteral("natal:western_horoscope")));
    EXPECT_EQ(s().successMessage, QStringLiteral("Natal chart generated successfully!"));
    EXPECT_EQ(s().expandedRightPanelTab, 0);
    EXPECT_EQ(s().selectedTab, AstrologyTabType::numerology);  // the reading does not move the tab
}

TEST_F(AstrologyHolder, CompatibilityChecksAndPlaces) {
    // The first four rows fail on the input itself, starting with 30 February for the partner. The
    // last two pass those checks and fail at the lookup, where the message tells which of the two
    // places was not found.
    struct Case {
        BirthInput a, b;
        const char* error;
    } cases[] = {
        {birth("New York"), birth("New Delhi", "India", "10", "30", "2"), "Please enter valid birth dates for both partners."},
        {birth("New York"), birth("New Delhi", "India", ""), "Please enter valid birth times for both partners."},
        {birth("New York"), birth("New Delhi", " "), "Please select countries for both partners."},
        {birth("New York"), birth("", "India"), "Please enter cities for both partners."},
        {birth("Gotham"), birth("New Delhi", "India"), "Coordinates could not be found for primary location."},
        {birth("New York"), birth("Gotham", "India"), "Coordinates could not be found for partner location."},
    };
    for (const Case& c : cases) {
        test::runSync(cubit->submitCompatibility(c.a, c.b));
        EXPECT_EQ(error(), QString::fromUtf8(c.error));
    }
    test::runSync(cubit->submitCompatibility(birth("New York"), birth("New Delhi", "India", "3", "1", "1", "1985")));
    // Exactly two births after six failed cases and one good one: a failed case records none, even
    // when one of its places was found.
    ASSERT_EQ(repo->births.size(), 2);
    // Each partner gets the zone of their own place, in the order they were passed: New York in
    // July, then New Delhi.
    EXPECT_DOUBLE_EQ(repo->births[0].tzone, -4.0);
    EXPECT_DOUBLE_EQ(repo->births[1].tzone, 5.5);
    EXPECT_EQ(s().successMessage, QStringLiteral("Compatibility forecast generated!"));
}

TEST_F(AstrologyHolder, RequestFailuresAndClosing) {
    // A server error's message is shown word for word, whereas the plain exception further down
    // loses its leading "Exception: ".
    repo->failure = std::make_exception_ptr(core::ServerException(QStringLiteral("The stars are busy.")));
    numerology("Ann", "1", "1", "1990");
    EXPECT_EQ(error(), QStringLiteral("The stars are busy."));
    EXPECT_FALSE(s().isSubmitting);
    repo->failure = std::make_exception_ptr(std::runtime_error("Exception: socket closed"));
    numerology("Ann", "1", "1", "1990");
    EXPECT_EQ(error(), QStringLiteral("socket closed"));
    EXPECT_FALSE(s().numerologyResult);

    // The gate holds the answer back, so the submission is started without waiting and the busy
    // state can be seen while it is pending.
    repo->gate = std::make_shared<Completer<Nothing>>();
    auto running = cubit->submitNumerology({QStringLiteral("Ann"), QStringLiteral("1"), QStringLiteral("1"),
                                            QStringLiteral("1990")});
    EXPECT_TRUE(s().isSubmitting);
    // Closing has to come before the gate is completed, as the late answer is what this part is
    // about.
    test::runSync(cubit->close());
    repo->gate->complete(Nothing{});
    test::settle();
    EXPECT_FALSE(s().numerologyResult);  // an answer after closing changes nothing
    // The log covers the whole test, so neither the failed requests nor the closed one went on to
    // load the history.
    EXPECT_FALSE(repo->calls.contains(QStringLiteral("history")));
}

TEST_F(AstrologyHolder, TarotPicks) {
    const QStringList deck = core::AppAssets::tarotCardUrls();
    // Before any shuffle the effective deck is the full list of card pictures in its own order.
    ASSERT_EQ(s().effectiveTarotDeck(), deck);
    test::runSync(cubit->submitTarot());
    EXPECT_EQ(error(), QStringLiteral("Please select exactly 3 tarot cards."));
    // The fourth pick is refused with a message and leaves the first three as they were.
    for (int i : {0, 1, 2, 3}) cubit->toggleTarotCard(deck[i]);
    EXPECT_EQ(error(), QStringLiteral("Maximum 3 cards can be selected."));
    EXPECT_EQ(s().selectedTarotCards, (QStringList{deck[0], deck[1], deck[2]}));
    // Tapping a picked card takes it out, which makes room for another. New picks go to the end,
    // so the cards end up as 0, 2, 9.
    cubit->toggleTarotCard(deck[1]);
    cubit->toggleTarotCard(deck[9]);
    EXPECT_EQ(s().selectedTarotCards, (QStringList{deck[0], deck[2], deck[9]}));
    test::runSync(cubit->submitTarot());
    // Being the first call in the log, it also shows that the earlier try without cards was
    // stopped before the repository.
    EXPECT_EQ(repo->calls.first(), QStringLiteral("tarot:3"));
    EXPECT_EQ(s().tarotResult->selectedCards, s().selectedTarotCards);
    EXPECT_EQ(s().successMessage, QStringLiteral("Tarot reading revealed!"));

    cubit->shuffleTarotDeck();
    EXPECT_EQ(s().tarotDeck.first(), deck.last());
    EXPECT_TRUE(s().selectedTarotCards.isEmpty());
    // Gives the second shuffle a pick to clear; the first one has already emptied the selection.
    cubit->toggleTarotCard(deck[5]);
    cubit->shuffleTarotDeck();  // reorders the current deck
    EXPECT_EQ(s().tarotDeck, deck);
    EXPECT_TRUE(s().selectedTarotCards.isEmpty());
}

TEST_F(AstrologyHolder, ReopenSavedReadings) {
    using fakes::saved;
    // The reading may sit under "result", under "Result" as in the second item, or at the top
    // level as in the third. Reopening also selects the tab and subtype and turns the compact view
    // to the result.
    cubit->loadHistoryItem(saved(1, "natal_chart", "western_horoscope",
                                 QStringLiteral(R"({"result":{"ascendant":12.5,"planets":[{"name":"Moon"}]}})")));
    EXPECT_EQ(s().selectedTab, AstrologyTabType::natalChart);
    EXPECT_EQ(s().natalChartSubtype, NatalChartSubtype::westernHoroscope);
    EXPECT_EQ(s().natalChartResult->ascendant, 12.5);
    EXPECT_EQ(s().compactViewIndex, 1);
    cubit->loadHistoryItem(saved(2, "compatibility", "romantic_forecast_couple",
                                 QStringLiteral(R"({"Result":{"love_report":["Warm."]}})")));
    EXPECT_EQ(s().compatibilitySubtype, CompatibilitySubtype::romanticForecastCouple);
    EXPECT_EQ(s().compatibilityResult->loveReport, QStringList{QStringLiteral("Warm.")});
    EXPECT_TRUE(s().natalChartResult);  // the other kinds stay
    cubit->loadHistoryItem(saved(3, "tarot", "", QStringLiteral(R"({"love":"L"})")));
    EXPECT_EQ(s().tarotResult->love, QStringLiteral("L"));
    EXPECT_TRUE(s().tarotResult->selectedCards.isEmpty());

    // A missing and an empty text both count as no data. The others fail in parsing: words that
    // are not JSON, an array where an object is needed, ten thousand unclosed brackets, which must
    // end in an error and not exhaust the stack, and a word in place of a number.
    struct Case {
        std::optional<QString> result;
        const char* error;
    } cases[] = {{std::nullopt, "No result data available."},
                 {QString(), "No result data available."},
                 {QStringLiteral("chart unavailable"), "Failed to parse saved reading."},
                 {QStringLiteral("[1,2]"), "Failed to parse saved reading."},
                 {QString(QStringLiteral("{\"result\":") + QString(10000, u'[')), "Failed to parse saved reading."},
                 {QStringLiteral(R"({"result":{"planets":[{"norm_degree":"ten"}]}})"), "Failed to parse saved reading."}};
    for (const Case& c : cases) {
        cubit->clearMessages();
        cubit->loadHistoryItem(saved(4, "natal_chart", "", c.result));
        EXPECT_EQ(error(), QString::fromUtf8(c.error));
    }
    // The value from the first item is still there, so a failed reopening does not overwrite the
    // chart already shown.
    EXPECT_EQ(s().natalChartResult->ascendant, 12.5);
}

// Works on a bare state, since the text is derived from the state's fields alone.
TEST_F(AstrologyHolder, FormattedTexts) {
    GptAstrologyState st;
    EXPECT_FALSE(st.formattedResultText());
    // With an empty report the text ends after the birth date, without a trailing blank line.
    st.numerologyResult = NumerologyResultEntity{QStringLiteral("Ann"), QDate(1990, 2, 3), 7, {}};
    EXPECT_EQ(st.formattedResultText(), QStringLiteral("Life Path Number: 7\nName: Ann\nBirth Date: 1990-02-03"));
    // The report follows after a blank line, one entry per line. The number is now missing and
    // prints as a dash, and the heading comes from the subtype.
    st.numerologyResult->report = {QStringLiteral("One."), QStringLiteral("Two.")};
    st.numerologyResult->number.reset();
    st.numerologySubtype = NumerologySubtype::expressionNumber;
    EXPECT_EQ(st.formattedResultText(),
              QStringLiteral("Expression Number: \u2014\nName: Ann\nBirth Date: 1990-02-03\n\nOne.\nTwo."));

    st.selectedTab = AstrologyTabType::compatibility;
    st.compatibilitySubtype = CompatibilitySubtype::romanticForecastCouple;
    st.compatibilityResult = CompatibilityResultEntity{{QStringLiteral("Warm.")}, {}};
    EXPECT_EQ(st.formattedResultText(), QStringLiteral("Romantic Forecast Couple\n\nWarm."));

    st.selectedTab = AstrologyTabType::natalChart;  // no chart: the latest reading's text
    st.currentResultTab = AstrologyTabType::compatibility;
    EXPECT_EQ(st.formattedResultText(), QStringLiteral("Romantic Forecast Couple\n\nWarm."));
    st.natalChartResult = FakeRepo().natal;
    // Adds a planet with missing values, which print as dashes so that the row keeps its five
    // columns. Degrees are rounded to two decimals and padded, as in 10.50.
    st.natalChartResult->planets.append(PlanetEntity{QStringLiteral("Mars"), {}, {}, QStringLiteral("Yes"), {}, {}, {}});
    EXPECT_EQ(st.formattedResultText(),
              QStringLiteral("Western Chart Data\nAscendant: 123.46°\n\nPlanets:\nPlanet | Sign | Degree | House | "
                             "Retrograde\nSun | Cancer | 10.50° | 4 | Yes\nMars | \u2014 | \u2014 | \u2014 | No\n\n"
                             "Houses:\nHouse | Sign | Start° | End°\n1 | Aries | 0.00° | 30.00°"));

    st.selectedTab = AstrologyTabType::tarotPredictions;
    // The second text is empty, so its section is dropped with its heading and Finance directly
    // follows Love.
    st.tarotResult = TarotResultEntity{QStringLiteral("L"), QString(), QStringLiteral("F"), {}};
    EXPECT_EQ(st.formattedResultText(), QStringLiteral("Tarot Predictions:\n\n❤️ Love:\nL\n\n💰 Finance:\nF"));
}

TEST_F(AstrologyHolder, DownloadAndDelete) {
    test::runSync(cubit->downloadHistory(7));
    EXPECT_EQ(dialog->suggestedName, QStringLiteral("astrology_report_7"));
    EXPECT_EQ(dialog->suffix, QStringLiteral("pdf"));
    EXPECT_EQ(dialog->bytes, QByteArray("%PDF-1.4 reading"));
    EXPECT_EQ(s().successMessage, QStringLiteral("PDF downloaded successfully."));

    cubit->clearMessages();
    dialog->answer.reset();  // the person cancelled the dialog
    test::runSync(cubit->downloadHistory(7));
    EXPECT_FALSE(s().successMessage);
    EXPECT_FALSE(s().errorMessage);

    // The dialog is still set to cancel, which gave no message above, so this error comes from the
    // empty bytes.
    repo->pdf = QByteArray();
    test::runSync(cubit->downloadHistory(7));
    EXPECT_EQ(error(), QStringLiteral("Failed to download reading PDF."));
    repo->failure = std::make_exception_ptr(core::NetworkException(QStringLiteral("offline")));
    test::runSync(cubit->downloadHistory(7));
    EXPECT_EQ(error(), QStringLiteral("Download error: offline"));

    // The fake still lists item 8 after the delete, so a size of 1 shows that the list is the
    // reloaded one and not a local removal.
    repo->history = {fakes::saved(8, "tarot", "", {})};
    repo->calls.clear();
    test::runSync(cubit->deleteHistory(8));
    EXPECT_EQ(s().successMessage, QStringLiteral("Reading deleted successfully."));
    EXPECT_EQ(repo->calls, (QStringList{"delete:8", "history"}));
    EXPECT_EQ(s().historyList.size(), 1);
    cubit->clearMessages();
    // A refusal and an exception are told apart: false gives the fixed message, while a thrown
    // error adds its own text.
    repo->deleteAnswer = false;
    test::runSync(cubit->deleteHistory(8));
    EXPECT_EQ(error(), QStringLiteral("Failed to delete reading."));
    repo->failure = std::make_exception_ptr(core::ServerException(QStringLiteral("gone")));
    test::runSync(cubit->deleteHistory(8));
    EXPECT_EQ(error(), QStringLiteral("Error deleting reading: gone"));
}

TEST_F(AstrologyHolder, TabsAndFilter) {
    numerology("Ann", "1", "1", "1990");
    EXPECT_EQ(s().compactViewIndex, 1);
    // There is no tarot reading yet, so selecting its tab turns the compact view from the result
    // back to 0.
    cubit->selectTab(AstrologyTabType::tarotPredictions);
    EXPECT_EQ(s().compactViewIndex, 0);
    cubit->setCompactViewIndex(1);
    cubit->selectTab(AstrologyTabType::numerology);
    EXPECT_EQ(s().compactViewIndex, 1);  // the tab has a result

    // The item saved as "Horoscope" counts as a natal chart, even though its subtype mentions
    // compatibility.
    GptAstrologyState st;
    st.historyList = {fakes::saved(1, "numerology", "", {}), fakes::saved(2, "tarot", "", {}),
                      fakes::saved(3, "Horoscope", "love_compatibility", {})};
    st.historyFilter = AstrologyTabType::natalChart;
    ASSERT_EQ(st.filteredHistoryList().size(), 1);
    EXPECT_EQ(st.filteredHistoryList()[0].id, 3);
}

}  // namespace astrology_cubit_test
