// Renders every component in the three themes at 1x and 2x into <build>/screenshots/ for people
// to look at: <component>-<theme>-<scale>.png.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/tests/screenshot_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace tovik;
using namespace tovik::ui;

namespace screenshots_test {

// Stands in for the share dialog's logic so that the dialog can be drawn on its own. Its three
// actions do nothing and nothing is ever added to `controller`, so the dialog stays in the look it
// has before a state arrives.
struct NullModel : ShareLinkDialogModel {
    StreamController<ShareLinkDialogState> controller = StreamController<ShareLinkDialogState>::broadcast();
    Stream<ShareLinkDialogState> states() override { return controller.stream(); }
    void copy() override {}
    void share(ShareLinkDialogTarget) override {}
    void close() override {}
};

// Used as the `ready` condition of shootInThemes, which polls it until it turns true. It searches
// the whole tree below `root`, so a dialog or snack bar sliding in delays the picture until it
// stands still.
bool animationsSettled(QWidget* root) {
    // A loop count of -1 means an endless animation, such as a shimmer could run. Those are passed
    // over, because waiting for one to stop would use up the whole wait and fail the shot.
    for (auto* a : root->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1) return false;
    // A tree with no animations at all also ends here, so still components are drawn without
    // delay.
    return true;
}

// Puts a ShimmerProvider between the theme and the page, so shimmer widgets added by `build` find
// one above them. `build` runs once per theme, three times in all, and must create new widgets
// each time because each window takes its own with it.
void shoot(const QString& name, QSize size,
           const std::function<void(QWidget* page, QVBoxLayout* column)>& build) {
    shootInThemes(
        name, size, [](QWidget* page) { return new shimmer::ShimmerProvider(page); }, build, animationsSettled);
}

// Three artwork images drawn in code (no assets are committed).
QStringList introImages() {
    // Writes the pictures to the temporary directory and returns their paths, since the intro
    // dialog is given file paths and not images. The names are fixed, so a later call overwrites
    // the same three files and they don't pile up.
    QStringList paths;
    const QColor tints[] = {QColor(0xE5, 0x73, 0x73), QColor(0x64, 0xB5, 0xF6), QColor(0x81, 0xC7, 0x84)};
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir::temp().filePath(QStringLiteral("tovik-intro-%1.png").arg(i));
        QImage img(236, 288, QImage::Format_RGB32);
        // A diagonal gradient makes cropping and scaling visible in the picture. The factor grows
        // from 100 (the plain tint) at the top left to 100 + (235 + 287) / 6 = 187 at the bottom
        // right, in whole steps.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixelColor(x, y, tints[i].lighter(100 + (x + y) / 6));
        img.save(path);
        paths << path;
    }
    return paths;
}

// Lays widgets side by side at the left; the stretch at the end takes the spare width, which would
// otherwise be shared out among them. The layout gives each widget `w` as its parent, and the
// caller must place `w` in turn.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget;
    auto* l = ui::hbox(w, 12);
    for (QWidget* c : widgets) l->addWidget(c);
    l->addStretch(1);
    return w;
}


