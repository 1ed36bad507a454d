#include "core/routes/app_router.h"
#include "core/theme/app_themes.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/async/stream_controller.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/picture_probe.h"
#include "ui_kit/components/artwork/intro_artwork.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/theme/app_palette.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace tovik;
using namespace tovik::ui;

namespace components_test {

// A line break in a text starts a line of its own (the two sentences around it ran together), also
// where both would fit on one line; the last allowed line still takes the rest of the text.
TEST(TextLinesTest, ALineBreakStartsALineAndTheLastAllowedLineTakesTheRest) {
    const QFont font;
    EXPECT_EQ(fitTextLines(QStringLiteral("One.\nTwo."), font, 1000).lines, (QStringList{"One.", "Two."}));
    EXPECT_EQ(fitTextLines(QStringLiteral("One.\n\nTwo."), font, 1000).lines, (QStringList{"One.", "", "Two."}));
    EXPECT_EQ(fitTextLines(QStringLiteral("One.\nTwo."), font, 1000, 1).lines, (QStringList{"One. Two."}));
}

// Right and centred lines shift each line by the room it leaves, a wrapped line as well.
TEST(FlowLayoutTest, AnAlignedLineShiftsByTheRoomItLeavesOnEveryLine) {
    struct Case {
        Qt::Alignment align;
        int firstX, wrappedX;  // of the first item and of the one on the second line
    };
    // Three 60-wide items 8 apart in 150: two fit on the first line (128 wide), one wraps.
    for (const Case& c :
         {Case{Qt::AlignLeft, 0, 0}, Case{Qt::AlignRight, 22, 90}, Case{Qt::AlignHCenter, 11, 45}}) {
        QWidget host;
        auto* flow = new FlowLayout(&host, 8, 8);
        flow->setAlignment(c.align);
        QList<QWidget*> items;
        for (int i = 0; i < 3; ++i) {
            auto* w = new QWidget(&host);
            w->setFixedSize(60, 20);
            flow->addWidget(w);
            items << w;
        }
        flow->setGeometry(QRect(0, 0, 150, flow->heightForWidth(150)));
        EXPECT_EQ(items[0]->x(), c.firstX) << int(c.align);
        EXPECT_EQ(items[1]->x(), c.firstX + 68) << int(c.align);
        EXPECT_EQ(items[2]->x(), c.wrappedX) << int(c.align);
        EXPECT_EQ(items[2]->y(), 28) << int(c.align);
    }
}

// A themed window to put components in.
struct Window {
    QWidget* page = new QWidget;
    AppTheme root{page};
    explicit Window(int width = 800) {
        root.resize(width, 600);
        root.show();
    }
};

// Rebuilds its children whenever the theme changes, as placeholders with themed bars do.
class Rebuilder : public QWidget {
  public:
    explicit Rebuilder(QWidget* parent) : QWidget(parent) { rebuild(); }
    int rebuilds = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == core::ThemeScope::themeChangedEvent()) rebuild();
        return QWidget::event(e);
    }

  private:
    void rebuild() {
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        for (int i = 0; i < 3; ++i) new QWidget(new QWidget(this));
        ++rebuilds;
    }
};

