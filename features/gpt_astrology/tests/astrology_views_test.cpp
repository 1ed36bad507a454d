// The astrology screen offscreen over a scripted repository: card names and reading dates, the
// tarot spread's labels, the history chips and empty states, the planet cards, the forms' typed
// text across subtype switches, the narrow layout's switch, and the motion of the switches, the
// deck's cards and the copy pill.
#include "core/config/app_info.h"
#include "core/theme/platform_appearance.h"
#include "features/gpt_astrology/presentation/history/reading_date.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"
#include "features/gpt_astrology/presentation/widgets/tarot_cards.h"
#include "features/gpt_astrology/tests/astrology_fakes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/page_probe.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <ctime>

namespace astrology_views_test {

using namespace tovik;
using namespace tovik::gpt_astrology;
using fakes::FakeRepo;
using fakes::saved;

namespace {

// Gives each test its own page, state holder and scripted repository. Tests act either through
// taps and keys or directly on the cubit, and may prepare the repository or cubit before open()
// builds the page.
struct AstrologyViews : test::PageProbe<ui::TovikText> {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<GptAstrologyCubit> cubit = std::make_shared<GptAstrologyCubit>(repo);

    void open(int width) { showPage(makeGptAstrologyPage(cubit), width, 900); }
    ui::TovikAppButton* submit() const {
        // The cast is unchecked, so this name must belong to a TovikAppButton. A null lookup stays
        // null, hence the assertion before first use.
        return static_cast<ui::TovikAppButton*>(visible(QStringLiteral("astro-submit")));
    }
    void tap(QWidget* w) { test::click(w); }
    // Sends key presses to the inner editor, so the field's input limits act as they do for a
    // user. A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
    void type(const QString& name, const QString& text) {
        auto* f = static_cast<ui::TovikInputField*>(visible(name));
        ASSERT_NE(f, nullptr) << name.toStdString();
        QTest::keyClicks(f->editor(), text);
        test::settle();
    }
    QString field(const QString& name) const {
        auto* f = static_cast<ui::TovikInputField*>(visible(name));
        return f ? f->text() : QStringLiteral("<none>");
    }
    QStringList chips() const {
        QStringList out;
        // Each chip is listed as key and label. The prefix "astro-filter-" is 13 characters long,
        // so mid(13) turns "astro-filter-all" into "all", giving "all:All".
        for (auto* w : root->findChildren<QAbstractButton*>())
            if (w->objectName().startsWith(QLatin1String("astro-filter-")) && w->isVisibleTo(root.get()))
                out << w->objectName().mid(13) + u':' + w->text();
        return out;
    }
};

}  // namespace

TEST(AstrologyTexts, CardNamesAndReadingDates) {
    const QString base = QStringLiteral("https://www.tovik.com/assets/img/tarot-cards/");
    // The number has to stand between a slash and a lower-case ".jpg"; "17.png", "9.JPG" and the
    // slashless "7.jpg" all get the general name. A number that is read but has no name of its
    // own, such as 57 or 0, is shown as "Card #57" or "Card #0".
    struct Card {
        QString url;
        const char* name;
    } cards[] = {{base + "1.jpg", "The Magician"},       {base + "22.jpg", "The Fool"},
                 {base + "57.jpg", "Card #57"},          {base + "17.png", "Tarot Card"},
                 {base + "9.JPG", "Tarot Card"},         {base + "x/0.jpg", "Card #0"},
                 {QStringLiteral("7.jpg"), "Tarot Card"}};
    for (const Card& c : cards)
        EXPECT_EQ(tarotCardName(c.url), QString::fromUtf8(c.name)) << c.url.toStdString();

    // Local time is UTC here.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    // The C library takes up a changed TZ only through this call.
    tzset();
    // A blank uploadedAt counts as absent and gives way to date. An offset is converted: 09:07 at
    // -06:00 is 15:07 UTC, shown as 3:07 PM. Text that is no date is shown unchanged, and with
    // neither value the label is "Recent".
    struct Date {
        const char *date, *uploadedAt, *shown;
    } dates[] = {{nullptr, "2025-03-05T15:07:00Z", "Mar 5, 2025 • 3:07 PM"},
                 {"2025-03-05 15:07:00", nullptr, "Mar 5, 2025 • 3:07 PM"},
                 {"2025-03-05 15:07:00", "  ", "Mar 5, 2025 • 3:07 PM"},
                 {nullptr, "2025-03-05T09:07:00-06:00", "Mar 5, 2025 • 3:07 PM"},
                 {nullptr, "yesterday", "yesterday"},
                 {nullptr, nullptr, "Recent"}};
    const auto opt = [](const char* s) { return s ? std::optional(QString::fromUtf8(s)) : std::nullopt; };
    for (const Date& d : dates)
        EXPECT_EQ(formatReadingDate(opt(d.date), opt(d.uploadedAt)), QString::fromUtf8(d.shown)) << d.shown;
    // A null array means TZ was not set before, so it is removed rather than set to an empty
    // value. The checks above use EXPECT, so a mismatch does not skip this, and later tests in the
    // process get their own time zone back.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
}

TEST_F(AstrologyViews, TarotSpreadLabels) {
    open(1200);
    cubit->selectTab(AstrologyTabType::tarotPredictions);
    test::settle();
    ASSERT_NE(submit(), nullptr);
    EXPECT_EQ(submit()->QAbstractButton::text(), QStringLiteral("Pick 3 Cards"));
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_TRUE(shows(QStringLiteral("Cards Picked: 0 / 3")));
    EXPECT_TRUE(shows(QStringLiteral("Next: Love")));
    // Searches anew on each call, because a change of picks rebuilds the spread and its labels.
    const auto slotNames = [&] {
        QStringList out;
        for (auto* w : root->findChildren<ui::TovikText*>(QStringLiteral("astro-slot-name")))
            out << w->text();
        return out;
    };
    // Only the slot to be filled next invites a pick; those behind it wait as "Pending".
    EXPECT_EQ(slotNames(), (QStringList{"Select card", "Pending", "Pending"}));
    EXPECT_EQ(root->findChildren<QWidget*>(QStringLiteral("astro-deck-card")).size(), 78);

    const QStringList deck = core::AppAssets::tarotCardUrls();
    // The list counts from 0 and the card files from 1: index 21 is 22.jpg, The Fool, and index 56
    // is 57.jpg, which has no name of its own.
    for (int i : {0, 21, 56}) cubit->toggleTarotCard(deck[i]);
    test::settle();
    EXPECT_EQ(slotNames(), (QStringList{"The Magician", "The Fool", "Card #57"}));
    EXPECT_EQ(submit()->QAbstractButton::text(), QStringLiteral("Reveal Tarot Insights"));
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_NE(visible(QStringLiteral("astro-clear-cards")), nullptr);
    int picked = 0;
    for (auto* w : root->findChildren<QWidget*>(QStringLiteral("astro-deck-card")))
        picked += w->property("picked").toBool();
    EXPECT_EQ(picked, 3);

    // A tap on a picked card takes it out; the later picks move up.
    for (auto* w : root->findChildren<QWidget*>(QStringLiteral("astro-deck-card")))
        if (w->accessibleName() == deck[0]) {
            // The tap rebuilds the spread, so the other pointers in this list must not be touched
            // afterwards; the break ends the loop before that.
            tap(w);
            break;
        }
    EXPECT_EQ(slotNames(), (QStringList{"The Fool", "Card #57", "Select card"}));
    EXPECT_EQ(submit()->QAbstractButton::text(), QStringLiteral("Pick 1 More Card"));

    // Brings the spread back to three cards, which the reading needs. The gate then holds the
    // reply inside the fake, so the busy label and the disabled button can be seen before
    // complete() lets it through.
    cubit->toggleTarotCard(deck[3]);
    repo->gate = std::make_shared<Completer<Nothing>>();
    auto running = cubit->submitTarot();
    test::settle();
    EXPECT_EQ(submit()->QAbstractButton::text(), QStringLiteral("Reading Oracle..."));
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_TRUE(visible(QStringLiteral("astro-shuffle"))->isEnabled());
    repo->gate->complete(Nothing{});
    test::settle();
    // One block each for the love, career and finance texts the fake returns.
    EXPECT_EQ(allVisible(QStringLiteral("astro-tarot-reading")).size(), 3);
}

TEST_F(AstrologyViews, HistoryChipsAndEmptyStates) {
    // The types are spelt unevenly on purpose of coverage: "Numerology" joins "numerology", and
    // "tarot" falls under tarot_predictions. That makes three numerology readings and one tarot
    // reading, and tabs without readings get no chip.
    repo->history = {saved(1, "numerology", "lifepath_number", {}), saved(2, "numerology", "", {}),
                     saved(3, "Numerology", "expression", {}), saved(4, "tarot", "", {})};
    open(1200);
    cubit->setExpandedRightPanelTab(1);
    test::settle();
    EXPECT_EQ(chips(),
              (QStringList{"all:All", "numerology:Numerology", "tarot_predictions:Tarot Predictions"}));
    EXPECT_EQ(visible(QStringLiteral("astro-right-switch-badge"))->accessibleName(), QStringLiteral("4"));
    tap(visible(QStringLiteral("astro-filter-numerology")));
    EXPECT_EQ(allVisible(QStringLiteral("astro-reading")).size(), 3);
    tap(visible(QStringLiteral("astro-filter-numerology")));  // the selected chip turns the filter off
    EXPECT_EQ(allVisible(QStringLiteral("astro-reading")).size(), 4);

    cubit->setHistoryFilter(AstrologyTabType::tarotPredictions);
    // The fake's delete only records the call and answers true, so the test drops the entry itself
    // to keep a later fetch in agreement. The filter still points at tarot, which now has no
    // readings: the page names the empty category and removes its chip.
    repo->history.removeLast();
    test::runSync(cubit->deleteHistory(4));
    test::settle();
    EXPECT_TRUE(shows(QStringLiteral("Nothing in this category")));
    EXPECT_EQ(chips(), (QStringList{"all:All", "numerology:Numerology"}));

    // With no readings at all the other message appears, and even the "All" chip goes.
    repo->history.clear();
    test::runSync(cubit->fetchHistory());
    test::settle();
    EXPECT_TRUE(shows(QStringLiteral("No readings yet")));
    EXPECT_TRUE(chips().isEmpty());
}

TEST_F(AstrologyViews, PlanetCardsAndHouses) {
    // The symbols cover three cases: a known name has its own sign, an unknown one such as Chiron
    // shows its first letter, and a planet without a name gets "✦". The fourth value is the
    // retrograde flag as text.
    repo->natal.planets = {
        PlanetEntity{QStringLiteral("Sun"), 1, 1, QStringLiteral("1"), {}, {}, 1},
        PlanetEntity{QStringLiteral("North Node"), 1, 1, QStringLiteral("false"), {}, {}, {}},
        PlanetEntity{QStringLiteral("Chiron"), {}, {}, {}, {}, {}, {}},
        PlanetEntity{{}, {}, {}, QStringLiteral("True"), {}, {}, {}}};
    // Empty houses carry no number, so the page has to name them by position, "House 1" to "House
    // 5".
    repo->natal.houses = {HouseEntity{}, HouseEntity{}, HouseEntity{}, HouseEntity{}, HouseEntity{}};
    open(1200);
    cubit->selectTab(AstrologyTabType::natalChart);
    cubit->clearMessages();
    test::settle();
    EXPECT_TRUE(shows(QStringLiteral("No natal chart yet")));
    // The city must be one of the fake's places, or geocoding finds nothing.
    BirthInput in{"4", "7", "1990", "10", "30", "United States", "New York"};
    test::runSync(cubit->submitNatalChart(in));
    test::settle();
    QStringList symbols;
    for (auto* w : root->findChildren<ui::TovikText*>(QStringLiteral("astro-planet-symbol")))
        symbols << w->text();
    EXPECT_EQ(symbols, (QStringList{"☉", "☊", "C", "✦"}));
    EXPECT_EQ(allVisible(QStringLiteral("astro-retro")).size(), 1);  // "1" only; "false" and "True" are not
    EXPECT_TRUE(shows(QStringLiteral("House 1")));
    EXPECT_TRUE(shows(QStringLiteral("House 5")));
    EXPECT_TRUE(shows(QStringLiteral("123.46°")));
}

TEST_F(AstrologyViews, FormsKeepOrResetTypedText) {
    open(1200);
    // The name field drops the hyphen and the digit but keeps the space before the 3, and the day
    // field stops after two characters. The trailing space in the expected text is therefore
    // intended.
    type(QStringLiteral("astro-name"), QStringLiteral("Anne-Marie 3"));
    type(QStringLiteral("astro-day"), QStringLiteral("123"));
    EXPECT_EQ(field(QStringLiteral("astro-name")), QStringLiteral("AnneMarie "));
    EXPECT_EQ(field(QStringLiteral("astro-day")), QStringLiteral("12"));
    // Without a numerology result the switch keeps the typed text...
    tap(visible(QStringLiteral("astro-subtype-expression_number")));
    EXPECT_EQ(cubit->state().numerologySubtype, NumerologySubtype::expressionNumber);
    EXPECT_EQ(field(QStringLiteral("astro-name")), QStringLiteral("AnneMarie "));
    // ... with one it empties the form.
    cubit->loadHistoryItem(saved(1, "numerology", "expression_number", QStringLiteral(R"({"number":3})")));
    test::settle();
    type(QStringLiteral("astro-name"), QStringLiteral("Ann"));
    tap(visible(QStringLiteral("astro-subtype-lifepath_number")));
    EXPECT_EQ(field(QStringLiteral("astro-name")), QString());
    EXPECT_EQ(field(QStringLiteral("astro-day")), QString());

    // A fresh natal chart form sends "United States" and the typed city as they are.
    cubit->selectTab(AstrologyTabType::natalChart);
    test::settle();
    auto* country = static_cast<ui::TovikDropdown*>(visible(QStringLiteral("astro-country")));
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->shownValue()->toString(), QStringLiteral("United States"));
    for (const char* f : {"astro-day", "astro-month", "astro-hour", "astro-minute"})
        type(QString::fromLatin1(f), QStringLiteral("1"));
    type(QStringLiteral("astro-year"), QStringLiteral("1990"));
    type(QStringLiteral("astro-city"), QStringLiteral(" New York "));
    // Clears earlier calls, so that first() below is the first request this submit makes.
    repo->calls.clear();
    // Return in the city field submits the form. Geocoding has to be the first request, and the
    // blanks typed around the city are gone from it.
    QTest::keyClick(static_cast<ui::TovikInputField*>(visible(QStringLiteral("astro-city")))->editor(),
                    Qt::Key_Return);
    test::settle();
    ASSERT_FALSE(repo->calls.isEmpty());
    EXPECT_EQ(repo->calls.first(), QStringLiteral("geocode:New York,United States"));
}

