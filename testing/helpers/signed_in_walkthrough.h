#pragma once
// The start of a feature's walk through the whole application: booted against the stand-in
// into a window of a given size, the demo account signed in, then its route opened.
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"

#include <QSize>

namespace tovik::app {

// Boots with a short identity wait, shows the window at `size` and signs in. The desktop window's
// minimum size is lifted, so that a walk narrowing the window reaches the width it asks for.
inline void bootSignedIn(BootFixture& f, QSize size) {
    BootOptions options;
    options.firebaseLimit = std::chrono::milliseconds(100);
    f.boot(options);
    f.window->setMinimumSize(0, 0);
    f.window->resize(size);
    f.window->show();
    f.signIn();
}

// Pushes `route` and waits until a page of type P shows; `page` is that page.
template <class P>
void openPage(BootFixture& f, const char* route, P*& page) {
    core::AppRouter::router()->push(route);
    page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (page = test::firstShown<P>(f.window.get())) != nullptr; }));
}

}  // namespace tovik::app
