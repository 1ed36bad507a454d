// Renders this design system's newer components in the three themes at 1x and 2x into
// <build>/screenshots/ for people to look at: app bar and menu, empty, error and offline states,
// form fields, the image picker card and dashed border, the country field and picker, and the
// thinking orb in each mood.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "platform/bloc/cubit.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/forms/tovik_radio_group.h"
#include "ui_kit/components/picker/tovik_dotted_border.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"
#include "ui_kit/components/states/no_internet_widget.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/components/thinking_orb/thinking_orb.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/tests/screenshot_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>

using namespace tovik;
using namespace tovik::ui;

namespace gallery_test {

// Tells whether the page under root is at rest, the test that shoot passes on with each picture.
// It is false while an animation that will end is still running, or while a picker card is still
// waiting for its image. findChildren searches the whole subtree, so widgets nested in rows and
// cells count too.
bool settled(QWidget* root) {
    // A loop count of -1 is Qt's mark for an animation that repeats until it is stopped. Such an
    // animation would keep this false for good, so it is passed over and just the finite ones hold
    // the picture back.
    for (auto* a : root->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1) return false;
    // An image still being loaded is not an animation, so each card is asked directly.
    for (auto* card : root->findChildren<TovikImagePickerCard*>())
        if (!card->isImageSettled()) return false;
    return true;
}

// The builders passed in capture nothing and make new widgets on each call, so one can be run
// again for another theme or scale without sharing widgets between pages. Data that outlives a
// call is kept in statics by the test that needs it.
void shoot(const QString& name, QSize size, const std::function<void(QWidget*, QVBoxLayout*)>& build) {
    shootInThemes(
        name, size, [](QWidget* page) { return new shimmer::ShimmerProvider(page); }, build, settled);
}

// Puts widgets side by side in a new, parentless widget, which the caller has to add to a layout
// so that it gets an owner.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 12) {
    auto* w = new QWidget;
    auto* l = ui::hbox(w, spacing);
    for (QWidget* c : widgets) l->addWidget(c);
    // The stretch at the end soaks up the spare width, so the widgets stay together at the left
    // instead of spreading over the row.
    l->addStretch(1);
    return w;
}

// The click handler is empty because the button is there to be looked at. It has no parent until
// the bar takes it.
TovikToolbarButton* iconButton(char32_t glyph, const char* tip) {
    return new TovikToolbarButton(
        TovikIcon::material(glyph), [] {}, tip);
}

// Paints a picture and saves it under a fixed name in the temp directory, so the card below loads
// a real file and a later run writes over the same one instead of adding another.
QString sampleImage() {
    const QString path = QDir::temp().filePath("tovik-gallery-room.png");
    QImage img(640, 420, QImage::Format_RGB32);
    // The hue runs slantwise and the brightness repeats every 40 rows. At the last pixel, x 639
    // and y 419, the hue is 213 + 83 = 296, so it stays below 360 without wrapping, and the
    // brightness stays within 200 to 239, under the limit of 255.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixelColor(x, y, QColor::fromHsv((x / 3 + y / 5) % 360, 90, 200 + (y % 40)));
    img.save(path);
    return path;
}

// The radio group's state is a struct and not a bare string, so the group has to get its value
// through the selector it is given. Two states are equal when their strings are.
struct UserType {
    QString value;
    bool operator==(const UserType&) const = default;
};
// Starts on the second of the two options offered below, so the selected value is not simply the
// first in the list.
struct UserTypeCubit : Cubit<UserType> {
    UserTypeCubit() : Cubit(UserType{"Publisher"}) {}
};


