/*
 * Builds the step for the name and the photo, with extra fields about the child when the persona
 * is kids. Input goes one way to the cubit, and apply() draws the answer: check marks, chips,
 * date, picture and history strip. It does not write into the line edits, so typing is not
 * disturbed by the states it causes. The photo is either a device file or a picture from the
 * history, and one widget of a pair shows whether there is one yet.
 */
#include "features/gpt_style/presentation/steps/gpt_style_name_and_photo_step.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {

GptStyleNameAndPhotoStep::GptStyleNameAndPhotoStep(std::shared_ptr<GptStyleCubit> cubit,
                                                   const GptStyleState& s, QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-1"));
    auto* col = ui::vbox(this, 8);
    // Read once. The extra fields are built here or not at all, so a change of persona takes a new
    // view of this step; apply() tests the widgets that exist for kids before it uses them.
    const bool kids = s.isKids();
    col->addWidget(caption(kids ? QStringLiteral("YOUR FIRST NAME") : QStringLiteral("FULL NAME OR ALIAS")));
    _name = new QLineEdit(s.firstName);
    _name->setObjectName(QStringLiteral("style-name"));
    _name->setPlaceholderText(kids ? QStringLiteral("Enter your name")
                                   : QStringLiteral("Enter your full name or alias"));
    _nameCheck = decorateNameField(_name, ui::MaterialIcons::badge, themed);
    // textEdited reports what the user types and stays silent on setText(), so filling the field
    // from code does not echo back into the cubit.
    connect(_name, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setFirstName(t); });
    col->addWidget(_name);
    if (kids) {
        col->addWidget(caption(QStringLiteral("KID'S FIRST NAME")));
        _kidName = new QLineEdit(s.kidName);
        _kidName->setObjectName(QStringLiteral("style-kid-name"));
        _kidName->setPlaceholderText(QStringLiteral("Enter your kid's name"));
        _kidNameCheck = decorateNameField(_kidName, kChildCare, themed);
        connect(_kidName, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setKidName(t); });
        col->addWidget(_kidName);
        col->addWidget(caption(QStringLiteral("YOUR RELATIONSHIP")));
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        for (const StyleOptionItemEntity& r : options::relationships()) {
            auto* chip = choice(r.label, themed);
            // apply() compares this with the relationship in the state to decide which chip is
            // checked.
            chip->setProperty("value", r.value);
            connect(chip, &QPushButton::clicked, this,
                    [this, v = r.value] { _cubit->setKidRelationship(v); });
            row->addWidget(chip, 1);
            _relations.append(chip);
        }
        col->addLayout(row);
        col->addWidget(caption(QStringLiteral("KID'S DATE OF BIRTH")));
        // Created without text; apply() writes either the date or the prompt.
        _dob = choice(QString(), themed, true);
        _dob->setObjectName(QStringLiteral("style-dob"));
        connect(_dob, &QPushButton::clicked, this, [this] { pickDob(); });
        col->addWidget(pressable(_dob, 0.97));
    }
    col->addSpacing(6);
    col->addWidget(caption(QStringLiteral("STYLE PHOTO SOURCE")));
    _upload = choice(QString(), themed, true);
    _upload->setObjectName(QStringLiteral("style-upload"));
    _upload->setAccessibleName(QStringLiteral("Upload Photo"));
    // This starts an action and stands for no value, so a click must not leave it checked.
    _upload->setCheckable(false);
    {
        const auto& cs = schemeOf(themed);
        QColor tint = cs.primary;
        tint.setAlphaF(0.12);
        auto* row = ui::hbox(_upload, 14, QMargins(16, 14, 16, 14));
        auto* disc = new ui::RoundPanel(tint, QColor(Qt::transparent), 22);
        disc->setFixedSize(44, 44);
        // Margins of 11 px on both sides of the 44 px disc leave 44 - 22 = 22 px, exactly the size
        // of the glyph.
        ui::hbox(disc, 0, QMargins(11, 11, 11, 11))
            ->addWidget(new ui::GlyphView(0xe2c3, 22, cs.primary));  // cloud_upload
        row->addWidget(disc);
        auto* texts = new QWidget;
        auto* tl = ui::vbox(texts, 3);
        tl->addWidget(cardLine(QStringLiteral("Upload Photo"), true, cs.onSurface));
        tl->addWidget(cardLine(QStringLiteral("JPG, PNG min 100KB"), false, cs.onSurfaceVariant));
        row->addWidget(texts, 1);
        auto* chip = new ui::RoundPanel(tint, QColor(Qt::transparent), 10);
        auto* chipText = cardLine(QStringLiteral("HIGH FIDELITY"), false, cs.primary);
        QFont cf = chipText->font();
        cf.setWeight(QFont::DemiBold);
        // A 10 pt label comes out at 8 pt. With wrapping off below, the small text stays on one
        // line inside its chip.
        cf.setPointSizeF(cf.pointSizeF() * 0.8);
        cf.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        chipText->setFont(cf);
        chipText->setWordWrap(false);
        ui::hbox(chip, 0, QMargins(8, 3, 8, 3))->addWidget(chipText);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        passTapsThrough(_upload);
    }
    connect(_upload, &QPushButton::clicked, this, [this] { (void)_cubit->pickImageFromDevice(); });
    // This outer widget is the one in the column, so apply() shows and hides it rather than the
    // button inside.
    _uploadCard = pressable(_upload, 0.97);
    col->addWidget(_uploadCard);
    // The counterpart of the upload card: both are in the column, and apply() shows one of them
    // depending on whether there is an image.
    _selected = new QWidget;
    _selected->setObjectName(QStringLiteral("style-selected-photo"));
    auto* sel = new QHBoxLayout(_selected);
    sel->setContentsMargins(12, 10, 12, 10);
    // Left empty here; apply() puts the 64 px picture in and replaces it when the source changes.
    _preview = new QHBoxLayout;
    _preview->setContentsMargins(0, 0, 0, 0);
    sel->addLayout(_preview);
    {
        const auto& cs = schemeOf(themed);
        auto* texts = new QWidget;
        auto* tl = ui::vbox(texts, 3);
        auto* title = new QHBoxLayout;
        title->setSpacing(6);
        title->addWidget(cardLine(QStringLiteral("Selected Style Photo"), true, cs.onSurface));
        auto* check = new ui::GlyphView(ui::MaterialIcons::checkCircleRounded, 16, cs.primary);
        check->setObjectName(QStringLiteral("style-selected-check"));
        title->addWidget(check);
        title->addStretch(1);
        tl->addLayout(title);
        _selectedText = cardLine(QString(), false, cs.onSurfaceVariant);
        tl->addWidget(_selectedText);
        sel->addWidget(texts, 1, Qt::AlignVCenter);
        auto* clear = new ui::TovikToolbarButton(
            ui::TovikIcon::material(ui::MaterialIcons::closeRounded).withColor(cs.error),
            [this] { _cubit->clearSelectedImage(); }, QStringLiteral("Remove photo"));
        clear->setObjectName(QStringLiteral("style-selected-clear"));
        sel->addWidget(clear);
    }
    _selected->setStyleSheet(QStringLiteral("#style-selected-photo{border:2px solid %1;border-radius:14px}")
                                 .arg(cssColor(schemeOf(themed).primary)));
    col->addWidget(_selected);
    _historyBox = new QWidget;
    auto* hist = new QVBoxLayout(_historyBox);
    hist->setContentsMargins(0, 8, 0, 0);
    {
        // A rule with the words in its middle.
        const auto& cs = schemeOf(themed);
        auto* divider = new QHBoxLayout;
        divider->setSpacing(10);
        // The first pass adds the left rule and the words, the second the right rule. Both rules
        // have the same stretch, which holds the words in the middle.
        for (int side = 0; side < 2; ++side) {
            auto* rule = new QWidget;
            rule->setObjectName(QStringLiteral("style-history-rule"));
            rule->setAttribute(Qt::WA_StyledBackground);
            rule->setStyleSheet(QStringLiteral("background:%1").arg(cssColor(cs.outlineVariant)));
            rule->setFixedHeight(1);
            divider->addWidget(rule, 1);
            if (side == 0) {
                auto* words = cardLine(QStringLiteral("or choose from history"), false, cs.onSurfaceVariant);
                words->setObjectName(QStringLiteral("style-history-divider"));
                words->setWordWrap(false);
                divider->addWidget(words);
            }
        }
        hist->addLayout(divider);
    }
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Recent Profile Captures")));
    line->addStretch(1);
    line->addWidget(new QLabel(QStringLiteral("Select one to sync")));
    hist->addLayout(line);
    // Filled by rebuildStrip() when a state brings a history that differs from the one shown.
    _strip = new QHBoxLayout;
    _strip->setSpacing(10);
    hist->addLayout(_strip);
    col->addWidget(_historyBox);
    col->addSpacing(12);
    _next = continueButton(QStringLiteral("Continue to Preferences"), [this] { _cubit->nextStep(); });
    col->addWidget(_next);
    // Kept because apply() and rebuildStrip() need these colours later, when `themed` is no longer
    // at hand.
    _primary = schemeOf(themed).primary;
    _outline = schemeOf(themed).outlineVariant;
}