TEST_F(AstrologyViews, NarrowSwitchFollowsTheReading) {
    // One pixel below the limit: at 599 the compact layout shows, and at 600, set by the resize at
    // the end, the expanded one.
    open(599);
    ASSERT_NE(visible(QStringLiteral("astro-compact")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("astro-compact-switch-badge")), nullptr);
    test::runSync(cubit->submitNumerology(
        {QStringLiteral("Ann"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1990")}));
    test::settle();
    // In the compact layout index 1 is the reading and 0 the form. A finished submit moves to the
    // reading, and tapping another tab moves back to a form.
    EXPECT_EQ(cubit->state().compactViewIndex, 1);
    ASSERT_NE(visible(QStringLiteral("astro-compact-switch-badge")), nullptr);
    EXPECT_NE(visible(QStringLiteral("astro-numerology-summary")), nullptr);
    EXPECT_FALSE(cubit->state().successMessage);  // shown once and cleared
    tap(visible(QStringLiteral("astro-tab-compatibility")));
    EXPECT_EQ(cubit->state().compactViewIndex, 0);
    EXPECT_NE(visible(QStringLiteral("astro-compatibility-form")), nullptr);
    EXPECT_TRUE(shows(QStringLiteral("Optional if unknown")));
    root->resize(600, 900);
    test::settle();
    EXPECT_NE(visible(QStringLiteral("astro-expanded")), nullptr);
}

TEST_F(AstrologyViews, CopyKeepsCopiedTwoSecondsAfterTheLatestTap) {
    // Loaded before the page opens, so the copy pill is already there on the first build.
    cubit->loadHistoryItem(saved(1, "tarot", "", QStringLiteral(R"({"love":"L"})")));
    open(1200);
    auto* copy = visible(QStringLiteral("astro-copy"));
    ASSERT_NE(copy, nullptr);
    // Returns the text of the first label inside the pill, or an empty string if it has none.
    const auto label = [&] {
        for (auto* l : copy->findChildren<QLabel*>()) return l->text();
        return QString();
    };
    tap(copy);
    // The saved text holds only "love", so the copied text has no career or finance section.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tarot Predictions:\n\n❤️ Love:\nL"));
    EXPECT_EQ(label(), QStringLiteral("Copied!"));
    QTest::qWait(1000);
    tap(copy);
    // The second tap must restart the two seconds. Only 1.5 s have passed since it, so "Copied!"
    // still stands, whereas a delay counted from the first tap would have run out at 2 s.
    QTest::qWait(1500);  // 2.5 s after the first tap
    EXPECT_EQ(label(), QStringLiteral("Copied!"));
    // About half a second of the delay is left here; the longer limit leaves room for a slow
    // machine.
    EXPECT_TRUE(
        test::spinUntil([&] { return label() == QStringLiteral("Copy"); }, std::chrono::milliseconds(1500)));
}

namespace {

using test::motionOf;
using test::moving;
// Holds a running change half way, as a rebuild can find it.
void holdHalfWay(QVariantAnimation* a) {
    ASSERT_NE(a, nullptr);
    // Paused first, so the clock cannot move the value on while the test compares it. Half the
    // time need not be half the distance under an easing curve, which is why callers read the
    // value back instead of expecting 0.5.
    a->pause();
    a->setCurrentTime(a->duration() / 2);
}

}  // namespace

TEST_F(AstrologyViews, SwitchThumbSlidesOnFromWhereARebuildFoundIt) {
    open(1200);
    // Looked up on every use, since a tap on a subtype rebuilds the switch and an older pointer
    // would be stale.
    const auto sw = [&] { return visible(QStringLiteral("astro-subtype-switch")); };
    tap(visible(QStringLiteral("astro-subtype-expression_number")));
    ASSERT_TRUE(test::spinUntil([&] { return moving(sw()); }));
    EXPECT_EQ(motionOf(sw())->startValue().toDouble(), 0.0);
    EXPECT_EQ(motionOf(sw())->endValue().toDouble(), 1.0);
    holdHalfWay(motionOf(sw()));
    // Copied as a plain number because the rebuild brings a new animation; this is what its start
    // value is compared with.
    const double halfWay = motionOf(sw())->currentValue().toDouble();
    EXPECT_GT(halfWay, 0.0);
    EXPECT_LT(halfWay, 1.0);

    // Tapped back mid-slide: the rebuilt switch turns round where the thumb is, it does not jump.
    tap(visible(QStringLiteral("astro-subtype-lifepath_number")));
    ASSERT_NE(motionOf(sw()), nullptr);
    EXPECT_DOUBLE_EQ(motionOf(sw())->startValue().toDouble(), halfWay);
    EXPECT_EQ(motionOf(sw())->endValue().toDouble(), 0.0);
    ASSERT_TRUE(test::spinUntil([&] { return !moving(sw()); }));
    EXPECT_EQ(motionOf(sw())->currentValue().toDouble(), 0.0);

    // Off screen a slide stops and does not pick up again when shown.
    tap(visible(QStringLiteral("astro-subtype-expression_number")));
    ASSERT_TRUE(test::spinUntil([&] { return moving(sw()); }));
    // Taken before hiding, so the check is made on the very widget that was sliding.
    QWidget* last = sw();
    root->hide();
    EXPECT_FALSE(moving(last));
    root->show();
    test::settle();
    EXPECT_FALSE(moving(sw()));

    // With the desktop's animations off the thumb is there at once.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    tap(visible(QStringLiteral("astro-subtype-lifepath_number")));
    EXPECT_FALSE(moving(sw()));
    // The override sits on a process-wide instance. Left on, it would keep the later motion tests
    // from seeing any movement.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

TEST_F(AstrologyViews, DeckCardsEaseBetweenLooksAcrossRebuilds) {
    open(1200);
    cubit->selectTab(AstrologyTabType::tarotPredictions);
    test::settle();
    const QStringList deck = core::AppAssets::tarotCardUrls();
    // Finds a card by its address in the accessible name, because the widgets themselves do not
    // outlive a rebuild. Gives null if no card matches.
    const auto tile = [&](const QString& url) -> QWidget* {
        for (auto* w : root->findChildren<QWidget*>(QStringLiteral("astro-deck-card")))
            if (w->accessibleName() == url) return w;
        return nullptr;
    };
    EXPECT_FALSE(moving(tile(deck[0])));  // a fresh spread does not animate

    cubit->toggleTarotCard(deck[0]);
    ASSERT_TRUE(test::spinUntil([&] { return moving(tile(deck[0])); }));
    holdHalfWay(motionOf(tile(deck[0])));
    const double halfWay = motionOf(tile(deck[0]))->currentValue().toDouble();

    // The next pick rebuilds the spread: the first card goes on from half way, the new one from plain.
    cubit->toggleTarotCard(deck[1]);
    ASSERT_TRUE(test::spinUntil([&] { return moving(tile(deck[1])); }));
    // A card's look runs from 0, plain, to 1, picked. The first card must resume at the value held
    // above; a start at 0 or 1 would show as a jump on each new pick.
    EXPECT_DOUBLE_EQ(motionOf(tile(deck[0]))->startValue().toDouble(), halfWay);
    EXPECT_EQ(motionOf(tile(deck[1]))->startValue().toDouble(), 0.0);
    // Counts cards other than the two picked that are moving; the rebuild must not set the rest of
    // the deck in motion.
    int others = 0;
    for (auto* w : root->findChildren<QWidget*>(QStringLiteral("astro-deck-card")))
        others += w->accessibleName() != deck[0] && w->accessibleName() != deck[1] && moving(w);
    EXPECT_EQ(others, 0);
    ASSERT_TRUE(test::spinUntil([&] { return !moving(tile(deck[0])) && !moving(tile(deck[1])); }));
    EXPECT_EQ(motionOf(tile(deck[0]))->currentValue().toDouble(), 1.0);
    EXPECT_EQ(motionOf(tile(deck[1]))->currentValue().toDouble(), 1.0);

    // Unpicked it eases back to plain; a later rebuild leaves the settled cards alone.
    cubit->toggleTarotCard(deck[0]);
    ASSERT_TRUE(test::spinUntil([&] { return moving(tile(deck[0])); }));
    EXPECT_EQ(motionOf(tile(deck[0]))->endValue().toDouble(), 0.0);
    // This card stays picked and had settled at 1, so the rebuild caused by the other card must
    // not replay its change.
    EXPECT_FALSE(moving(tile(deck[1])));
    root->hide();
    EXPECT_FALSE(moving(tile(deck[0])));
}

TEST_F(AstrologyViews, CopyPillFadesToItsNewLook) {
    cubit->loadHistoryItem(saved(1, "tarot", "", QStringLiteral(R"({"love":"L"})")));
    open(1200);
    auto* copy = static_cast<ui::RoundPanel*>(visible(QStringLiteral("astro-copy")));
    ASSERT_NE(copy, nullptr);
    // The expected fill has an alpha of 12 percent: 255 * 0.12 is 30.6, rounded to 31.
    const QColor copied(0x19, 0x87, 0x54, qRound(255 * 0.12));
    // The search is recursive, so animations owned by the pill's children count as well as its
    // own.
    const auto running = [&] {
        int n = 0;
        for (auto* a : copy->findChildren<QVariantAnimation*>())
            n += a->state() == QAbstractAnimation::Running;
        return n;
    };
    tap(copy);
    EXPECT_EQ(running(), 2);  // the fill and the content
    ASSERT_TRUE(test::spinUntil([&] { return running() == 0; }));
    // Compared through rgba(), at 8 bits per channel, so finer differences left by blending
    // colours do not matter.
    EXPECT_EQ(copy->fill().rgba(), copied.rgba());
    tap(copy);  // already "Copied!": nothing moves, the look only lasts longer
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(copy->fill().rgba(), copied.rgba());
}

}  // namespace astrology_views_test
