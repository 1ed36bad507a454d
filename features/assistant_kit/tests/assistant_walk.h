#pragma once
// An assistant's walk through the whole application against the stand-in: booted into a window of
// a given size, signed in, its page opened by route and shown with its first content; a picture
// dropped on it as a person drags one from the file manager.
#include "core/theme/theme_cubit.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/picture_probe.h"
#include "testing/helpers/saved_files.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/tovik_round_buttons.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

namespace tovik::assistant_kit {

// A file dropped on an assistant's photo intake: its name, its size in bytes, and what the page's
// error bar says of it (empty: the file is taken).
struct DropCase {
    const char* name;
    qint64 size;
    const char* refusal;
};

using test::roundAtItsCorner;

// `step` in the window at each size, in each of the three themes (light last again after), told a
// name for its pictures ("800-1").
inline void atEachSizeAndTheme(QWidget* window, std::initializer_list<QSize> sizes,
                               const std::function<void(const QString& look)>& step) {
    for (const QSize size : sizes)
        for (const auto theme : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
            const QString look = QStringLiteral("%1-%2").arg(size.width()).arg(int(theme));
            SCOPED_TRACE(look.toStdString());
            window->resize(size);
            test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
            test::settle();
            step(look);
        }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

template <class Page>
struct AssistantWalk : app::BootFixture {
    Page* page = nullptr;

    // Within ASSERT_NO_FATAL_FAILURE: `page` is the page at `route` once `shows` holds.
    void open(const char* route, QSize size, const std::function<bool()>& shows) {
        app::bootSignedIn(*this, size);
        app::openPage(*this, route, page);
        if (page) {
            ASSERT_TRUE(test::spinUntil(shows));
        }
    }

    // Within ASSERT_NO_FATAL_FAILURE: the stand-in's picture `n` (`size` pixels wide, as
    // backend::mediaPicture draws it) written as `name` and dropped on the page's shown widget
    // named `zone`.
    void dropPicture(const QString& zone, const QString& name, int n, int size) {
        const QString photo = _pictures.filePath(name);
        ASSERT_TRUE(test::writeTestFile(photo, backend::mediaPicture(n, size)));
        test::settle();
        QWidget* target = test::shownNamed(page, zone);
        ASSERT_NE(target, nullptr) << zone.toStdString();
        test::dropFiles(target, {photo});
    }

    // Where dropFile writes the file `name`.
    QString fileAt(const QString& name) const { return _pictures.filePath(name); }

    // Within ASSERT_NO_FATAL_FAILURE: a file `name` of `size` bytes (not a picture) written and
    // dropped on the page's shown widget named `zone`.
    void dropFile(const QString& zone, const QString& name, qint64 size) {
        ASSERT_TRUE(test::writeTestFile(fileAt(name), QByteArray(size, 'x')));
        QWidget* target = test::shownNamed(page, zone);
        ASSERT_NE(target, nullptr) << zone.toStdString();
        test::dropFiles(target, {fileAt(name)});
        test::settle();
    }

    // Whether the page's snack bar comes to say `text` as an error; what it said instead fails
    // the test.
    bool errorBarSays(const QString& text) {
        ui::TovikSnackBar* bar = nullptr;
        const bool shown = test::spinUntil([&] {
            bar = ui::TovikSnackBar::current(page);
            return bar && !bar->isLeaving() && bar->message() == text;
        });
        EXPECT_TRUE(shown) << (bar ? bar->message().toStdString() : "no bar");
        return shown && bar->type() == ui::TovikSnackBarType::error;
    }

    // Within ASSERT_NO_FATAL_FAILURE: at each of `widths` the page's bar `bar` is the tall header,
    // its round back button at the 32 px inset (`also` checks the rest of that width); then the
    // button leaves the page.
    void expectTallHeaderThatLeaves(const QString& bar, std::initializer_list<int> widths,
                                    const std::function<void()>& also = {}) {
        ui::TovikBackButton* back = nullptr;
        for (const int width : widths) {
            SCOPED_TRACE(width);
            window->resize(width, window->height());
            test::settle();
            auto* header = page->template findChild<ui::TovikAppBar*>(bar);
            ASSERT_NE(header, nullptr);
            back = qobject_cast<ui::TovikBackButton*>(header->shownLeading());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->x(), 32);
            if (also) also();
            test::saveShot(window.get(), bar, QStringLiteral("title-bar-%1").arg(width));
        }
        ASSERT_NE(back, nullptr);
        const QPointer<QWidget> shown(page);
        back->click();
        EXPECT_TRUE(test::spinUntil([&] { return !shown || !shown->isVisible(); }));
    }

  private:
    QTemporaryDir _pictures;
};

}  // namespace tovik::assistant_kit
