// The main road's first screens as a new user meets them, in the whole application against the
// stand-in, in both themes at a wide and a compact width. With TOVIK_SHOTS_DIR set, each screen
// is also saved there for a person to look at.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/answer/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace tovik::app {
namespace {

void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    test::settle();
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

QWidget* shownNamed(QWidget* root, const QString& accessible) {
    for (auto* w : root->findChildren<QWidget*>())
        if (w->isVisible() && w->accessibleName() == accessible) return w;
    return nullptr;
}

struct NewUserScreens : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
        qputenv("TOVIK_TILE_URL", backend.url("/tiles/").toString().toUtf8() + "{z}/{x}/{y}.png");
        qputenv("TOVIK_FAVICON_SERVICE", backend.url("/favicons").toString().toUtf8());
    }
    void TearDown() override {
        qunsetenv("TOVIK_TILE_URL");
        qunsetenv("TOVIK_FAVICON_SERVICE");
        BootFixture::TearDown();
    }
    void start() {
        BootOptions options;
        options.firebaseLimit = std::chrono::milliseconds(100);
        boot(options);
        window->resize(1400, 900);
        window->show();
        signIn();
    }
    void setTheme(core::AppThemeType type) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
        test::settle();
    }
};

TEST_F(NewUserScreens, AnswerScreensInBothThemesAndWidths) {
    start();
    answer::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", p);
    ASSERT_TRUE(test::spinUntil([&] { return shownNamed(window.get(), "Copy") != nullptr; }));
    QTest::qWait(800);
    for (auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        setTheme(theme);
        const QString t = theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (int w : {1400, 700}) {
            window->resize(w, 900);
            QTest::qWait(600);
            shot(window.get(), QStringLiteral("answer-%1-%2").arg(w).arg(t));
        }
    }
}

}  // namespace
}  // namespace tovik::app
