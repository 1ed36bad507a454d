/*
 * Tests the path of a theme choice from text and storage through ThemeCubit to the widgets under a
 * ThemeScope. Most cubit cases use FakePreferences, while the restart case writes to a database in
 * a temporary directory. PlatformAppearance is shared by the whole process, so the fixture pins it
 * to light before each test, and it empties the locator afterwards. Cubits look at the stored
 * choice from the event loop, so tests that expect it to be adopted spin the loop first, and
 * cubits are closed before their test ends.
 */
#include "core/storage/app_store.h"
#include "core/storage/object_box_string_store.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>

using namespace tovik;
using namespace tovik::core;

namespace {

// Holds its strings in a map for as long as the object lives. The methods never await anything, so
// their work is done without suspending. The restart test gives each AppStore a new one, so
// nothing carries over through it.
class MemoryStore final : public StringStore {
  public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // Keeps a missing key apart from a stored empty string: the first gives nullopt, the
        // second an empty value.
        if (!values.contains(key)) co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        values.remove(key);
        co_return;
    }
    QCoro::Task<QStringList> keys() override { co_return values.keys(); }
    QCoro::Task<void> clear() override {
        values.clear();
        co_return;
    }
    QMap<QString, QString> values;
};

// Answers with whatever a test puts in the fields. Both save methods raise the same counter, so
// one full setTheme adds two.
struct FakePreferences final : IThemePreferences {
    std::optional<QString> id;
    std::optional<ThemeMode> mode;
    int writes = 0;
    std::optional<QString> getSavedTheme() const override { return id; }
    std::optional<ThemeMode> getSavedThemeMode() const override { return mode; }
    QCoro::Task<void> saveTheme(QString value) override {
        ++writes;
        id = value;
        co_return;
    }
    QCoro::Task<void> saveThemeMode(ThemeMode value) override {
        ++writes;
        mode = value;
        co_return;
    }
};

struct ThemeTest : ::testing::Test {
    // A dark value left by an earlier test would otherwise change what system resolves to in the
    // next one.
    void SetUp() override { PlatformAppearance::instance().overrideBrightness(Brightness::light); }
    void TearDown() override { locator().reset(); }
};

}  // namespace