// Failed assertions inside shootInThemes return from that helper only. If "buttons" fails in the
// dark theme, its remaining theme is skipped, but the later components are still drawn and the
// test is reported as failed.
TEST(Screenshots, EveryComponentInEveryTheme) {
    using B = TovikAppButton;
    shoot("buttons", QSize(420, 330), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(B::elevated("Continue", [] {},
                                 {.suffix = TovikIcon::material(MaterialIcons::arrowForwardRounded)}));
        c->addWidget(B::outlined("Outlined", [] {}, {.prefix = TovikIcon::material(MaterialIcons::add)}));
        c->addWidget(
            row({B::elevated("Small", [] {}, {.expand = false, .size = TovikAppButtonSize::small}),
                 B::elevated("Disabled", nullptr, {.expand = false, .size = TovikAppButtonSize::medium}),
                 B::text("Text", [] {}, {.size = TovikAppButtonSize::medium})}));
        // The fixed width of 220 is narrower than the caption needs, so this picture shows how a
        // button treats text that doesn't fit.
        c->addWidget(B::elevated("A caption far too long for the width that this button has", [] {},
                                 {.size = TovikAppButtonSize::large, .width = 220}));
        c->addWidget(
            row({B::icon(TovikIcon::material(MaterialIcons::search), [] {},
                         {.outlineColor = QColor(128, 128, 128), .size = TovikAppButtonSize::medium}),
                 new TovikRoundIconButton(
                     TovikIcon::material(MaterialIcons::add), [] {}, "Add"),
                 new TovikBackButton({}, 40.0)}));
    });
    // `build` is called after the window is shown, with `page` already below the AppTheme, so
    // textStylesOf(page) can find its styles here. The same call on a widget without a theme above
    // it throws.
    shoot("card-and-chips", QSize(420, 220), [](QWidget* page, QVBoxLayout* c) {
        const AppTextStyles& s = AppTheme::textStylesOf(page);
        c->addWidget(
            new TovikCard(new TovikText("A card with its default decoration and a tap action.", s.text14),
                          {.onTap = [] {}}));
        c->addWidget(row({new TovikFilterChip("All", {.selected = true, .onTap = [] {}}),
                          new TovikFilterChip("Images", {.onTap = [] {}, .count = 12}),
                          new TovikFilterChip("Off", {})}));
    });
    // Each line is captioned with the size read from its own style, so the picture shows the
    // resolved sizes and not the numbers in the member names.
    shoot("text-styles", QSize(420, 260), [](QWidget* page, QVBoxLayout* c) {
        const AppTextStyles& s = AppTheme::textStylesOf(page);
        for (const AppTextStyle* st : {&s.text12, &s.text14, &s.text16, &s.text20, &s.text28, &s.text40})
            c->addWidget(new TovikText(QStringLiteral("Public Sans %1").arg(*st->fontSize), *st));
    });
    // The shimmer is 388 wide because the window's 420 less the two 16 pixel margins leaves
    // exactly that. The images are given a size and no source, so they show what stands in for a
    // picture.
    shoot("shimmer-and-images", QSize(420, 200), [](QWidget* page, QVBoxLayout* c) {
        c->addWidget(new shimmer::AppShimmer({.width = 388, .height = 40, .radius = 8}));
        c->addWidget(row({new TovikNetworkImage({.height = 80, .width = 120, .radius = 12}),
                          new TovikNetworkImage({.height = 80, .width = 80, .radius = 12})}));
        Q_UNUSED(page);
    });
    // Snack bars and dialogs are shown from `page` and not added to the column, which is why the
    // layout goes unused from here on.
    shoot("snack-bars", QSize(620, 220),
          [](QWidget* page, QVBoxLayout*) { TovikSnackBar::showSuccess(page, "Saved to your library"); });
    shoot("snack-bar-error-narrow", QSize(360, 200), [](QWidget* page, QVBoxLayout*) {
        TovikSnackBar::showError(page, "Could not reach the server. Check your connection and try again.");
    });
    shoot("confirmation-dialog", QSize(520, 420), [](QWidget* page, QVBoxLayout*) {
        TovikAppDialog::showConfirmation(
            page, "Delete conversation?", "This removes it from every device.", "Delete",
            {.icon = TovikIcon::material(MaterialIcons::deleteOutlineRounded), .isDestructive = true});
    });
    shoot("dialog-shell", QSize(560, 420), [](QWidget* page, QVBoxLayout*) {
        const AppTextStyles& s = AppTheme::textStylesOf(page);
        TovikAppDialog::show(page, [&s] {
            return new TovikAppDialog(
                {.title = QString("Rename"),
                 .message = QString("Give the chat a new name"),
                 .showClose = true,
                 .showDivider = true,
                 .content = new TovikText("The body of the dialog goes here.", s.text14),
                 .actions = {TovikAppButton::elevated("Save", [] {}, {.expand = false})}});
        });
    });
    // Each theme gets its own model, so no stream or state passes from one dialog to the next.
    shoot("share-link-dialog", QSize(560, 360), [](QWidget* page, QVBoxLayout*) {
        TovikShareLinkDialog::show(page, "Chat", "https://tovik.example/share/5f3c2a9b81e04d7fa2c1",
                                   std::make_shared<NullModel>());
    });
    shoot("feature-intro-dialog", QSize(520, 760), [](QWidget* page, QVBoxLayout*) {
        TovikFeatureIntroDialog::show(
            page,
            {{.icon = TovikIcon::material(MaterialIcons::search),
              .title = "Find anything",
              .description = "Search every creation by its prompt."},
             {.icon = TovikIcon::material(MaterialIcons::add),
              .title = "Keep what you make",
              .description = "Images and videos land here as soon as they are ready."}},
            introImages(), "Everything you created, in one place.", "Your library");
    });
    // The same dialog with one feature in a smaller window, to be compared with the roomier
    // picture above.
    shoot("feature-intro-dialog-compact", QSize(420, 560), [](QWidget* page, QVBoxLayout*) {
        TovikFeatureIntroDialog::show(page,
                                      {{.icon = TovikIcon::material(MaterialIcons::search),
                                        .title = "Find anything",
                                        .description = "Search every creation by its prompt."}},
                                      introImages(), "Everything you created, in one place.", "Your library");
    });
    shoot("bottom-sheet", QSize(480, 360), [](QWidget* page, QVBoxLayout*) {
        const AppTextStyles& s = AppTheme::textStylesOf(page);
        TovikBottomSheet::show(
            page, [&s](QWidget*) { return new TovikText("Sheet content", s.text14); }, QString("Filters"));
    });
}

}  // namespace screenshots_test