TEST(Gallery, AppBarHeadingAndActionMenu) {
    shoot("app-bar", QSize(640, 520), [](QWidget*, QVBoxLayout* c) {
        // Without the page's margins the bars reach its edges, as they would in a window.
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(new TovikAppBar({.title = "Wallet",
                                      .actions = {iconButton(MaterialIcons::refreshRounded, "Refresh"),
                                                  iconButton(MaterialIcons::moreVert, "More")},
                                      .leading = new TovikBackButton([] {})}));
        c->addWidget(new TovikAppBar({.title = "Stock market",
                                      .description = "Prices, news and reports of the symbols you follow.",
                                      .leading = new TovikBackButton([] {}),
                                      .horizontalInset = 24}));
        // This bar and the next both set the macOS title bar flag, one with an inset of 24 and one
        // with the default, so that the two can be compared in one picture.
        c->addWidget(new TovikAppBar({.title = "Settings", .horizontalInset = 24, .macOsTitleBar = true}));
        c->addWidget(new TovikAppBar({.title = "Under the title bar", .macOsTitleBar = true}));
    });
    shoot("app-bar-compact", QSize(420, 180), [](QWidget*, QVBoxLayout* c) {
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(new TovikAppBar({.title = "History",
                                      .actions = {iconButton(MaterialIcons::search, "Search")},
                                      .leading = new TovikBackButton([] {})}));
    });
    shoot("action-menu", QSize(420, 320), [](QWidget* page, QVBoxLayout* c) {
        // The same options feed both the closed button and the open popup. The four entries cover
        // a plain item, one with a subtitle and a divider after it, and a destructive one.
        TovikActionMenu::Options o{
            .items = {{.value = 1,
                       .label = "Share",
                       .icon = TovikIcon::material(MaterialIcons::shareRounded)},
                      {.value = 2,
                       .label = "Download",
                       .icon = TovikIcon::material(MaterialIcons::downloadRounded)},
                      {.value = 3,
                       .label = "Rename",
                       .subtitle = "Give it a new name",
                       .icon = TovikIcon::material(MaterialIcons::editOutlined),
                       .dividerAfter = true},
                      {.value = 4,
                       .label = "Delete",
                       .icon = TovikIcon::material(MaterialIcons::deleteOutlineRounded),
                       .destructive = true}},
            .tooltip = "Actions",
            .buttonSize = 32};
        // Three closed buttons: one with the full options, one turned by a quarter and one at size
        // 24. The last two carry no items, which is enough because they are never opened.
        c->addWidget(row({new TovikActionMenu(o), new TovikActionMenu({.quarterTurns = 1}),
                          new TovikActionMenu({.buttonSize = 24})}));
        // The open menu, drawn in place for the picture.
        auto* open = new TovikActionMenuPopup(o, page, [](const QVariant&) {});
        // Qt::Widget replaces whatever window type the popup was made with. As a window of its own
        // it would not be part of the page, and a picture of the page would lack it.
        open->setWindowFlags(Qt::Widget);
        open->setParent(page);
        // An alignment makes the layout keep the popup at its own width; without one it would be
        // offered the full width of the column.
        c->addWidget(open, 0, Qt::AlignLeft);
    });
}

TEST(Gallery, EmptyErrorAndOfflineStates) {
    shoot("empty-state", QSize(480, 420), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(
            new TovikEmptyWidget({.title = "No spaces yet",
                                  .message = "Spaces keep related threads together. Create one to start.",
                                  .icon = TovikIcon::material(MaterialIcons::inboxOutlined),
                                  .actionLabel = "Create space",
                                  .action = [] {},
                                  .actionIcon = TovikIcon::material(MaterialIcons::add).withSize(18)}));
    });
    shoot("error-state", QSize(520, 520), [](QWidget*, QVBoxLayout* c) {
        // The stretch of 1 lets the error view claim the page's spare height, while the empty
        // state above goes in with the default stretch of 0.
        c->addWidget(new TovikErrorWidget({.title = "Couldn't load your wallet",
                                           .message = "Something went wrong while loading. Please try again.",
                                           .retry = [] {},
                                           .secondaryAction = [] {}}),
                     1);
    });
    shoot("page-error", QSize(520, 560), [](QWidget*, QVBoxLayout* c) {
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(new TovikPageError({.title = "Failed to load workspace",
                                         .message = "The workspace could not be loaded. Please try again.",
                                         .retry = [] {},
                                         .back = [] {},
                                         .headline = "Unable to load"}),
                     1);
    });
    shoot("offline-state", QSize(520, 480), [](QWidget*, QVBoxLayout* c) {
        // The retry has to return a task. The bare co_return is what makes the lambda a coroutine,
        // and without it the body would end with no task to return.
        c->addWidget(
            new NoInternetWidget({.message = "Please connect to a Wi-Fi or mobile data network to continue.",
                                  .retry = []() -> QCoro::Task<void> { co_return; },
                                  .retryLabel = "Retry Connection",
                                  .offlineBadge = true}),
            1);
    });
    shoot("offline-state-compact", QSize(360, 300), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(new NoInternetWidget({.compact = true,
                                           .message = "Connect to Wi-Fi or mobile data.",
                                           .retry = []() -> QCoro::Task<void> { co_return; },
                                           .inset = QMargins(16, 20, 16, 20),
                                           .maxWidth = 320}),
                     1);
    });
}

