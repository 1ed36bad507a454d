// Pages in the shortest window the application allows (800x600), in the whole application
// against the stand-in: what does not fit scrolls, nothing is squeezed over its neighbour.
#include "core/routes/app_router.h"
#include "testing/helpers/signed_in_walkthrough.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace tovik::app {
namespace {

struct ShortWindowApp : BootFixture {};

// The voice mode's introduction: its picture, title, subtitle and notes stood over each other.
TEST_F(ShortWindowApp, TheVoiceIntroScrollsWhatDoesNotFit) {
    ASSERT_NO_FATAL_FAILURE(bootSignedIn(*this, QSize(800, 600)));
    core::AppRouter::router()->push("/voice-mode");
    QWidget* intro = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (intro = test::shownNamed(window.get(), "voice-intro")) != nullptr; }));
    test::settle();
    // Top to bottom as laid out; each one wholly below the one before and as tall as its text needs.
    QList<QWidget*> column = {test::shownNamed(window.get(), "voice-intro-picture"),
                              test::shownNamed(window.get(), "voice-intro-title"),
                              test::shownNamed(window.get(), "voice-intro-subtitle")};
    for (QWidget* note : intro->findChildren<QWidget*>(QStringLiteral("voice-note-text"))) column << note;
    ASSERT_EQ(column.size(), 6);
    int bottom = 0;
    for (QWidget* w : column) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        const int top = w->mapTo(intro, QPoint(0, 0)).y();
        EXPECT_GE(top, bottom);
        bottom = top + w->height();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
    }
    // The last note can be scrolled to, above Continue.
    auto* scroll = intro->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::settle();
    QWidget* last = column.last();
    const int lastBottom = last->mapTo(intro, QPoint(0, last->height())).y();
    QWidget* go = test::shownNamed(window.get(), "voice-continue");
    ASSERT_NE(go, nullptr);
    EXPECT_LE(lastBottom, go->mapTo(intro, QPoint(0, 0)).y());
    test::saveShot(window.get(), QStringLiteral("short-window"), QStringLiteral("voice-intro"));
}

}  // namespace
}  // namespace tovik::app
