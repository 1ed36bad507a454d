// The music assistant as a person uses it, in the whole application against the stand-in: the
// column at 599 px and the studio at 600, a track submitted with its progress on the button, the
// finished job loaded into the player card, the history tab and the library page. Pictures of
// each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/music).
#include "features/routes/tests/boot_fixture.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

namespace tovik::app {
namespace {

using namespace std::chrono_literals;

void shot(QWidget* w, const QString& name) {
    QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots/music");
    QDir().mkpath(dir);
    test::settle();
    ASSERT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

template <class T>
T* shown(QWidget* root, const QString& name = {}) {
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

struct MusicE2e : BootFixture {
    QString submitText() {
        auto* b = shown<QAbstractButton>(window.get(), QStringLiteral("music-submit"));
        return b ? b->text() : QString();
    }
    bool showsText(const QString& text) {
        for (auto* t : window->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text() == text) return true;
        return false;
    }
};

TEST_F(MusicE2e, ATrackFromItsPromptToThePlayerAndTheLibrary) {
    BootOptions options;
    options.firebaseLimit = 100ms;
    boot(options);
    // The desktop window keeps 800 px at least; the page's own width chooses its layout, so the
    // test lets the window go narrower to see the column.
    window->setMinimumSize(0, 0);
    window->resize(599, 860);
    window->show();
    signIn();

    core::AppRouter::router()->push(QStringLiteral("/music-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(window.get(), "music-compact") != nullptr; }));
    auto* field = shown<ui::TovikInputField>(window.get(), QStringLiteral("music-field"));
    ASSERT_NE(field, nullptr);
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("Uplifting synthwave with punchy drums"));
    shot(window.get(), "01-compact-599");

    shown<QAbstractButton>(window.get(), QStringLiteral("music-submit"))->click();
    test::spinUntil([&] { return submitText().startsWith("Generating Track ("); }, 3s);
    ASSERT_TRUE(submitText().startsWith("Generating Track (")) << submitText().toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return submitText() == "Generating Track (2s)..."; }, 5s));
    shot(window.get(), "02-progress-599");

    // The stand-in finishes the job at the first poll, 20 seconds after the submission.
    ASSERT_TRUE(test::spinUntil([&] { return submitText() == "Generate Music Track"; }, 30s));
    auto* card = shown<QWidget>(window.get(), QStringLiteral("music-player-card"));
    ASSERT_NE(card, nullptr);
    shot(window.get(), "03-player-card-599");

    window->resize(600, 860);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(window.get(), "music-expanded") != nullptr; }));
    EXPECT_TRUE(showsText(QStringLiteral("Now Playing in Studio Dock")));
    window->resize(1280, 860);
    shot(window.get(), "04-studio-1280");

    test::settle();
    {
        QWidget* tab = shown<QWidget>(window.get(), QStringLiteral("music-tab-history"));
        ASSERT_NE(tab, nullptr);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tab, &release);
    }
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(window.get(), "music-history-tile") != nullptr; }));
    shot(window.get(), "05-studio-history");

    window->resize(599, 860);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QAbstractButton>(window.get(), "music-open-library") != nullptr; }));
    shown<QAbstractButton>(window.get(), QStringLiteral("music-open-library"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Music Library")); }));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(window.get(), "music-history-tile") != nullptr; }));
    shot(window.get(), "06-library-599");
    // Back on the music page the form kept its prompt.
    core::AppRouter::router()->pop();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(window.get(), "music-compact") != nullptr; }));
    EXPECT_EQ(shown<ui::TovikInputField>(window.get(), QStringLiteral("music-field"))->text(),
              QStringLiteral("Uplifting synthwave with punchy drums"));
}

}  // namespace
}  // namespace tovik::app