TEST(ThemeTest, AWidgetThatRebuildsItsChildrenOnASwitchIsSafeToNotify) {
    Window w;
    auto* r = new Rebuilder(w.page);
    const int before = r->rebuilds;
    core::ThemeScope::notifySubtree(&w.root);
    w.root.resize(640, 480);  // a resize refreshes the theme through the same walk
    QCoreApplication::processEvents();
    EXPECT_GT(r->rebuilds, before);
    EXPECT_EQ(r->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
}

TEST(ThemeTest, WidgetsUnderAStyleSheetTakeTheNewApplicationPalette) {
    // A scroll area under a style sheet fills its rows from the palette it was polished with.
    const QPalette before = QApplication::palette();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->setWidgetResizable(true);
    auto* rows = new QWidget;
    area->setWidget(rows);
    column->addWidget(area);
    window.resize(200, 200);
    window.show();
    QCoreApplication::processEvents();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
    QApplication::setPalette(dark);
    repolishStyledWidgets();
    EXPECT_EQ(rows->palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    QApplication::setPalette(before);
    repolishStyledWidgets();
    EXPECT_EQ(rows->palette().color(QPalette::Window), before.color(QPalette::Window));
}

TEST(ButtonTest, PressScalesAndDisabledFilledButtonsFadeAndStayStill) {
    Window w;
    int presses = 0;
    auto* button = TovikAppButton::elevated("Go", [&] { ++presses; });
    button->setParent(w.page);
    button->setGeometry(10, 10, 200, 40);
    button->show();
    EXPECT_EQ(button->resolvedHeight(), 40);
    EXPECT_EQ(button->resolvedCorners(), CornerRadii::all(12));
    EXPECT_EQ(button->resolvedPadding(), QMargins());
    EXPECT_EQ(*button->resolvedLabelStyle().fontSize, 14);
    EXPECT_EQ(*button->resolvedLabelStyle().fontWeight, 500);
    EXPECT_EQ(button->outlineColorResolved(), QColor(Qt::transparent));  // no size: a transparent side

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(button->isPressedVisually());
    ASSERT_TRUE(test::spinUntil([&] { return button->pressScale() <= 0.9701; }));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(test::spinUntil([&] { return button->pressScale() == 1.0; }));
    EXPECT_EQ(presses, 1);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    button->hide();  // an abandoned press
    EXPECT_FALSE(button->isPressedVisually());

    auto* disabled = TovikAppButton::elevated("Off", nullptr, {.size = TovikAppButtonSize::small});
    disabled->setParent(w.page);
    disabled->show();
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_FALSE(disabled->outlineColorResolved().has_value());  // with a size: no side
    QTest::mousePress(disabled, Qt::LeftButton);
    EXPECT_FALSE(disabled->isPressedVisually());
    EXPECT_EQ(disabled->pressScale(), 1.0);
    QImage img(disabled->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    disabled->render(&img);
    // Black fill at half opacity over white: mid grey, not black.
    const QColor centre = img.pixelColor(3, disabled->height() / 2);
    EXPECT_NEAR(centre.red(), 127, 20);
}

TEST(ButtonTest, IconKindsAndTheBackButtonSizeThemselves) {
    Window w;
    auto* plain = TovikAppButton::icon(TovikIcon::material(0xe145), [] {});
    EXPECT_EQ(plain->size(), QSize(40, 40));
    EXPECT_EQ(plain->iconSize(), 18);
    auto* tall = TovikAppButton::icon(TovikIcon::material(0xe145), [] {}, {.height = 28});
    EXPECT_EQ(tall->size(), QSize(28, 28));
    EXPECT_EQ(tall->iconSize(), 28);
    TovikBackButton back({}, 40.0);
    EXPECT_EQ(back.size(), QSize(40, 40));
    EXPECT_DOUBLE_EQ(back.arrowSize(), 22);
    EXPECT_EQ(back.toolTip(), "Back");
    back.click();  // nothing to pop: nothing happens
    TovikRoundIconButton quiet(
        TovikIcon::material(0xe145), [] {}, "");
    EXPECT_TRUE(quiet.toolTip().isEmpty());
    delete plain;
    delete tall;
}

// The faded look: a solid disc in its fill colour over the whole box, at 1 - ink opacity while
// held; outside the disc nothing is painted.
TEST(ButtonTest, AFadedDiscLightensWhilePressed) {
    Window w;
    TovikRoundIconButton::Look look;
    look.disc = TovikRoundIconButton::Disc::faded;
    look.box = QSize(36, 36);
    look.fillColor = [](const QAbstractButton*) { return QColor(Qt::black); };
    look.pressInk = 0.2;
    look.focusRing = false;
    auto* button = new TovikRoundIconButton(
        TovikIcon::material(0xf090), look, [] {}, "Download", w.page);
    EXPECT_EQ(button->size(), QSize(36, 36));
    EXPECT_EQ(button->accessibleName(), "Download");
    const auto shade = [&] {
        QImage img(button->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        button->render(&img, {}, {}, QWidget::DrawChildren);  // the button alone, not the window behind
        EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
        return img.pixelColor(18, 3).red();
    };
    EXPECT_LT(shade(), 10);
    button->setDown(true);
    EXPECT_NEAR(shade(), 51, 8);  // black at 80 % over white
}

TEST(CardTest, AQuickTapSinksFullyThenSpringsBack) {
    Window w;
    int taps = 0;
    auto* card = new TovikCard(new QWidget, {.onTap = [&] { ++taps; }});
    card->setParent(w.page);
    card->setGeometry(0, 0, 200, 100);
    card->show();
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(test::spinUntil([&] { return card->pressValue() == 1.0; }));  // sinks fully
    ASSERT_TRUE(test::spinUntil([&] { return card->pressValue() == 0.0; }));
    EXPECT_EQ(card->graphicsEffect(), nullptr);  // nothing extra at rest

    // Removing the tap action releases a pressed card.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(test::spinUntil([&] { return card->pressValue() > 0.5; }));
    card->setOnTap(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return card->pressValue() == 0.0; }));
    EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);
}

// A tap is a left release inside the widget, also one a child passes on; another button, or a
// press dragged off the widget before it is let go, is none.
TEST(TapFilterTest, OnlyALeftReleaseInsideTaps) {
    Window w;
    int taps = 0;
    auto* box = new QWidget(w.page);
    box->setGeometry(10, 10, 200, 100);
    auto* child = new QWidget(box);
    child->setGeometry(20, 20, 40, 40);
    box->installEventFilter(new TapFilter(box, [&] { ++taps; }));
    w.page->show();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 2);
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(150, 50));
    EXPECT_EQ(taps, 2);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(150, 50));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(260, 50));
    EXPECT_EQ(taps, 2);
}