TEST(Gallery, FormsPickerCardAndCountry) {
    // Static, so that the captureless builder can name it and it outlives the pages whose radio
    // groups refer to it. The group's callback is empty, so the state stays on Publisher from one
    // page to the next.
    static UserTypeCubit cubit;
    shoot("form-fields", QSize(480, 560), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(new TovikInputField({.hintText = "Email address"}));
        c->addWidget(new TovikInputField({.text = "ana@example.com"}));
        // The validator refuses any text, so the error look does not depend on a rule for
        // addresses.
        auto* bad =
            new TovikInputField({.text = "ana@", .validator = [](const QString&) {
                                     return std::optional<QString>("Please enter a valid email address");
                                 }});
        // Nobody types into the field here, so the validator is run by hand before the picture is
        // taken.
        bad->validate();
        c->addWidget(bad);
        c->addWidget(new TovikInputField({.text = "Read only and disabled", .enabled = false}));
        c->addWidget(
            new TovikInputField({.hintText = "Describe the room you want…", .maxLines = 4, .minLines = 3}));
        // The value matches one of the items, so this dropdown shows a choice made; the next one
        // has no value and is there for its hint.
        c->addWidget(new TovikDropdown({.items = {"Daily", "Weekly", "Monthly"},
                                        .value = QVariant("Weekly"),
                                        .onChanged = [](const QVariant&) {},
                                        .label = "Repeat"}));
        c->addWidget(
            new TovikDropdown({.items = {"Daily"}, .onChanged = [](const QVariant&) {}, .hint = "Choose"}));
        // The selector takes the string out of the cubit's state, and that string is matched with
        // the options. Here it yields Publisher, the second one.
        c->addWidget(TovikRadioGroup(
            cubit, [](const UserType& s) { return s.value; },
            {{"Advertiser", "Advertiser"}, {"Publisher", "Publisher"}}, [](const QVariant&) {}));
    });
    // Written once, the first time control gets here, and before the builder that reads it runs.
    // Being static, it can be used in the builder without a capture.
    static const QString image = sampleImage();
    shoot("image-picker-card", QSize(480, 720), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(new TovikImagePickerCard({.title = "Upload a photo of your room",
                                               .subtitle = "A clear, well-lit photo works best",
                                               .pickLabel = "Choose photo",
                                               .onPick = [] {},
                                               .hints = {"JPG or PNG", "Up to 10 MB", "Landscape"}}));
        // The counterpart of the empty card above: it has a file to show, so its load is one that
        // settled waits for.
        c->addWidget(new TovikImagePickerCard({.imageFile = image,
                                               .onRemove = [] {},
                                               .onChange = [] {},
                                               .changeLabel = "Change",
                                               .readyLabel = "Ready"}));
    });
    shoot("dotted-border", QSize(420, 220), [](QWidget* page, QVBoxLayout* c) {
        // The text styles are looked up from the page, so the labels follow the theme that the
        // page is drawn in.
        const auto& s = AppTheme::textStylesOf(page);
        auto* drop =
            new TovikText("Drop files here", s.text14, TovikText::Options{.alignment = Qt::AlignHCenter});
        // Gives the dashed frame a box much taller than its single line of text.
        drop->setMinimumHeight(80);
        c->addWidget(new TovikDottedBorder(
            drop, {.color = QColor(0x01, 0x83, 0xFF), .strokeWidth = 1.5, .radius = 18}));
        auto* line = new TovikText("A dashed bottom line", s.text14);
        c->addWidget(new TovikDottedBorder(
            line, {.color = QColor(128, 128, 128), .borderType = DottedBorderType::bottomLine}));
    });
    shoot("country-phone-field", QSize(480, 620), [](QWidget*, QVBoxLayout* c) {
        c->addWidget(new TovikCountryPhoneField({.onCountryChanged = [](const CountryInfo&) {}}));
        auto* picker = new TovikCountryPicker(CountryCatalog::byIso2("AT"));
        // A fixed height keeps the list from pushing the page past its size: 480 of the 620 go to
        // the picker and the rest is left for the phone field and the margins.
        picker->setFixedHeight(480);
        c->addWidget(picker);
        // Filters the list as a search would. QLineEdit::setText emits textChanged but not
        // textEdited, so the filter has to listen to the former for this picture to show it.
        picker->searchField()->setText("us");
    });
}

TEST(Gallery, ThinkingOrbInEveryMood) {
    using namespace orb;
    shoot("thinking-orb", QSize(760, 470), [](QWidget* page, QVBoxLayout* c) {
        const auto& s = AppTheme::textStylesOf(page);
        // The moods are listed by hand, so a new one has to be added here to get its own cell.
        const OrbState moods[] = {OrbState::working,   OrbState::searching, OrbState::solving,
                                  OrbState::listening, OrbState::composing, OrbState::shaping};
        auto* grid = new QWidget;
        auto* g = new QHBoxLayout(grid);
        g->setSpacing(8);
        for (OrbState mood : moods) {
            // One column per mood: a large orb, three small ones and a caption. Six orbs of 112
            // and five gaps of 8 take 712 of the page's 760, which leaves 48 for all the margins.
            auto* cell = new QWidget;
            auto* v = new QVBoxLayout(cell);
            v->setSpacing(6);
            v->addWidget(new ThinkingOrb({.state = mood, .size = 112}), 0, Qt::AlignHCenter);
            // The same mood with the theme left at its default, then forced dark and forced light,
            // so a forced one can be seen on either ground. With a gap of 4 the three need 3 * 32
            // + 2 * 4 = 104, within the 112 of the orb above; the default gap of 12 would need
            // 120.
            v->addWidget(row({new ThinkingOrb({.state = mood, .size = 32}),
                              new ThinkingOrb({.state = mood, .size = 32, .theme = OrbTheme::dark}),
                              new ThinkingOrb({.state = mood, .size = 32, .theme = OrbTheme::light})},
                             4));
            // The caption gives the mood and the mode that modeOf maps it to, so the picture shows
            // which drawing belongs to which mood.
            v->addWidget(new TovikText(name(mood) + " / " + name(modeOf(mood)), s.text12,
                                       TovikText::Options{.alignment = Qt::AlignHCenter}));
            g->addWidget(cell);
        }
        c->addWidget(grid);
        c->addWidget(new ThinkingOrb({.state = OrbState::searching, .size = 164}), 0, Qt::AlignHCenter);
    });
}

}  // namespace gallery_test