// The order matters in one place: the strip is rebuilt before the loop over the thumbs, so that
// new thumbs get their border and mark in the same call.
void GptStyleNameAndPhotoStep::apply(const GptStyleState& s) {
    _nameCheck->setVisible(!s.firstName.isEmpty());
    if (_kidNameCheck) _kidNameCheck->setVisible(!s.kidName.isEmpty());
    // The state decides, not the click: a chip whose value does not match is unchecked here.
    for (QPushButton* c : _relations) c->setChecked(c->property("value").toString() == s.kidRelationship);
    if (_dob) {
        QString text = s.kidDob ? s.kidDob->toString(QStringLiteral("dd/MMM/yyyy"))
                                : QStringLiteral("Select date of birth");
        // The age counts from 0 to 7, both included. An age of 7 adds "Age: 7 yrs" and checks the
        // button; with 8 or -1 the date stands alone and the button stays unchecked.
        if (s.kidDob && s.kidAge >= 0 && s.kidAge <= 7)
            text += QStringLiteral("   Age: %1 yrs").arg(s.kidAge);
        _dob->setText(text);
        _dob->setChecked(s.kidDob && s.kidAge >= 0 && s.kidAge <= 7);
    }
    _uploadCard->setVisible(!s.hasImage());
    _selected->setVisible(s.hasImage());
    _selectedText->setText(s.selectedImageFile ? QStringLiteral("Uploaded from device")
                                               : QStringLiteral("Selected from profile history"));
    // A device file wins over a history picture; with neither the string is empty.
    const QString picked =
        s.selectedImageFile ? *s.selectedImageFile : s.selectedHistoryImageUrl.value_or(QString());
    // This method also runs for changes elsewhere, such as a typed letter, so the preview is
    // rebuilt only when its source differs. Otherwise the picture would be loaded anew each time.
    if (picked != _previewSrc) {
        _previewSrc = picked;
        // takeAt() hands over the layout item but not the widget, so both are disposed of:
        // deleting the item alone would leave the old picture standing in the row.
        while (QLayoutItem* item = _preview->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        if (s.selectedImageFile) {
            QLabel* image = localPicture(picked, {64, 64}, 12);
            image->setObjectName(QStringLiteral("style-selected-preview"));
            image->setFixedSize(64, 64);
            _preview->addWidget(image);
        } else if (!picked.isEmpty()) {
            ui::TovikNetworkImage::Options o;
            o.src = picked;
            o.radius = 12;
            auto* image = new ui::TovikNetworkImage(o);
            image->setObjectName(QStringLiteral("style-selected-preview"));
            image->setFixedSize(64, 64);
            _preview->addWidget(image);
        }
    }
    // Comparing with the list on display saves the thumbs, and their loaded pictures, from being
    // rebuilt at every state.
    if (s.historyList != _shownHistory) rebuildStrip(s.historyList);
    _historyBox->setVisible(!s.historyList.isEmpty());
    for (QWidget* t : _thumbs) {
        // Without a chosen history picture the optional is empty and equals no string, so no thumb
        // is marked.
        const bool on = s.selectedHistoryImageUrl == t->property("url").toString();
        t->setStyleSheet(
            QStringLiteral("#style-thumb{border:%1 solid %2;border-radius:14px}")
                .arg(on ? QStringLiteral("3px") : QStringLiteral("1px"), cssColor(on ? _primary : _outline)));
        t->setProperty("selected", on);
        // Found by the object name given in rebuildStrip(); the two names must stay the same or
        // the mark never shows.
        if (auto* mark = t->findChild<QLabel*>(QStringLiteral("style-thumb-mark"))) {
            mark->setVisible(on);
            mark->raise();
        }
    }
    _next->setEnabled(s.canContinueFromIdentity());
}

// Replaces the whole strip. The list is remembered first, since apply() would otherwise find a
// difference again at the next state and rebuild once more.
void GptStyleNameAndPhotoStep::rebuildStrip(const QList<StyleHistoryItemEntity>& items) {
    _shownHistory = items;
    // Deletion waits for the event loop, because the change of state may have started in a click
    // on one of these very buttons. The layout items, with the trailing stretch among them, can go
    // at once.
    for (QWidget* t : _thumbs) t->deleteLater();
    // Emptied right away, so apply() does not style buttons that are waiting to be deleted.
    _thumbs.clear();
    while (_strip->count()) delete _strip->takeAt(0);
    for (const StyleHistoryItemEntity& item : items) {
        auto* thumb = new QPushButton;
        thumb->setObjectName(QStringLiteral("style-thumb"));
        thumb->setFixedSize(80, 96);
        thumb->setCursor(Qt::PointingHandCursor);
        thumb->setProperty("url", item.imagePath);
        auto* inside = new QVBoxLayout(thumb);
        inside->setContentsMargins(3, 3, 3, 3);
        ui::TovikNetworkImage::Options o;
        o.src = item.imagePath;
        o.radius = 12;
        // Scaled with the screen's pixel ratio: 144 at 1, 216 at 1.5, 288 at 2.
        o.cacheWidth = qRound(devicePixelRatioF() * 144);
        auto* image = new ui::TovikNetworkImage(o);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(image);
        // Over the chosen one: a primary tint and a white check in its middle.
        QColor tint = _primary;
        tint.setAlphaF(0.30);
        auto* mark = glyphLabel(ui::MaterialIcons::checkCircleRounded, 28, Qt::white);
        mark->setParent(thumb);
        mark->setObjectName(QStringLiteral("style-thumb-mark"));
        mark->setStyleSheet(QStringLiteral("#style-thumb-mark{background:%1;border-radius:12px}").arg(cssColor(tint)));
        // The mark is outside the layout and is laid over the picture by hand: 80 x 96 less 3 px
        // on each side gives 74 x 90, the same room the layout margins leave. It relies on the
        // fixed size set above, as the thumb has not been laid out yet.
        mark->setGeometry(thumb->rect().adjusted(3, 3, -3, -3));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
        connect(thumb, &QPushButton::clicked, this,
                [this, url = item.imagePath] { _cubit->selectHistoryImage(url); });
        _strip->addWidget(thumb);
        _thumbs.append(thumb);
    }
    // Takes up the spare width, so a few thumbs stay together on the left.
    _strip->addStretch(1);
}

// Shows a calendar in a modal route over this step. A picked day goes to the cubit and closes the
// route; the button's text then follows through apply().
void GptStyleNameAndPhotoStep::pickDob() {
    // The calendar from the same day seven years ago to today.
    const QDate today = QDate::currentDate();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("style-dob-picker"));
    box->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(box);
    auto* calendar = new QCalendarWidget;
    calendar->setMinimumDate(today.addYears(-7));
    calendar->setMaximumDate(today);
    // Without a stored date the calendar starts at today. A stored one is pulled into the allowed
    // range, so a date eight years back selects the day seven years back.
    QDate initial = _cubit->state().kidDob.value_or(today);
    initial = std::clamp(initial, today.addYears(-7), today);
    calendar->setSelectedDate(initial);
    col->addWidget(calendar);
    ui::ModalRoute::Options o;
    o.maxWidth = 420;
    // A guarded pointer, because the handlers below may run when the route has already been closed
    // and destroyed.
    QPointer<ui::ModalRoute> route = ui::ModalRoute::push(this, box, o);
    // `activated` comes from the Enter key or a double click, `clicked` from a single mouse click,
    // so keyboard and mouse both work. A double click can raise both signals; the date is then set
    // twice to the same day, and the test on `route` covers the second close.
    connect(calendar, &QCalendarWidget::activated, this, [this, route](QDate d) {
        _cubit->setKidDob(d);
        if (route) route->close();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, route](QDate d) {
        _cubit->setKidDob(d);
        if (route) route->close();
    });
}

}  // namespace tovik::gpt_style