// A tap that deletes its widget (a sheet's row closing its sheet) ends the release there; the
// sanitizer build catches any later touch of the deleted widget.
TEST(TapFilterTest, ATapThatDeletesItsWidgetEndsTheRelease) {
    Window w;
    QPointer<QWidget> box = new QWidget(w.page);
    box->setGeometry(10, 10, 200, 100);
    box->installEventFilter(new TapFilter(box, [&] { delete box.data(); }));
    w.page->show();
    const QPointF at(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    EXPECT_TRUE(QApplication::sendEvent(box, &release));
    EXPECT_TRUE(box.isNull());
}

// With the desktop's animations off a press shows the card sunk at once and the release shows it
// at rest at once: no run of the press animation either way.
TEST(CardTest, WithAnimationsOffAPressTakesEachEndAtOnce) {
    Window w;
    int taps = 0;
    auto* card = new TovikCard(new QWidget, {.onTap = [&] { ++taps; }, .pressedScale = 0.96});
    card->setParent(w.page);
    card->setGeometry(0, 0, 200, 100);
    card->show();
    auto* press = card->findChild<QVariantAnimation*>();
    ASSERT_NE(press, nullptr);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(press->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(card->currentScale(), 0.96);
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(press->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card->currentScale(), 1.0);
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(taps, 1);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

// A tap that closes the card's page (a sheet's choice) deletes the card while it still sinks,
// with the spring-back pending; the sanitizer build catches any touch of the half-destroyed card.
TEST(CardTest, ACardDeletedMidTapLeavesNoPendingSpringBack) {
    Window w;
    QPointer<TovikCard> card = new TovikCard(new QWidget, {.onTap = [] {}});
    card->setParent(w.page);
    card->setGeometry(0, 0, 200, 100);
    card->show();
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(50, 50));
    auto* press = card->findChild<QVariantAnimation*>();
    ASSERT_NE(press, nullptr);
    ASSERT_EQ(press->state(), QAbstractAnimation::Running);
    card->deleteLater();
    ASSERT_TRUE(test::spinUntil([&] { return card.isNull(); }));
    test::settle();
    EXPECT_TRUE(w.page->findChildren<QVariantAnimation*>().isEmpty());
}

TEST(CardTest, ChipColoursAndCaption) {
    Window w;
    TovikFilterChip counted("Images", {.onTap = [] {}, .count = 0});
    EXPECT_EQ(counted.caption(), "Images (0)");
    TovikFilterChip plain("Images", {});
    EXPECT_EQ(plain.caption(), "Images");
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);  // no action: not focusable
    TovikFilterChip selected("On", {.selected = true, .onTap = [] {}});
    selected.setParent(w.page);
    selected.show();
    const auto& s = core::ThemeScope::of(&selected).scheme;
    EXPECT_EQ(selected.targetLook().fill, s.primary);
    EXPECT_EQ(selected.targetLook().caption, s.onPrimary);
    EXPECT_EQ(selected.targetLook().borderWidth, 1.0);
}

TEST(SnackBarTest, TheMessageIsShownAndPainted) {
    Window w(800);
    TovikSnackBar* bar = TovikSnackBar::showSuccess(w.page, "Copied to clipboard");
    ASSERT_TRUE(test::spinUntil([&] { return bar->label()->style().color->alphaF() == 1.0f; }));
    const TovikText* label = bar->label();
    EXPECT_EQ(label->text(), "Copied to clipboard");
    EXPECT_TRUE(label->isVisible());
    EXPECT_GT(label->width(), 0);
    EXPECT_GT(label->height(), 0);
    EXPECT_TRUE(bar->rect().contains(label->geometry()));
    // White glyphs on the green bar, as the window shows it (not a grab of the bar alone, which
    // paints through another path): the label's area holds light pixels.
    QTest::qWait(50);
    const QImage shot = w.root.screen()->grabWindow(w.root.winId()).toImage();
    const QRect area(bar->mapTo(&w.root, label->pos()), label->size());
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) > 200) ++light;
    EXPECT_GT(light, 20);
}

