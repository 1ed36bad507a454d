// The outfit-styling assistant as a person uses it, in the whole application against the
// stand-in: open it from its route, walk the wizard from the persona to a look with products.
// Pictures of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/style).
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_style/presentation/pages/gpt_style_page.h"
#include "features/gpt_style/presentation/widgets/measure_field.h"
#include "testing/helpers/full_disk.h"
#include "testing/helpers/picture_probe.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

namespace tovik::app {
namespace {

using namespace gpt_style;

QPushButton* choiceOf(QWidget* root, const QString& value) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisible() && (b->property("value").toString() == value || b->text() == value)) return b;
    return nullptr;
}

struct StyleE2e : assistant_kit::AssistantWalk<GptStylePage> {
    void press(const QString& value) {
        QPushButton* b = choiceOf(page, value);
        ASSERT_NE(b, nullptr) << value.toStdString();
        b->click();
        test::settle();
    }
    void next() {
        auto* b = test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-continue"));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        test::settle();
    }
    // The first pill of each of a woman's sizes.
    void pickWomensSizes() {
        for (const QString& size :
             {QStringLiteral("womenTops"), QStringLiteral("womenBottoms"), QStringLiteral("womenDresses"),
              QStringLiteral("womenJeanWaist"), QStringLiteral("womenShoe")})
            for (QPushButton* c : page->findChildren<QPushButton*>(QStringLiteral("style-pill")))
                if (c->property("sizeName").toString() == size && c->isVisible()) {
                    c->click();
                    break;
                }
        test::settle();
    }
};

}  // namespace

