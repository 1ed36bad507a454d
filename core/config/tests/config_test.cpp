/*
 * Checks how configuration is read, stored and announced: lenient switches, strict reminder
 * settings, the general state's setters, version lookup, install markers and the tarot card list.
 * The version tests replace the process-wide package reader, so the order of their steps matters
 * and the built-in reader has to be put back afterwards. Stream checks run the event loop before
 * they compare what was recorded.
 */
#include "core/config/app_info.h"
#include "core/config/general_cubit.h"
#include "core/config/local_notifications_config.h"
#include "core/config/package_info.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::core;

namespace {

// The parse result is dereferenced unchecked, so callers must pass valid JSON.
Json js(const char* text) {
    return *json::parse(text);
}

TEST(GptVisibilityConfig, OnlyBooleansReplaceDefaults) {
    const GptVisibilityConfig defaults;
    EXPECT_EQ(GptVisibilityConfig::fromJson(js("{}")), defaults);
    EXPECT_FALSE(defaults.isOn(GptSwitch::canvas));
    EXPECT_FALSE(defaults.isOn(GptSwitch::cloudShopping));
    EXPECT_TRUE(defaults.isOn(GptSwitch::deals));

    // The values are chosen so that a wrong conversion shows: canvas is off by default and gets a
    // text, coins and spaces are on by default and get 0 and null. The three real booleans each
    // differ from their default.
    const auto read = GptVisibilityConfig::fromJson(js(
        R"({"canvas":"true","gpt_drive":false,"coins":0,"spaces":null,"cloud_shopping":true,"deals":false})"));
    EXPECT_FALSE(read.isOn(GptSwitch::canvas));  // a text is not a boolean
    EXPECT_FALSE(read.isOn(GptSwitch::gptDrive));
    EXPECT_TRUE(read.isOn(GptSwitch::coins));
    EXPECT_TRUE(read.isOn(GptSwitch::spaces));
    EXPECT_TRUE(read.isOn(GptSwitch::cloudShopping));
    EXPECT_FALSE(read.isOn(GptSwitch::deals));
    // A list instead of an object is no error here, unlike in the local notifications reader; it
    // yields plain defaults.
    EXPECT_EQ(GptVisibilityConfig::fromJson(js("[1,2]")), defaults);
}

TEST(GptVisibilityConfig, ToolIdsMapToTheirSwitches) {
    GptVisibilityConfig allOff;
    // With every switch off, a visible result can only come from the fallback for ids that are not
    // in the tool table.
    for (int i = 0; i < kGptSwitchCount; ++i) allOff = allOff.with(static_cast<GptSwitch>(i), false);
    const struct {
        const char* toolId;
        bool visible;
    } cases[] = {
        {"gpt_drive", false},
        {"design_gpt", false},
        {"style_gpt", false},
        {"face_gpt", false},
        {"improve_imagine_gpt", false},
        {"imagine_gpt", false},
        {"astrology_gpt", false},
        {"stock_prices", false},
        {"dr_gpt", false},
        {"music_gpt", false},
        {"GPT_DRIVE", true},
        {"", true},
        {"spaces", true},
        {"unknown_tool", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allOff.isToolVisible(QString::fromUtf8(c.toolId)), c.visible) << c.toolId;
    // "improve_imagine_gpt" contains "imagine_gpt", so a match on part of the id would pick the
    // wrong switch. Here only gptImagine is off, and the longer id must stay visible.
    EXPECT_TRUE(
        GptVisibilityConfig().with(GptSwitch::gptImagine, false).isToolVisible("improve_imagine_gpt"));
}

TEST(LocalNotificationsConfig, ReadsStrictly) {
    const auto config = LocalNotificationsConfig::fromJson(js(R"({"enabled":true,"frequency_in_days":3})"));
    EXPECT_EQ(config.enabled, true);
    EXPECT_EQ(config.frequencyInDays, 3);
    EXPECT_TRUE(config.notificationsList.isEmpty());

    // A null "enabled" reads like an absent one, and the empty object still counts as an entry,
    // which makes the list two long.
    const auto full = LocalNotificationsConfig::fromJson(
        js(R"({"enabled":null,"notifications_list":[{"title":"Hi","body":null},{}]})"));
    EXPECT_FALSE(full.enabled.has_value());
    ASSERT_EQ(full.notificationsList.size(), 2);
    EXPECT_EQ(full.notificationsList[0].title, QStringLiteral("Hi"));
    EXPECT_FALSE(full.notificationsList[0].body.has_value());

    // One case per type check: text and fraction for the frequency, number for the boolean, object
    // for the list, number for an entry, number for a title.
    for (const char* bad : {R"({"frequency_in_days":"2"})", R"({"frequency_in_days":2.5})",
                            R"({"enabled":1})", R"({"notifications_list":{}})",
                            R"({"notifications_list":[1]})", R"({"notifications_list":[{"title":5}]})"})
        EXPECT_THROW(LocalNotificationsConfig::fromJson(js(bad)), ConfigTypeError) << bad;
}

TEST(GeneralCubit, SettersReplaceOneFieldAndEqualValuesAnnounceOnce) {
    GeneralCubit cubit;
    EXPECT_EQ(cubit.state().localNotificationsFrequencyInDays, 2);
    EXPECT_EQ(cubit.state().inactivityReminderTitle, QStringLiteral("We\u2019re Waiting For You!"));
    test::StateRecorder<GeneralState> states(cubit);
    // Canvas is off by default, so turning it on makes a configuration that differs from the
    // initial state.
    const auto config = GptVisibilityConfig().with(GptSwitch::canvas, true);
    cubit.setGptVisibility(config);
    // The repeated value must add no state: four setter calls, three recorded states.
    cubit.setGptVisibility(config);
    cubit.setLocalNotificationsFrequencyInDays(5);
    cubit.setInactivityReminderBody("Come back");
    ASSERT_TRUE(test::spinUntil([&] { return states.values().size() == 3; }));
    // The wait above ends as soon as three states are there. Settling gives a surplus fourth one
    // time to arrive, and the count is then checked again.
    test::settle();
    ASSERT_EQ(states.values().size(), 3);
    EXPECT_EQ(states.values()[0].gptVisibility, config);
    EXPECT_EQ(states.values()[1].localNotificationsFrequencyInDays, 5);
    EXPECT_EQ(states.values()[2].inactivityReminderBody, "Come back");
    // The last state still carries the first change, so a later setter must not reset other
    // fields.
    EXPECT_EQ(states.values()[2].gptVisibility, config);
}

TEST(GeneralCubit, VersionComesFromThePackageInformation) {
    // The reader is static and outlives this test's objects, so it stays in force until it is
    // replaced further down.
    PackageInfoReader::setReader([]() -> QCoro::Task<PackageInfo> { co_return PackageInfo{"2.3.4", "77"}; });
    GeneralCubit cubit;
    test::runSync(cubit.getAppVersion());
    EXPECT_EQ(cubit.state().appVersion, "2.3.4");
    EXPECT_EQ(cubit.state().buildVersion, "77");

    // The unreachable co_return makes the lambda a coroutine. The exception is therefore stored in
    // the task and surfaces when the task is awaited, not when the reader is called.
    PackageInfoReader::setReader([]() -> QCoro::Task<PackageInfo> {
        throw std::runtime_error("no package");
        co_return PackageInfo{};
    });
    EXPECT_THROW(test::runSync(cubit.getAppVersion()), std::runtime_error);
    // AppInfo logs the failure and keeps what it had.
    AppInfo::resetForTests();
    test::runSync(AppInfo::init());
    EXPECT_FALSE(AppInfo::version().has_value());
    // An empty function restores the built-in reader, for the next check and for later tests in
    // the same process.
    PackageInfoReader::setReader({});
    test::runSync(AppInfo::init());
    EXPECT_FALSE(AppInfo::version()->isEmpty());
    // "1" is the fallback build number, so this holds when the build defines no other and no valid
    // install marker lies beside the test program.
    EXPECT_EQ(AppInfo::buildNumber(), QStringLiteral("1"));
}

// Only a marker that names a release in full is believed; any other leaves the build's own.
TEST(PackageInfoReader, AnInstalledTreeNamesItsReleaseInItsMarker) {
    const struct {
        QByteArray marker;
        const char* version;  // none: not believed
        const char* build;
    } cases[] = {
        {"linux 9.0.0 9000\n", "9.0.0", "9000"},
        {"linux 2.1.0-beta+1 40", "2.1.0-beta+1", "40"},
        {"linux\n", nullptr, nullptr},
        {"linux 9.0.0\n", nullptr, nullptr},
        {"linux 9.0.0 x1\n", nullptr, nullptr},
        {"linux ../9 1\n", nullptr, nullptr},
        {"linux 9.0.0 9000 extra\n", nullptr, nullptr},
    };
    // Each case gets a fresh directory, so no marker is left over from the one before.
    for (const auto& c : cases) {
        QTemporaryDir tree;
        QFile marker(tree.filePath(".tovik-install"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(c.marker);
        marker.close();
        const auto installed = PackageInfoReader::installed(tree.path());
        // A null version marks a case that must be refused, and the comparisons below would have
        // nothing to compare.
        if (!c.version) {
            EXPECT_FALSE(installed) << c.marker.constData();
            continue;
        }
        ASSERT_TRUE(installed) << c.marker.constData();
        EXPECT_EQ(installed->version, c.version);
        EXPECT_EQ(installed->buildNumber, c.build);
    }
    // A directory without a marker gives the same empty result as a refused one.
    QTemporaryDir none;
    EXPECT_FALSE(PackageInfoReader::installed(none.path()));
}

TEST(AppAssets, TarotDeckHas78Cards) {
    const QStringList& urls = AppAssets::tarotCardUrls();
    // Numbering starts at 1, so the last file carries the same number as the count.
    ASSERT_EQ(urls.size(), 78);
    EXPECT_TRUE(urls.first().endsWith("/assets/img/tarot-cards/1.jpg"));
    EXPECT_TRUE(urls.last().endsWith("/assets/img/tarot-cards/78.jpg"));
}

}  // namespace