TEST(SnackBarTest, ASecondBarReplacesTheFirstAndWidthsFollowTheWindow) {
    Window wide(600);
    TovikSnackBar* first = TovikSnackBar::showError(wide.page, "first");
    TovikSnackBar* second = TovikSnackBar::showError(wide.page, "second");
    EXPECT_TRUE(first->isLeaving());
    EXPECT_EQ(TovikSnackBar::current(wide.page), second);
    EXPECT_EQ(second->type(), TovikSnackBarType::error);
    QPointer<TovikSnackBar> gone = first;
    ASSERT_TRUE(test::spinUntil([&] { return gone.isNull(); }));
    ASSERT_TRUE(test::spinUntil([&] { return second->y() + second->height() == 600 - 10; }));
    EXPECT_EQ(second->width(), 420);

    Window narrow(599);
    TovikSnackBar* bar = TovikSnackBar::showDelete(narrow.page, "deleted");
    EXPECT_EQ(bar->width(), 599 - 30);
    EXPECT_EQ(bar->icon(), TovikIcon::material(MaterialIcons::deleteOutlineRounded));
    EXPECT_EQ(TovikSnackBar::backgroundOf(bar->type()), QColor::fromRgba(0xFFDC2626));
    TovikSnackBar* own = TovikSnackBar::show(
        narrow.page, "x",
        {.icon = TovikIcon::material(MaterialIcons::link), .type = TovikSnackBarType::success});
    EXPECT_EQ(own->icon(), TovikIcon::material(MaterialIcons::link));
}