TEST_F(StyleE2e, StyleWizardFromPersonaToALookWithProducts) {
    const test::Shots shot{.folder = QStringLiteral("style"), .runOut = {QStringLiteral("style-step-fade")}};
    ASSERT_NO_FATAL_FAILURE(
        open("/style-gpt", QSize(1180, 900), [&] { return !page->cubit().state().historyList.isEmpty(); }));
    shot(window.get(), "style-01-persona");
    press("women");
    next();
    QLineEdit* name = test::firstShown<QLineEdit>(page, QStringLiteral("style-name"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Ana Lima"));
    EXPECT_EQ(page->cubit().state().firstName, QString("Ana Lima"));
    QPushButton* thumb = test::firstShown<QPushButton>(page, QStringLiteral("style-thumb"));
    ASSERT_NE(thumb, nullptr);
    thumb->click();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the thumbnails arrive
    shot(window.get(), "style-02-name-and-photo");
    next();
    press("Find my best fit");
    press("Casual");
    // The chosen pills carry a check before their label; each heading's chip counts its choices.
    EXPECT_FALSE(choiceOf(page, "Find my best fit")->icon().isNull());
    EXPECT_TRUE(choiceOf(page, "A fun surprise")->icon().isNull());
    QStringList counts;
    for (QLabel* chip : page->findChildren<QLabel*>(QStringLiteral("style-count-chip")))
        if (chip->isVisible()) counts.append(chip->text());
    EXPECT_EQ(counts, QStringList({"1 selected", "1 selected"}));
    press("Find my best fit");
    EXPECT_TRUE(choiceOf(page, "Find my best fit")->icon().isNull());
    press("Find my best fit");
    shot(window.get(), "style-03-preferences");
    next();
    pickWomensSizes();
    // Each body shape is a card with its icon tile and a ring at its end, a check on the chosen one;
    // a tap on another card moves the check there.
    const auto marks = [&] {
        QStringList on;
        for (QPushButton* card : page->findChildren<QPushButton*>(QStringLiteral("style-card"))) {
            if (!card->isVisible() || card->property("value").toString().isEmpty()) continue;
            auto* mark = dynamic_cast<ui::GlyphView*>(test::shownNamed(card, QStringLiteral("style-card-mark")));
            if (mark && mark->icon().glyph == ui::MaterialIcons::checkCircle) on.append(card->accessibleName());
        }
        return on;
    };
    // Height and weight stand on cards of their own; the weight's round buttons step it.
    EXPECT_NE(test::shownNamed(page, QStringLiteral("style-height-card")), nullptr);
    EXPECT_NE(test::shownNamed(page, QStringLiteral("style-weight-card")), nullptr);
    for (const auto& [button, weight] : {std::pair{"style-weight-plus", "151"}, std::pair{"style-weight-minus", "150"}}) {
        auto* b = test::firstShown<ui::TovikRoundIconButton>(page, QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        test::settle();
        EXPECT_EQ(page->cubit().state().weightLbs, QString::fromLatin1(weight));
    }
    // The height and weight fields draw their cursor in the primary colour, not the text's.
    {
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);  // no blinking: the cursor stands while focused
        window->activateWindow();
        for (const char* name : {"style-feet", "style-inches", "style-weight"}) {
            auto* f = test::firstShown<MeasureField>(page, QString::fromLatin1(name));
            ASSERT_NE(f, nullptr) << name;
            f->setFocus();
            ASSERT_TRUE(test::spinUntil([&] { return f->cursorShown(); })) << name;
            test::settle();
            EXPECT_EQ(f->cursorColour(), ui::schemeOf(f).primary) << name;
            // Opaque pixels of the primary colour: the text's colour lies a little off it.
            const QImage shown = f->grab().toImage();
            const QColor primary = ui::schemeOf(f).primary;
            int cursor = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    cursor += c.alpha() == 255 && qAbs(c.red() - primary.red()) <= 4 &&
                              qAbs(c.green() - primary.green()) <= 4 && qAbs(c.blue() - primary.blue()) <= 4;
                }
            EXPECT_GE(cursor, 2 * 20) << name << ": a cursor 2 px wide and as high as the text";
        }
        QApplication::setCursorFlashTime(flash);
    }
    EXPECT_EQ(marks(), QStringList{"Slim"});
    choiceOf(page, "Oval")->click();
    test::settle();
    EXPECT_EQ(marks(), QStringList{"Oval"});
    EXPECT_EQ(page->cubit().state().bodyShape, QString("Oval"));
    shot(window.get(), "style-04-body-and-sizes");
    auto* generate = test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-generate"));
    ASSERT_TRUE(generate && generate->isEnabled())
        << page->cubit().state().redesignValidationMessage().value_or("").toStdString();
    generate->click();
    // While the look is made, the disabled button under the frame turns its ring.
    ui::TovikAppButton* tailoring = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (tailoring = test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-tailoring")));
    }));
    EXPECT_FALSE(tailoring->isEnabled());
    EXPECT_EQ(tailoring->busySpinner(), std::optional<double>(16));
    ASSERT_TRUE(
        test::spinUntil([&] { return page->cubit().state().result.has_value(); }, std::chrono::seconds(20)));
    test::spinUntil([] { return false; },
                    std::chrono::milliseconds(600));  // the look and the product pictures
    EXPECT_EQ(page->cubit().state().currentStep, 4);
    EXPECT_EQ(test::firstShown<QLabel>(page, QStringLiteral("style-product-count"))->text(),
              QString("3 items"));
    // The two buttons under the look carry their icons in front, the products' heading its hanger.
    for (const auto& [name, glyph] : {std::pair{"style-save", char32_t(0xe866)},
                                      std::pair{"style-again", ui::MaterialIcons::refreshRounded}}) {
        auto* b = test::firstShown<ui::TovikAppButton>(page, QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->options().prefix.glyph, glyph) << name;
    }
    EXPECT_NE(test::firstShown<QLabel>(page, QStringLiteral("style-products-hanger")), nullptr);
    // The download pill: a tint of the primary colour on the card, inside a border of a stronger one.
    {
        auto* pill = test::firstShown<QPushButton>(page, QStringLiteral("style-download-pill"));
        ASSERT_NE(pill, nullptr);
        // From the window: the tint is see-through, over the card.
        const QImage drawn =
            pill->window()->grab(QRect(pill->mapTo(pill->window(), QPoint(0, 0)), pill->size())).toImage();
        const qreal dpr = drawn.devicePixelRatio();
        const QColor card = ui::cardColorOf(core::ThemeScope::of(pill));
        const QColor primary = ui::schemeOf(pill).primary;
        const auto over = [&](double alpha) {
            return QColor::fromRgbF(float(card.redF() * (1 - alpha) + primary.redF() * alpha),
                                    float(card.greenF() * (1 - alpha) + primary.greenF() * alpha),
                                    float(card.blueF() * (1 - alpha) + primary.blueF() * alpha));
        };
        const auto near = [](QColor a, QColor b, int by) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= by;
        };
        const QColor fill = drawn.pixelColor(int(4 * dpr), drawn.height() / 2);
        const QColor edge = drawn.pixelColor(drawn.width() / 2, 0);  // the border lies over the tint
        EXPECT_TRUE(near(fill, over(0.08), 12)) << fill.name().toStdString() << " for " << over(0.08).name().toStdString();
        EXPECT_TRUE(near(edge, over(0.18), 30)) << edge.name().toStdString() << " for " << over(0.18).name().toStdString();
    }
    // Each product's picture is square across its card; the total card puts its caption over the sum.
    int pictures = 0;
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("style-product")))
        for (auto* picture : card->findChildren<ui::TovikNetworkImage*>()) {
            ++pictures;
            EXPECT_EQ(picture->width(), picture->height());
            EXPECT_EQ(picture->width(), card->width() - 24);
        }
    EXPECT_EQ(pictures, 2);
    // The piece without a picture shows a tile of the same square with the bag in it.
    auto* placeholder = test::firstShown<ui::RoundPanel>(page, QStringLiteral("style-product-placeholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->size(), QSize(141, 141));
    EXPECT_EQ(placeholder->fill(), ui::schemeOf(placeholder).surfaceContainerHighest);
    auto* caption = test::firstShown<QLabel>(page, QStringLiteral("style-total-caption"));
    auto* sum = test::firstShown<QLabel>(page, QStringLiteral("style-total-line"));
    ASSERT_TRUE(caption && sum);
    EXPECT_EQ(caption->text(), QStringLiteral("Total Ensemble"));
    EXPECT_TRUE(sum->text().endsWith(QStringLiteral("Free styling ongoing"))) << sum->text().toStdString();
    EXPECT_LT(caption->mapTo(page, QPoint(0, 0)).y() + caption->height(), sum->mapTo(page, QPoint(0, 0)).y() + 1);
    shot(window.get(), "style-05-look");
    test::firstShown<QPushButton>(page, QStringLiteral("style-full-screen"))->click();
    GptStyleFullscreenImageViewer* viewer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        viewer = test::firstShown<GptStyleFullscreenImageViewer>(window.get());
        return viewer && !viewer->zoom()->image().isNull();
    }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    shot(window.get(), "style-07-full-screen");
    // The zoom hint is a pill with round ends.
    auto* hint = test::firstShown<QWidget>(viewer, QStringLiteral("style-zoom-hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(assistant_kit::roundAtItsCorner(window.get(), hint));
    ui::popRoute(viewer);
    ASSERT_TRUE(
        test::spinUntil([&] { return !test::firstShown<GptStyleFullscreenImageViewer>(window.get()); }));
    auto* scroll = test::firstShown<QScrollArea>(page, QStringLiteral("style-scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    shot(window.get(), "style-06-products");

    // Dark, a new wizard at its second step: the wide bar's round back and "Previous step".
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
    core::AppRouter::router()->pop();
    test::settle();
    ASSERT_NO_FATAL_FAILURE(openPage(*this, "/style-gpt", page));
    press("men");
    next();
    ASSERT_NE(test::firstShown<QAbstractButton>(page, QStringLiteral("style-previous-step")), nullptr);
    shot(window.get(), "style-08-step-two-dark");
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// The name and photo step at the window's smallest size in both themes: the name field shows its
// badge, and its check once a name is typed; the chosen thumbnail is tinted with a check; the chosen
// photo's card carries the check beside its title, says where the photo came from and draws its
// close button in the error colour; closing it brings the upload card back.
TEST_F(StyleE2e, TheNameAndPhotoStepMarksTheGivenNameAndTheChosenPhoto) {
    ASSERT_NO_FATAL_FAILURE(
        open("/style-gpt", QSize(800, 600), [&] { return !page->cubit().state().historyList.isEmpty(); }));
    const test::Shots shot{.folder = QStringLiteral("style"), .runOut = {QStringLiteral("style-step-fade")}};
    for (const auto& [theme, themeName] : {std::pair{core::AppThemeType::light, "light"},
                                           std::pair{core::AppThemeType::dark, "dark"}}) {
        SCOPED_TRACE(themeName);
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        core::AppRouter::router()->pop();
        test::settle();
        ASSERT_NO_FATAL_FAILURE(app::openPage(*this, "/style-gpt", page));
        ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().historyList.isEmpty(); }));
        QPushButton* women = choiceOf(page, "women");
        ASSERT_NE(women, nullptr);
        women->click();
        test::settle();
        test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-continue"))->click();
        test::settle();
        QLineEdit* name = test::firstShown<QLineEdit>(page, QStringLiteral("style-name"));
        ASSERT_NE(name, nullptr);
        const auto iconsShown = [&] {
            int n = 0;
            for (QToolButton* b : name->findChildren<QToolButton*>()) n += b->isVisible();
            return n;
        };
        EXPECT_EQ(iconsShown(), 1);  // the badge
        QTest::keyClicks(name, QStringLiteral("Ana"));
        test::settle();
        EXPECT_EQ(iconsShown(), 2);  // and the check
        QList<QPushButton*> thumbs;
        for (QPushButton* t : page->findChildren<QPushButton*>(QStringLiteral("style-thumb")))
            if (t->isVisible()) thumbs.append(t);
        ASSERT_GE(thumbs.size(), 2);
        QPushButton* thumb = thumbs.first();
        thumb->click();
        test::settle();
        const auto marked = [](QPushButton* t) {
            QWidget* mark = test::shownNamed(t, QStringLiteral("style-thumb-mark"));
            return mark && test::pixelsNear(mark, Qt::white, 8) > 20;
        };
        EXPECT_TRUE(marked(thumb));
        EXPECT_FALSE(marked(thumbs[1]));
        // Above the strip, the words stand between two rules.
        auto* words = qobject_cast<QLabel*>(test::shownNamed(page, QStringLiteral("style-history-divider")));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), QString("or choose from history"));
        int rules = 0;
        for (QWidget* r : page->findChildren<QWidget*>(QStringLiteral("style-history-rule"))) rules += r->isVisible();
        EXPECT_EQ(rules, 2);
        QWidget* card = test::shownNamed(page, QStringLiteral("style-selected-photo"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(test::shownNamed(page, QStringLiteral("style-upload-press")), nullptr);
        const core::ColorScheme& cs = ui::schemeOf(card);
        QWidget* check = test::shownNamed(card, QStringLiteral("style-selected-check"));
        ASSERT_NE(check, nullptr);
        EXPECT_GT(test::pixelsNear(check, cs.primary), 10);
        bool saysHistory = false;
        for (QLabel* l : card->findChildren<QLabel*>())
            saysHistory |= l->isVisible() && l->text() == QLatin1String("Selected from profile history");
        EXPECT_TRUE(saysHistory);
        auto* close = test::firstShown<ui::TovikToolbarButton>(card);
        ASSERT_NE(close, nullptr);
        EXPECT_GT(test::pixelsNear(close, cs.error), 10);
        shot(window.get(), QStringLiteral("style-09-chosen-photo-%1").arg(QLatin1String(themeName)));
        close->click();
        test::settle();
        EXPECT_FALSE(page->cubit().state().hasImage());
        EXPECT_NE(test::shownNamed(page, QStringLiteral("style-upload-press")), nullptr);
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// An earlier photo is copied to a temporary file for the upload. On a disk that takes only part of
// it, the cut copy went to the styling service as the person's photo; now nothing is sent, the
// wizard says a photo is wanted and keeps what was chosen, and once there is room the whole photo
// goes.
TEST_F(StyleE2e, AnEarlierPhotoTheDiskCannotCopyIsNotSentCut) {
    ASSERT_NO_FATAL_FAILURE(
        open("/style-gpt", QSize(800, 600), [&] { return !page->cubit().state().historyList.isEmpty(); }));
    press("women");
    next();
    QTest::keyClicks(test::firstShown<QLineEdit>(page, QStringLiteral("style-name")), QStringLiteral("Ana Lima"));
    QPushButton* thumb = test::firstShown<QPushButton>(page, QStringLiteral("style-thumb"));
    ASSERT_NE(thumb, nullptr);
    thumb->click();
    test::settle();
    const QString chosen = page->cubit().state().selectedHistoryImageUrl.value_or(QString());
    ASSERT_FALSE(chosen.isEmpty());
    next();
    press("Find my best fit");
    press("Casual");
    next();
    pickWomensSizes();
    auto* generate = test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-generate"));
    ASSERT_TRUE(generate && generate->isEnabled())
        << page->cubit().state().redesignValidationMessage().value_or("").toStdString();
    backend.clearRequests();
    {
        test::FullDisk full(8);
        generate->click();
        ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isSubmitting; }, std::chrono::seconds(20)));
    }
    ui::TovikSnackBar* said = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (said = ui::TovikSnackBar::current(page)) != nullptr; }));
    EXPECT_EQ(said->message().toStdString(), "Please select or upload an image to continue.");
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/app/redesignStyle")).isEmpty()) << "a cut photo was sent";
    EXPECT_FALSE(page->cubit().state().result.has_value());
    EXPECT_EQ(page->cubit().state().selectedHistoryImageUrl.value_or(QString()), chosen);
    test::saveShot(window.get(), QStringLiteral("style"), QStringLiteral("photo-disk-full-800"));

    // With room again the same choice goes, the photo whole.
    generate = test::firstShown<ui::TovikAppButton>(page, QStringLiteral("style-generate"));
    ASSERT_TRUE(generate && generate->isEnabled());
    generate->click();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().result.has_value(); }, std::chrono::seconds(20)));
    const QList<backend::BackendRequest> sent = backend.requestsTo(QStringLiteral("/app/redesignStyle"));
    ASSERT_EQ(sent.size(), 1);
    const backend::MultipartPart* photo = sent.first().part(QStringLiteral("imageStyleGPT"));
    ASSERT_NE(photo, nullptr);
    EXPECT_GT(photo->size, 8) << "the whole photo, not the cut copy";
    EXPECT_EQ(photo->data.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
}


}  // namespace tovik::app