// Blue Haze is accepted both as its id with the underscore and as the name without it. Unknown and
// empty text give system rather than an error.
TEST_F(ThemeTest, TypesParseByIdOrNameIgnoringCase) {
    const std::pair<QString, AppThemeType> cases[] = {
        {"BLUE_HAZE", AppThemeType::blueHaze}, {"bluehaze", AppThemeType::blueHaze},
        {"Dark", AppThemeType::dark},          {"light", AppThemeType::light},
        {"sepia", AppThemeType::system},       {"", AppThemeType::system},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(appThemeTypeFromString(text), type) << text.toStdString();
    EXPECT_EQ(idOf(AppThemeType::blueHaze), "blue_haze");
    EXPECT_EQ(labelOf(AppThemeType::blueHaze), "Blue Haze");
}

// Mode 2 alone gives dark and 1 gives light, while 7 is no valid mode and ends as system, just
// like no mode at all. The last row shows how strong the id is: "nonsense" gives system even
// though a valid dark mode is stored beside it.
TEST_F(ThemeTest, StoredIdWinsOverModeAndBadModesCountAsNone) {
    struct Case {
        std::optional<QString> id;
        std::optional<qint64> mode;
        AppThemeType expected;
    } cases[] = {
        {std::nullopt, 2, AppThemeType::dark},    {std::nullopt, 1, AppThemeType::light},
        {std::nullopt, 7, AppThemeType::system},  {std::nullopt, std::nullopt, AppThemeType::system},
        {"blue_haze", 2, AppThemeType::blueHaze}, {"nonsense", 2, AppThemeType::system},
    };
    for (const auto& c : cases) {
        FakePreferences prefs;
        prefs.id = c.id;
        if (c.mode) prefs.mode = themeModeFromIndex(*c.mode);
        EXPECT_EQ(resolveStoredTheme(prefs), c.expected);
    }
}

TEST_F(ThemeTest, ThemesCarryTheirTokens) {
    const auto& light = *AppThemes::lightTheme();
    const auto& haze = *AppThemes::blueHazeTheme();
    EXPECT_EQ(light.scheme.primary, argb(0xFF000000));
    EXPECT_EQ(light.elevatedButton.background, argb(0xFF0C0015));
    EXPECT_EQ(haze.scheme.surfaceContainerLow, argb(0xFF101E36));
    EXPECT_EQ(haze.card.radius, 12.0);
    EXPECT_EQ(haze.text.bodySmall.color, argb(0xFF94A3B8));
    EXPECT_EQ(haze.text.bodyMedium.color, argb(0xFFF1F5F9));
    // Washes of the dark themes are the light colours at 28 % over the base, opaque.
    const QColor wash = SidebarWashColors::of(*AppThemes::darkTheme()).washBlue;
    EXPECT_EQ(wash.alpha(), 255);
    // Red is 224 * 0.28 + 12 * 0.72 = 71.36, so 71; green is 66.64, so 67; blue is 85.4, so 85.
    // The base has no green, which is why that term is missing.
    EXPECT_EQ(wash, QColor(qRound(0xE0 * 0.28 + 0x0C * 0.72), qRound(0xEE * 0.28),
                           qRound(0xFB * 0.28 + 0x15 * 0.72)));
    // Comparing shared pointers compares addresses, so a second theme with equal contents would
    // fail here.
    EXPECT_EQ(AppThemes::lightTheme(), AppThemes::lightTheme());  // built once
}

TEST_F(ThemeTest, ExtensionsLookUpAndInterpolate) {
    // A default ThemeData carries no extensions, so the lookup has to throw.
    ThemeData bare;
    try {
        StatusColors::of(bare);
        FAIL() << "expected a state error";
    } catch (const std::logic_error& e) {
        // The message must start with the class name, so that a failure tells which colour set is
        // missing.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("StatusColors"));
    }
    const auto& a = ScheduleCardColors::of(*AppThemes::lightTheme());
    const auto& b = ScheduleCardColors::of(*AppThemes::darkTheme());
    // The end points must come back exactly, with no rounding drift, and a missing partner leaves
    // the set as it was even halfway.
    EXPECT_EQ(a.lerp(&b, 0), a);
    EXPECT_EQ(a.lerp(&b, 1), b);
    EXPECT_EQ(a.lerp(nullptr, 0.5), a);
}

TEST_F(ThemeTest, InitialCheckAdoptsTheStoredChoiceUnlessTheUserChoseFirst) {
    auto prefs = std::make_shared<FakePreferences>();
    prefs->mode = ThemeMode::dark;
    ThemeCubit adopting(AppThemeType::system, prefs);
    // Construction does not adopt the stored dark mode: the check waits for the event loop, so the
    // initial type is still in place.
    EXPECT_EQ(adopting.state().type, AppThemeType::system);
    ASSERT_TRUE(test::spinUntil([&] { return adopting.state().type == AppThemeType::dark; }));
    EXPECT_EQ(adopting.state().theme, AppThemes::darkTheme());

    ThemeCubit choosing(AppThemeType::system, prefs);
    // setTheme marks the user's choice before it first suspends, so the queued check gives way
    // whenever the loop gets to it.
    test::runSync(choosing.setTheme(AppThemeType::light));
    test::settle();
    EXPECT_EQ(choosing.state().type, AppThemeType::light);
    EXPECT_TRUE(choosing.userChoseTheme());
    test::runSync(adopting.close());
    test::runSync(choosing.close());
}

TEST_F(ThemeTest, SystemFollowsTheBrightnessAndOtherTypesDoNot) {
    auto prefs = std::make_shared<FakePreferences>();
    ThemeCubit system(AppThemeType::system, prefs);
    ThemeCubit light(AppThemeType::light, prefs);
    EXPECT_EQ(system.state().theme, AppThemes::lightTheme());
    // The signal reaches the cubits directly within this call, so the new state can be checked
    // without spinning the loop.
    PlatformAppearance::instance().overrideBrightness(Brightness::dark);
    EXPECT_EQ(system.state().theme, AppThemes::darkTheme());
    EXPECT_EQ(system.state().type, AppThemeType::system);
    // The light cubit receives the same signal but ignores it, because its type is not system.
    EXPECT_EQ(light.state().theme, AppThemes::lightTheme());
    PlatformAppearance::instance().overrideBrightness(Brightness::light);
    test::runSync(system.close());
    test::runSync(light.close());
}

TEST_F(ThemeTest, ChoosingTheCurrentTypeWritesNothing) {
    auto prefs = std::make_shared<FakePreferences>();
    ThemeCubit cubit(AppThemeType::dark, prefs);
    test::runSync(cubit.setTheme(AppThemeType::dark));
    // The call returns before it reaches the preferences, so neither the id nor the mode is saved.
    EXPECT_EQ(prefs->writes, 0);
    test::runSync(cubit.setTheme(AppThemeType::blueHaze));
    EXPECT_EQ(prefs->id, "blue_haze");
    // Blue Haze is saved with the dark mode, so only the id tells it apart from plain dark.
    EXPECT_EQ(prefs->mode, ThemeMode::dark);
    test::runSync(cubit.close());
}

// A real restart: a second AppStore over the same database brings Blue Haze back (the id
// decides, not the stored dark mode).
TEST_F(ThemeTest, TheChosenThemeSurvivesARestartOfTheStore) {
    QTemporaryDir dir;
    // Builds a new AppStore on the same directory and puts it in the locator in place of the
    // previous one, which is what a restart amounts to here.
    auto startStore = [&] {
        auto db = ObjectDatabase::open(dir.path());
        auto store = std::make_shared<AppStore>(std::make_shared<ObjectBoxStringStore>(db, kScopePrefs),
                                                std::make_shared<MemoryStore>());
        test::runSync(store->init());
        locator().reset();
        locator().registerSingleton<AppStore>(store);
        return store;
    };
    {
        startStore();
        ThemeCubit cubit(AppThemeType::system, std::make_shared<LocalThemePreferences>());
        // Waiting for the task matters: it completes only after the id and the mode have both been
        // written.
        test::runSync(cubit.setTheme(AppThemeType::blueHaze));
        test::runSync(cubit.close());
    }
    auto store = startStore();
    EXPECT_EQ(store->peek(StoreKeys::themeId()), QString("blue_haze"));
    // 2 is the stored index of the dark mode, as in the table of stored choices above.
    EXPECT_EQ(store->peek(StoreKeys::themeMode()), 2);
    LocalThemePreferences prefs;
    EXPECT_EQ(resolveStoredTheme(prefs), AppThemeType::blueHaze);
    // Starting from system makes the check meaningful, since Blue Haze can then only come from the
    // stored values.
    ThemeCubit restarted(AppThemeType::system, std::make_shared<LocalThemePreferences>());
    ASSERT_TRUE(test::spinUntil([&] { return restarted.state().type == AppThemeType::blueHaze; }));
    EXPECT_EQ(restarted.state().theme, AppThemes::blueHazeTheme());
    test::runSync(restarted.close());
}

TEST_F(ThemeTest, ScopesHandTheirThemeToDescendants) {
    auto* inner = new QWidget;
    ThemeScope scope(AppThemes::darkTheme(), inner);
    QWidget loose;
    // Comparing addresses shows that the scope hands out the shared theme itself and not a copy.
    EXPECT_EQ(&ThemeScope::of(inner), AppThemes::darkTheme().get());
    // A widget outside any scope gets the application's theme.
    EXPECT_EQ(ThemeScope::refOf(&loose), ThemeScope::applicationTheme());
    // Descendants see a replaced theme through the same lookup, without being added to the scope
    // again.
    scope.setTheme(AppThemes::blueHazeTheme());
    EXPECT_EQ(&ThemeScope::of(inner), AppThemes::blueHazeTheme().get());
}