TEST(DialogTest, ConfirmationResults) {
    Window w;
    auto findButton = [&](const QString& label) -> TovikAppButton* {
        for (auto* b : w.root.findChildren<TovikAppButton*>())
            if (b->QAbstractButton::text() == label && b->isVisible()) return b;
        return nullptr;
    };
    // Confirm: true, and onConfirm runs after the route closed.
    bool routeGoneWhenConfirmed = false;
    auto confirmed = std::make_shared<std::optional<std::optional<bool>>>();
    [](QWidget* ctx, auto out, bool* gone, AppTheme* root) -> QCoro::Task<void> {
        // The options are built before the await: GCC 12 destroys an aggregate made inside a
        // co_await expression twice.
        TovikAppDialog::Confirmation options{.isDestructive = true, .onConfirm = [gone, root] {
                                                 *gone = ModalRoute::routesOf(root).isEmpty();
                                             }};
        *out = co_await TovikAppDialog::showConfirmation(ctx, "Delete?", "It goes for good.", "Delete",
                                                         std::move(options));
    }(w.page, confirmed, &routeGoneWhenConfirmed, &w.root);
    ASSERT_TRUE(test::spinUntil([&] { return findButton("Delete") != nullptr; }));
    findButton("Delete")->click();
    ASSERT_TRUE(test::spinUntil([&] { return confirmed->has_value(); }));
    EXPECT_EQ(**confirmed, std::optional<bool>(true));
    EXPECT_TRUE(routeGoneWhenConfirmed);

    // Cancel: false. Barrier: no value. A barrier that may not dismiss keeps it open.
    auto cancelled = std::make_shared<std::optional<std::optional<bool>>>();
    [](QWidget* ctx, auto out) -> QCoro::Task<void> {
        *out = co_await TovikAppDialog::showConfirmation(ctx, "Leave?", "", "Leave");
    }(w.page, cancelled);
    ASSERT_TRUE(test::spinUntil([&] { return findButton("Cancel") != nullptr; }));
    findButton("Cancel")->click();
    ASSERT_TRUE(test::spinUntil([&] { return cancelled->has_value(); }));
    EXPECT_EQ(**cancelled, std::optional<bool>(false));

    auto dismissed = std::make_shared<std::optional<std::optional<bool>>>();
    [](QWidget* ctx, auto out) -> QCoro::Task<void> {
        *out = co_await TovikAppDialog::showConfirmation(ctx, "Leave?", "", "Leave");
    }(w.page, dismissed);
    ASSERT_EQ(ModalRoute::routesOf(&w.root).size(), 1);
    ModalRoute* route = ModalRoute::routesOf(&w.root).first();
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(test::spinUntil([&] { return dismissed->has_value(); }));
    EXPECT_EQ(**dismissed, std::nullopt);

    auto sticky = std::make_shared<std::optional<std::optional<bool>>>();
    [](QWidget* ctx, auto out) -> QCoro::Task<void> {
        TovikAppDialog::Confirmation options{.barrierDismissible = false};
        *out = co_await TovikAppDialog::showConfirmation(ctx, "Stay", "", "OK", std::move(options));
    }(w.page, sticky);
    route = ModalRoute::routesOf(&w.root).first();
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    test::settle();
    EXPECT_FALSE(sticky->has_value());
    QTest::keyClick(route, Qt::Key_Escape);  // the back key still closes it
    ASSERT_TRUE(test::spinUntil([&] { return sticky->has_value(); }));
}

TEST(DialogTest, ShellWithoutHeaderHasNoGap) {
    Window w;
    auto* content = new QWidget;
    content->setFixedHeight(50);
    TovikAppDialog bare({.content = content}, w.page);
    EXPECT_FALSE(bare.hasHeader());
    const auto idx = TovikFeatureIntroDialog::artworkIndexes(4);
    EXPECT_EQ(idx, (std::array<int, 3>{2, 0, 3}));
    EXPECT_EQ(TovikFeatureIntroDialog::artworkIndexes(2), (std::array<int, 3>{1, 0, -1}));
    EXPECT_EQ(TovikFeatureIntroDialog::artworkIndexes(1), (std::array<int, 3>{0, -1, -1}));
    EXPECT_TRUE(TovikFeatureIntroDialog::IntroLayout::of(QSize(300, 699)).compact);
    EXPECT_EQ(TovikFeatureIntroDialog::IntroLayout::of(QSize(10, 10)).scale, 0.72);
}

// Content that fits the dialog shows no scroll bar; content that grows past a dialog that cannot
// grow with it (already as tall as the window lets it be) scrolls with its bar again.
TEST(DialogTest, ContentThatFitsNeverScrollsAndContentGrownPastTheDialogDoes) {
    Window w;
    auto* content = new QWidget;
    content->setFixedHeight(100);
    TovikAppDialog dialog({.content = content}, w.page);
    dialog.resize(300, dialog.heightForWidth(300));
    dialog.QWidget::show();
    test::settle();
    QScrollBar* bar = dialog.findChild<QScrollArea*>()->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    content->setFixedHeight(600);
    test::settle();
    EXPECT_TRUE(bar->isVisible()) << "content taller than its dialog cannot be reached";
}

