#pragma once
// An assistant's walk through the whole application against the stand-in: booted into a window of
// a given size, signed in, its page opened by route and shown with its first content; a picture
// dropped on it as a person drags one from the file manager.
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/saved_files.h"
#include "testing/helpers/signed_in_walkthrough.h"

#include <QSize>
#include <QTemporaryDir>

#include <functional>

namespace tovik::assistant_kit {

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

  private:
    QTemporaryDir _pictures;
};

}  // namespace tovik::assistant_kit
