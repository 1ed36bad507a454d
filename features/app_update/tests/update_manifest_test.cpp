// The release manifest: layouts, key spellings and their precedence for this system, the artefact
// address resolved against the manifest's, forced flags, release notes, and the version rule.
#include "features/app_update/domain/desktop_update_info.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::app_update;

namespace {
const QUrl kManifest(QStringLiteral("https://updates.tovik.test/linux/release.json"));
DesktopUpdateInfo read(const char* text) {
    return DesktopUpdateInfo::fromJson(Json::parse(text), kManifest);
}
}  // namespace

TEST(UpdateManifest, LayoutsAndPrecedence) {
    // A platform map whose key differs in case, a relative address and a build of its own.
    auto a = read(R"({"platforms": {"Windows": {"version": "9"}, " LINUX ": {"version": "2.1.0", "build_number": 40,
                     "url": "builds/app.tar.gz", "sha256": " ab ", "length": 10}}, "version": "1.0"})");
    EXPECT_EQ(a.version, "2.1.0");
    EXPECT_EQ(a.buildNumber, 40);
    EXPECT_EQ(a.artifactUrl, "https://updates.tovik.test/linux/builds/app.tar.gz");
    EXPECT_EQ(a.sha256, "ab");
    EXPECT_EQ(a.length, 10);

    // Only another system in the map: the release list is read next.
    auto b = read(R"({"platforms": {"windows": {"version": "9"}},
                     "releases": [{"platform": "darwin", "version": "8"}, {"platform": "linux", "version": "3.0",
                     "buildNumber": "41", "artifact": {"url": "https://cdn.test/x.tar.gz", "sha256": "cd"}}]})");
    EXPECT_EQ(b.version, "3.0");
    EXPECT_EQ(b.buildNumber, 41);
    EXPECT_EQ(b.artifactUrl, "https://cdn.test/x.tar.gz");

    // No match in the list: the top level is a flat release.
    auto c = read(R"({"releases": [{"platform": "osx", "version": "8"}], "version": "1.5", "url": "/a.tar.gz"})");
    EXPECT_EQ(c.version, "1.5");
    EXPECT_EQ(c.artifactUrl, "https://updates.tovik.test/a.tar.gz");

    // An artefact object inside a platform entry replaces the address but keeps the entry's hash;
    // read as a flat release it holds the only hash there is.
    auto d = read(R"({"platforms": {"linux": {"url": "a.tar.gz", "sha256": "X", "artifact": {"url": "b.tar.gz"}}}})");
    EXPECT_EQ(d.artifactUrl, "https://updates.tovik.test/linux/b.tar.gz");
    EXPECT_EQ(d.sha256, "X");
    auto e = read(R"({"url": "a.tar.gz", "sha256": "X", "artifact": {"url": "b.tar.gz"}})");
    EXPECT_EQ(e.artifactUrl, "https://updates.tovik.test/linux/b.tar.gz");
    EXPECT_EQ(e.sha256, std::nullopt);

    // Envelopes: an object or a JSON text under "app_update" and "data"; a build of 12.0 is none.
    auto f = read(R"({"app_update": "{\"data\": {\"version\": \" 4.0 \", \"build_number\": 12.0}}"})");
    EXPECT_EQ(f.version, "4.0");
    EXPECT_EQ(f.buildNumber, std::nullopt);
    EXPECT_EQ(read(R"({"data": {"app_update": {"version": "5"}}})").version, "");  // not unwrapped inside "data"
    EXPECT_EQ(read(R"({"version": "", "platforms": {}})").version, "");

    // A non-object before any match fails the read.
    EXPECT_THROW(read(R"({"releases": [3, {"platform": "linux"}]})"), std::runtime_error);
    EXPECT_NO_THROW(read(R"({"releases": [{"platform": "linux", "version": "1"}, 3]})"));

    // The settings sections travel unread, the top level's as fallback.
    auto g = read(R"({"visibility": {"deals": false}, "releases": [{"platform": "linux", "version": "1"}]})");
    ASSERT_TRUE(g.visibility);
    EXPECT_EQ((*g.visibility)["deals"], false);
}

TEST(UpdateManifest, ForcedFlagsAndReleaseNotes) {
    const struct {
        const char* manifest;
        bool forced;
    } cases[] = {{R"({"force": "TRUE"})", true},          {R"({"force": 1})", true},
                 {R"({"is_force": true})", true},         {R"({"is_force": "true"})", false},
                 {R"({"force": 0})", false},              {R"({"platforms": {"linux": {}}, "force": true})", true},
                 {R"({"platforms": {"linux": {}}, "force": "true"})", false}};
    for (const auto& c : cases) EXPECT_EQ(read(c.manifest).isForce, c.forced) << c.manifest;

    EXPECT_EQ(read(R"({"notes": ["Faster start", "  ", "- Fixed crash", "\u2022 Kept"]})").releaseNotes,
              QStringLiteral("\u2022 Faster start\n- Fixed crash\n\u2022 Kept"));
    EXPECT_EQ(read(R"({"release_notes": "As it is "})").releaseNotes, "As it is ");
    EXPECT_EQ(read(R"({"version": "1"})").releaseNotes, std::nullopt);
}

TEST(UpdateManifest, VersionRuleAndNewerDecision) {
    const struct {
        const char* running;
        const char* target;
        bool older;
    } pairs[] = {{"1.2", "1.2.0", false},      {"1.2.3", "1.10.0", true},    {"1.2.3-beta", "1.2.3", false},
                 {"1.2.3+4", "1.2.3+5", true}, {"1.2.3+4", "1.2.3", false},  {"7", "12", true},
                 {"", "2.0", false},           {"2.0", "", false},           {" 1.0 ", "1.0", false},
                 {"1.x.3", "1.0.4", true}};
    for (const auto& p : pairs) EXPECT_EQ(isVersionOlder(p.running, p.target), p.older) << p.running << " " << p.target;

    DesktopUpdateInfo info;
    info.version = QStringLiteral("1.0.0");
    info.buildNumber = 40;
    EXPECT_TRUE(isNewerRelease(info, "1.0.0", "39"));  // the build decides
    EXPECT_FALSE(isNewerRelease(info, "0.9.0", "40"));
    EXPECT_FALSE(isNewerRelease(info, "1.0.0", "0"));   // falls back to the versions
    EXPECT_TRUE(isNewerRelease(info, "0.9.0", "abc"));
    info.buildNumber.reset();
    EXPECT_TRUE(isNewerRelease(info, "0.9.9", "100"));
}