// The introductions' pictures are drawn: each name of the three introductions is a scene of its
// own, in many colours, painted from the theme (dark differs from light); an unknown name paints
// nothing and says so.
TEST(IntroArtwork, EachIntroductionsPicturesAreScenesOfTheirOwnInTheThemesColours) {
    const QStringList names = {
        "assets/webps/rovivod_intro_files.webp",    "assets/webps/rovivod_intro_laptop.webp",
        "assets/webps/rovivod_intro_schedule.webp", "assets/webps/library_intro_peaks.webp",
        "assets/webps/library_intro_portrait.webp", "assets/webps/library_intro_valley.webp",
        "assets/webps/space_intro_board.webp",      "assets/webps/space_intro_team.webp",
        "assets/webps/space_intro_desk.webp"};
    const QRectF card(0, 0, 118, 144);
    auto paint = [&](const QString& name, const core::ThemeData& theme, bool* known = nullptr) {
        QImage image(card.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        const bool drawn = paintIntroArtwork(p, card, name, theme);
        if (known) *known = drawn;
        return image;
    };
    QSet<QByteArray> scenes;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        bool known = false;
        const QImage light = paint(name, *core::AppThemes::lightTheme(), &known);
        ASSERT_TRUE(known);
        EXPECT_TRUE(hasIntroArtwork(name));
        EXPECT_GT(test::coloursIn(light, light.rect()), 20);
        EXPECT_EQ(qAlpha(light.pixel(59, 72)), 255) << "the scene covers the card";
        EXPECT_NE(paint(name, *core::AppThemes::darkTheme()), light);
        scenes.insert(QByteArray(reinterpret_cast<const char*>(light.constBits()), light.sizeInBytes()));
    }
    EXPECT_EQ(scenes.size(), names.size()) << "two names share one scene";
    bool known = true;
    const QImage none = paint("assets/webps/unknown.webp", *core::AppThemes::lightTheme(), &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(test::coloursIn(none, none.rect()), 1);
}

// A share dialog's model that counts the copies asked for.
struct CountingShareModel : ShareLinkDialogModel {
    StreamController<ShareLinkDialogState> controller = StreamController<ShareLinkDialogState>::broadcast();
    int copies = 0;
    Stream<ShareLinkDialogState> states() override { return controller.stream(); }
    void copy() override { ++copies; }
    void share(ShareLinkDialogTarget) override {}
    void close() override {}
};

TEST(DialogTest, TheShareDialogsCopyLinkButtonIsSeenAndCopies) {
    // The button had no size hint of its own, so the row gave it no height and "Copy Link" was
    // invisible beside the link.
    Window w;
    auto model = std::make_shared<CountingShareModel>();
    TovikShareLinkDialog::show(w.page, "Chat", "https://tovik.example/share/5f3c", model);
    QAbstractButton* copy = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : w.root.findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Copy Link" && b->isVisible()) copy = b;
        return copy != nullptr;
    }));
    test::settle();
    EXPECT_GE(copy->height(), 40);
    EXPECT_GT(copy->width(), 60);
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    EXPECT_EQ(model->copies, 1);
}

TEST(DialogTest, TheShareDialogFollowsAThemeSwitch) {
    // Made in the light theme, its title and the link kept their dark text on the dark ground.
    Window w;
    TovikShareLinkDialog::show(w.page, "Chat", "https://tovik.example/share/5f3c",
                               std::make_shared<CountingShareModel>());
    const auto shown = [&](const QString& text) -> QWidget* {
        for (auto* t : w.root.findChildren<TovikText*>())
            if (t->isVisible() && t->text() == text) return t;
        for (auto* e : w.root.findChildren<QLineEdit*>())
            if (e->isVisible() && e->text() == text) return e;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return shown("Share public link to chat") != nullptr; }));
    for (const auto& theme : {core::AppThemes::darkTheme(), core::AppThemes::lightTheme()}) {
        core::ThemeScope::setApplicationTheme(theme);
        test::settle();
        auto* title = qobject_cast<TovikText*>(shown("Share public link to chat"));
        auto* link = qobject_cast<QLineEdit*>(shown("https://tovik.example/share/5f3c"));
        ASSERT_TRUE(title && link);
        EXPECT_EQ(title->style().color.value_or(QColor()).rgb(), theme->scheme.onSurface.rgb());
        EXPECT_EQ(link->palette().color(QPalette::Text).rgb(), theme->scheme.onSurface.rgb());
    }
}

