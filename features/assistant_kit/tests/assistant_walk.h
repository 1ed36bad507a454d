#pragma once
// An assistant's walk through the whole application against the stand-in: booted into a window of
// a given size, signed in, its page opened by route and shown with its first content.
#include "testing/helpers/signed_in_walkthrough.h"

#include <QSize>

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
};

}  // namespace tovik::assistant_kit