// A full-window page covers its host whatever its size hint, and follows the host's resizes; a
// centred dialog keeps its own size.
TEST(OverlayTest, AFullWindowPageCoversItsHostAndADialogKeepsItsSize) {
    Window w;
    auto* page = new QWidget;  // a hint far smaller than the window
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ModalRoute* full = ModalRoute::push(w.page, page, ModalRoute::Options::fullWindow());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(page->geometry(), w.root.rect());
    for (QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        w.root.resize(size);
        test::settle();
        EXPECT_EQ(page->geometry(), w.root.rect()) << size.width();
    }
    full->close();
    struct Dialog : QWidget {
        QSize sizeHint() const override { return {200, 120}; }
    };
    auto* dialog = new Dialog;
    ModalRoute* centred = ModalRoute::push(w.page, dialog, {});
    const QSize area = centred->size();
    EXPECT_EQ(dialog->geometry(), QRect((area.width() - 200) / 2, (area.height() - 120) / 2, 200, 120));
    centred->close();
    // A dialog that fixes its own size wider and taller than its hint stands centred at that size.
    auto* fixed = new Dialog;
    fixed->setFixedSize(320, 180);
    ModalRoute* fixedRoute = ModalRoute::push(w.page, fixed, {});
    EXPECT_EQ(fixed->geometry(), QRect((area.width() - 320) / 2, (area.height() - 180) / 2, 320, 180));
    fixedRoute->close();
    test::settle();
}

// A dialog closed after the view under it was made anew (a list refreshed while it stood) gives the
// focus to the control in its opener's place in the new view; with the opener still there, to it.
TEST(OverlayTest, ADialogGivesTheFocusBackToItsOpenersLikeInAViewMadeAnew) {
    Window w;
    QApplication::setActiveWindow(&w.root);
    const auto makeList = [&] {
        auto* list = new QWidget(w.page);
        list->setObjectName("list");
        for (const char* name : {"row-menu", "row-menu", "row-menu"}) {
            auto* b = new QPushButton(name, list);
            b->setObjectName(name);
            b->setFocusPolicy(Qt::StrongFocus);
        }
        new QVBoxLayout(list);
        for (auto* b : list->findChildren<QPushButton*>()) list->layout()->addWidget(b);
        list->show();
        return list;
    };
    for (const bool remade : {false, true}) {
        QWidget* list = makeList();
        auto* opener = list->findChildren<QPushButton*>().at(1);
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::spinUntil([&] { return opener->hasFocus(); }));
        auto* field = new QLineEdit;
        ModalRoute* route = ModalRoute::push(w.page, field, {});
        ASSERT_NE(route, nullptr);
        test::settle();
        ASSERT_TRUE(field->hasFocus());
        QWidget* now = list;
        if (remade) {
            delete list;
            now = makeList();
        }
        auto* like = now->findChildren<QPushButton*>().at(1);
        route->close();
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), like) << (remade ? "remade" : "kept");
        delete now;
    }
}

TEST(OverlayTest, BusyOverlayClosesItsOwnRouteWhateverIsOnTop) {
    Window w;
    TovikBusyOverlay::show();  // no root navigator yet: nothing
    EXPECT_FALSE(TovikBusyOverlay::isShown());
    core::AppRouter::rootNavigatorKey()->mount(w.page);
    TovikBusyOverlay::show();
    TovikBusyOverlay::show();
    ASSERT_EQ(ModalRoute::routesOf(&w.root).size(), 1);
    ModalRoute* busy = ModalRoute::routesOf(&w.root).first();
    QTest::keyClick(busy, Qt::Key_Escape);  // back is blocked
    EXPECT_FALSE(busy->isClosing());
    ModalRoute* onTop = ModalRoute::push(w.page, new QWidget, {});
    TovikBusyOverlay::dismiss();
    EXPECT_TRUE(busy->isClosing());
    EXPECT_FALSE(onTop->isClosing());
    TovikBusyOverlay::dismiss();
    core::AppRouter::rootNavigatorKey()->unmount(w.page);
    QWidget unplaced;
    EXPECT_EQ(TovikShareAction::originFromContext(&unplaced), std::nullopt);  // never laid out
}

TEST(ImageTest, DecodeWidthFollowsTheBox) {
    using O = TovikNetworkImage::Options;
    EXPECT_EQ(TovikNetworkImage::decodeWidthFor(O{.height = 40, .width = 40}, 2), 120);
    EXPECT_EQ(TovikNetworkImage::decodeWidthFor(O{.height = 200, .width = kInfiniteWidth}, 2), 600);
    EXPECT_EQ(TovikNetworkImage::decodeWidthFor(O{}, 2), 0);
    EXPECT_EQ(TovikNetworkImage::decodeWidthFor(O{.height = 40, .width = 40, .autoCacheWidth = false}, 2), 0);
    EXPECT_EQ(TovikNetworkImage::decodeWidthFor(O{.height = 40, .cacheWidth = 77}, 2), 77);

    Window w;
    int errors = 0;
    auto* empty = new TovikNetworkImage({.height = 40, .width = 40, .onError = [&] { ++errors; }}, w.page);
    empty->show();
    EXPECT_EQ(empty->phase(), TovikNetworkImage::Phase::failed);
    EXPECT_EQ(errors, 0);  // after the frame, not while building
    ASSERT_TRUE(test::spinUntil([&] { return errors == 1; }));
}

TEST(DialogTest, FeatureIntroSettlesOnceAndKeepsItsButtonInView) {
    Window w(520);
    w.root.resize(520, 760);
    const QList<TovikFeatureIntroItem> items = {
        {.icon = TovikIcon::material(MaterialIcons::search), .title = "Find", .description = "Search."},
        {.icon = TovikIcon::material(MaterialIcons::add), .title = "Keep", .description = "Saved."}};
    auto closed = std::make_shared<bool>(false);
    [](QWidget* ctx, QList<TovikFeatureIntroItem> items, std::shared_ptr<bool> out) -> QCoro::Task<void> {
        auto showing = TovikFeatureIntroDialog::show(ctx, items, {"a.png", "b.png", "c.png"}, "Sub", "Title");
        co_await std::move(showing);
        *out = true;
    }(w.page, items, closed);
    ASSERT_EQ(ModalRoute::routesOf(&w.root).size(), 1);
    auto* dialog = qobject_cast<TovikFeatureIntroDialog*>(ModalRoute::routesOf(&w.root).first()->content());
    ASSERT_NE(dialog, nullptr);
    auto motionRunning = [&] {
        for (auto* a : dialog->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running) return true;
        return false;
    };
    // Resizing the window mid-motion (a rebuild to the compact layout and back) neither restarts
    // nor prolongs it.
    ASSERT_TRUE(test::spinUntil([&] { return dialog->motionValue() > 0; }));
    w.root.resize(520, 600);
    test::settle();
    w.root.resize(520, 760);
    ASSERT_TRUE(test::spinUntil([&] { return !motionRunning(); }));
    EXPECT_EQ(dialog->motionValue(), 1);
    test::settle();
    EXPECT_FALSE(motionRunning());
    for (QWidget* child : dialog->findChildren<QWidget*>())
        EXPECT_EQ(child->graphicsEffect(), nullptr) << "rows are drawn plainly once settled";

    // In a tall window the whole introduction fits: nothing scrolls and "Try it" is inside.
    auto* scroll = dialog->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(dialog->height(), dialog->heightForWidth(dialog->width()));
    TovikAppButton* tryIt = nullptr;
    for (auto* b : dialog->findChildren<TovikAppButton*>())
        if (b->QAbstractButton::text() == "Try it") tryIt = b;
    ASSERT_NE(tryIt, nullptr);
    ASSERT_TRUE(tryIt->isVisible());
    const QRect inDialog(tryIt->mapTo(dialog, QPoint(0, 0)), tryIt->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << inDialog.y() << " in " << dialog->height();
    EXPECT_EQ(tryIt->height(), 46);
    tryIt->click();
    ASSERT_TRUE(test::spinUntil([&] { return *closed; }));
}

}  // namespace components_test
