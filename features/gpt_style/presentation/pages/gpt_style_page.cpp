#include "features/gpt_style/presentation/pages/gpt_style_page.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/data/style_image_value.h"
#include "features/gpt_style/data/style_reply_readers.h"
#include "features/gpt_style/domain/style_options.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QIcon>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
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
namespace {

// A Material glyph inside rich text, so a pill keeps one label for its icon and words.
QString glyphSpan(char32_t code, const QString& color = {}) {
    const QString style = QStringLiteral("font-family:'Material Icons';") +
                          (color.isEmpty() ? QString() : QStringLiteral("color:%1;").arg(color));
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, QString::fromUcs4(&code, 1));
}

// A label showing one Material glyph, for places with no picture.
QLabel* glyphLabel(char32_t code, double size, const QColor& color) {
    auto* l = new QLabel;
    l->setPixmap(ui::iconPixmap(ui::TovikIcon::material(code), size, color, qApp ? qApp->devicePixelRatio() : 1));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

constexpr char32_t kCheckroom = 0xf19e, kShoppingBag = 0xf1cc, kFullscreen = 0xe5d0;

QString cssColor(const QColor& c) { return c.name(QColor::HexArgb); }

const core::ColorScheme& schemeOf(const QWidget* w) { return core::ThemeScope::of(w).scheme; }

// A pill or card that shows a choice: filled in the primary colour when chosen.
QPushButton* choice(const QString& text, const QWidget* themed, bool card = false) {
    auto* b = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));  // no mnemonics
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(card ? QStringLiteral("style-card") : QStringLiteral("style-pill"));
    const auto& s = schemeOf(themed);
    const QColor fill = ui::cardColorOf(core::ThemeScope::of(themed));
    QColor light = s.primary;
    light.setAlphaF(0.08);
    const QString radius = card ? QStringLiteral("14px") : QStringLiteral("14px");  // at most half the height
    const QString pad = card ? QStringLiteral("14px 16px") : QStringLiteral("8px 16px");
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:2px solid %3;border-radius:%4;"
                                    "padding:%5;text-align:left;font-weight:600}"
                                    "QPushButton:checked{background:%6;color:%7;border:2px solid %8}")
                         .arg(cssColor(fill), cssColor(s.onSurface), cssColor(s.outlineVariant), radius, pad,
                              card ? cssColor(light) : cssColor(s.primary), card ? cssColor(s.primary) : cssColor(s.onPrimary),
                              cssColor(s.primary)));
    return b;
}

// A choice card that sinks to `scale` while pressed: the card around it takes the press (and
// Space or Enter) and clicks the button, which only draws itself.
ui::TovikCard* pressable(QPushButton* b, double scale) {
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
    ui::TovikCard::Options o;
    o.onTap = [b] { b->click(); };
    o.margin = QMargins();
    o.padding = QMargins();
    o.pressedScale = scale;
    o.decoration = ui::BoxDecoration{};
    auto* card = new ui::TovikCard(b, o);
    card->setObjectName(b->objectName() + QStringLiteral("-press"));
    card->setAccessibleName(b->text());
    return card;
}

// A picture of the device, decoded small (the network image loads http and https only).
QLabel* localPicture(const QString& path, QSize box) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    QImageReader reader(path);
    reader.setAllocationLimit(256);
    const QSize full = reader.size();
    if (full.isValid()) reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
    return label;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    l->setFont(f);
    return l;
}

QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    return l;
}

ui::TovikAppButton* continueButton(const QString& label, std::function<void()> press) {
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    o.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
    auto* b = ui::TovikAppButton::elevated(label, std::move(press), o);
    b->setObjectName(QStringLiteral("style-continue"));
    return b;
}

// A wrapping row of buttons (Qt has no flow layout: rows are filled to a fixed count).
QWidget* wrapRow(const QList<QPushButton*>& buttons, int perRow) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < buttons.size(); ++i) {
        if (i % perRow == 0) {
            row = new QHBoxLayout;
            row->setSpacing(8);
            col->addLayout(row);
        }
        row->addWidget(buttons[i]);
        if (i % perRow == perRow - 1 || i == buttons.size() - 1) row->addStretch(1);
    }
    return w;
}

// ---- Step 0: whom to style -----------------------------------------------------------------
class GenderStep final : public GptStyleStepView {
  public:
    GenderStep(std::shared_ptr<GptStyleCubit> cubit, QWidget* themed) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("style-step-0"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        for (const StyleOptionItemEntity& p : options::personas()) {
            auto* card = choice(p.label + QStringLiteral("\n") + p.description.value_or(QString()), themed, true);
            card->setProperty("value", p.value);
            connect(card, &QPushButton::clicked, this, [this, v = p.value] { _cubit->selectGender(v); });
            col->addWidget(pressable(card, 0.98));
            _cards.append(card);
        }
        col->addSpacing(12);
        _next = continueButton(QStringLiteral("Continue to Photo"), [this] { _cubit->nextStep(); });
        col->addWidget(_next);
    }
    void sync(const GptStyleState& s) override {
        for (QPushButton* c : _cards) c->setChecked(c->property("value").toString() == s.gender);
        _next->setEnabled(!s.gender.isEmpty());
    }

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    QList<QPushButton*> _cards;
    ui::TovikAppButton* _next;
};

// ---- Step 1: name, photo and for kids the kid --------------------------------------------
class NameAndPhotoStep final : public GptStyleStepView {
  public:
    NameAndPhotoStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed)
        : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("style-step-1"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        const bool kids = s.isKids();
        col->addWidget(caption(kids ? QStringLiteral("YOUR FIRST NAME") : QStringLiteral("FULL NAME OR ALIAS")));
        _name = new QLineEdit(s.firstName);
        _name->setObjectName(QStringLiteral("style-name"));
        _name->setPlaceholderText(kids ? QStringLiteral("Enter your name") : QStringLiteral("Enter your full name or alias"));
        connect(_name, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setFirstName(t); });
        col->addWidget(_name);
        if (kids) {
            col->addWidget(caption(QStringLiteral("KID'S FIRST NAME")));
            _kidName = new QLineEdit(s.kidName);
            _kidName->setObjectName(QStringLiteral("style-kid-name"));
            _kidName->setPlaceholderText(QStringLiteral("Enter your kid's name"));
            connect(_kidName, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setKidName(t); });
            col->addWidget(_kidName);
            col->addWidget(caption(QStringLiteral("YOUR RELATIONSHIP")));
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            for (const StyleOptionItemEntity& r : options::relationships()) {
                auto* chip = choice(r.label, themed);
                chip->setProperty("value", r.value);
                connect(chip, &QPushButton::clicked, this, [this, v = r.value] { _cubit->setKidRelationship(v); });
                row->addWidget(chip, 1);
                _relations.append(chip);
            }
            col->addLayout(row);
            col->addWidget(caption(QStringLiteral("KID'S DATE OF BIRTH")));
            _dob = choice(QString(), themed, true);
            _dob->setObjectName(QStringLiteral("style-dob"));
            connect(_dob, &QPushButton::clicked, this, [this] { pickDob(); });
            col->addWidget(pressable(_dob, 0.97));
        }
        col->addSpacing(6);
        col->addWidget(caption(QStringLiteral("STYLE PHOTO SOURCE")));
        _upload = choice(QStringLiteral("Upload Photo\nJPG, PNG min 100KB  ·  HIGH FIDELITY"), themed, true);
        _upload->setObjectName(QStringLiteral("style-upload"));
        _upload->setCheckable(false);
        connect(_upload, &QPushButton::clicked, this, [this] { (void)_cubit->pickImageFromDevice(); });
        _uploadCard = pressable(_upload, 0.97);
        col->addWidget(_uploadCard);
        _selected = new QWidget;
        _selected->setObjectName(QStringLiteral("style-selected-photo"));
        auto* sel = new QHBoxLayout(_selected);
        sel->setContentsMargins(12, 10, 12, 10);
        _preview = new QHBoxLayout;
        _preview->setContentsMargins(0, 0, 0, 0);
        sel->addLayout(_preview);
        _selectedText = new QLabel;
        sel->addWidget(_selectedText, 1);
        auto* clear = new ui::TovikToolbarButton(ui::TovikIcon::material(ui::MaterialIcons::closeRounded),
                                                 [this] { _cubit->clearSelectedImage(); }, QStringLiteral("Remove photo"));
        sel->addWidget(clear);
        _selected->setStyleSheet(QStringLiteral("#style-selected-photo{border:2px solid %1;border-radius:14px}")
                                     .arg(cssColor(schemeOf(themed).primary)));
        col->addWidget(_selected);
        _historyBox = new QWidget;
        auto* hist = new QVBoxLayout(_historyBox);
        hist->setContentsMargins(0, 8, 0, 0);
        auto* divider = new QLabel(QStringLiteral("— or choose from history —"));
        divider->setAlignment(Qt::AlignCenter);
        hist->addWidget(divider);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("Recent Profile Captures")));
        line->addStretch(1);
        line->addWidget(new QLabel(QStringLiteral("Select one to sync")));
        hist->addLayout(line);
        _strip = new QHBoxLayout;
        _strip->setSpacing(10);
        hist->addLayout(_strip);
        col->addWidget(_historyBox);
        col->addSpacing(12);
        _next = continueButton(QStringLiteral("Continue to Preferences"), [this] { _cubit->nextStep(); });
        col->addWidget(_next);
        _primary = schemeOf(themed).primary;
        _outline = schemeOf(themed).outlineVariant;
    }

    void sync(const GptStyleState& s) override {
        for (QPushButton* c : _relations) c->setChecked(c->property("value").toString() == s.kidRelationship);
        if (_dob) {
            QString text = s.kidDob ? s.kidDob->toString(QStringLiteral("dd/MMM/yyyy")) : QStringLiteral("Select date of birth");
            if (s.kidDob && s.kidAge >= 0 && s.kidAge <= 7) text += QStringLiteral("   Age: %1 yrs").arg(s.kidAge);
            _dob->setText(text);
            _dob->setChecked(s.kidDob && s.kidAge >= 0 && s.kidAge <= 7);
        }
        _uploadCard->setVisible(!s.hasImage());
        _selected->setVisible(s.hasImage());
        _selectedText->setText(QStringLiteral("Selected Style Photo\n") +
                               (s.selectedImageFile ? QStringLiteral("Uploaded from device")
                                                    : QStringLiteral("Selected from profile history")));
        const QString picked = s.selectedImageFile ? *s.selectedImageFile : s.selectedHistoryImageUrl.value_or(QString());
        if (picked != _previewSrc) {
            _previewSrc = picked;
            while (QLayoutItem* item = _preview->takeAt(0)) {
                if (item->widget()) item->widget()->deleteLater();
                delete item;
            }
            if (s.selectedImageFile) {
                QLabel* image = localPicture(picked, {64, 64});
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
        if (s.historyList != _shownHistory) rebuildStrip(s.historyList);
        _historyBox->setVisible(!s.historyList.isEmpty());
        for (QWidget* t : _thumbs) {
            const bool on = s.selectedHistoryImageUrl == t->property("url").toString();
            t->setStyleSheet(QStringLiteral("#style-thumb{border:%1 solid %2;border-radius:14px}")
                                 .arg(on ? QStringLiteral("3px") : QStringLiteral("1px"), cssColor(on ? _primary : _outline)));
            t->setProperty("selected", on);
        }
        _next->setEnabled(s.canContinueFromIdentity());
    }

  private:
    void rebuildStrip(const QList<StyleHistoryItemEntity>& items) {
        _shownHistory = items;
        for (QWidget* t : _thumbs) t->deleteLater();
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
            o.cacheWidth = qRound(devicePixelRatioF() * 144);
            auto* image = new ui::TovikNetworkImage(o);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(image);
            connect(thumb, &QPushButton::clicked, this, [this, url = item.imagePath] { _cubit->selectHistoryImage(url); });
            _strip->addWidget(thumb);
            _thumbs.append(thumb);
        }
        _strip->addStretch(1);
    }

    void pickDob() {
        // The calendar from the same day seven years ago to today.
        const QDate today = QDate::currentDate();
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("style-dob-picker"));
        box->setAutoFillBackground(true);
        auto* col = new QVBoxLayout(box);
        auto* calendar = new QCalendarWidget;
        calendar->setMinimumDate(today.addYears(-7));
        calendar->setMaximumDate(today);
        QDate initial = _cubit->state().kidDob.value_or(today);
        initial = std::clamp(initial, today.addYears(-7), today);
        calendar->setSelectedDate(initial);
        col->addWidget(calendar);
        ui::ModalRoute::Options o;
        o.maxWidth = 420;
        QPointer<ui::ModalRoute> route = ui::ModalRoute::push(this, box, o);
        connect(calendar, &QCalendarWidget::activated, this, [this, route](QDate d) {
            _cubit->setKidDob(d);
            if (route) route->close();
        });
        connect(calendar, &QCalendarWidget::clicked, this, [this, route](QDate d) {
            _cubit->setKidDob(d);
            if (route) route->close();
        });
    }

    std::shared_ptr<GptStyleCubit> _cubit;
    QLineEdit* _name = nullptr;
    QLineEdit* _kidName = nullptr;
    QList<QPushButton*> _relations;
    QPushButton* _dob = nullptr;
    QPushButton* _upload = nullptr;
    ui::TovikCard* _uploadCard = nullptr;
    QWidget* _selected = nullptr;
    QLabel* _selectedText = nullptr;
    QHBoxLayout* _preview = nullptr;
    QString _previewSrc;
    QWidget* _historyBox = nullptr;
    QHBoxLayout* _strip = nullptr;
    QList<QWidget*> _thumbs;
    QList<StyleHistoryItemEntity> _shownHistory{StyleHistoryItemEntity{}};  // never equal at first
    ui::TovikAppButton* _next = nullptr;
    QColor _primary, _outline;
};

// ---- Step 2: goals and clothing (for kids the category and what excites them) ------------
class PreferencesStep final : public GptStyleStepView {
  public:
    PreferencesStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed)
        : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("style-step-2"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        _kids = s.isKids();
        auto pills = [&](const QList<StyleOptionItemEntity>& items, QList<QPushButton*>& into,
                         std::function<void(const QString&)> toggle) {
            QList<QPushButton*> made;
            for (const StyleOptionItemEntity& item : items) {
                auto* p = choice(item.label, themed);
                p->setProperty("value", item.value);
                connect(p, &QPushButton::clicked, this, [toggle, v = item.value] { toggle(v); });
                made.append(p);
            }
            into = made;
            return wrapRow(made, _kids ? 2 : 3);
        };
        auto cubitRef = _cubit;
        if (_kids) {
            col->addWidget(heading(QStringLiteral("Clothing category")));
            col->addWidget(pills(options::kidsCategories(), _first, [cubitRef](const QString& v) { cubitRef->toggleClothingType(v); }));
            col->addSpacing(8);
            col->addWidget(heading(QStringLiteral("What is your kid most excited about?")));
            col->addWidget(pills(options::kidsExcited(), _second, [cubitRef](const QString& v) { cubitRef->toggleKidsExcited(v); }));
        } else {
            _firstHeading = heading(QString());
            col->addWidget(_firstHeading);
            col->addWidget(pills(options::goals(s.gender), _first, [cubitRef](const QString& v) { cubitRef->togglePreference(v); }));
            col->addSpacing(8);
            _secondHeading = heading(QString());
            col->addWidget(_secondHeading);
            col->addWidget(pills(options::clothingTypes(s.gender), _second, [cubitRef](const QString& v) { cubitRef->toggleClothingType(v); }));
        }
        col->addSpacing(12);
        _next = continueButton(_kids ? QStringLiteral("Continue to Sizing") : QStringLiteral("Continue to Measurements"),
                               [this] { _cubit->nextStep(); });
        col->addWidget(_next);
    }
    void sync(const GptStyleState& s) override {
        const QStringList& first = _kids ? s.clothingTypes : s.preferences;
        const QStringList& second = _kids ? s.kidsExcitedAbout : s.clothingTypes;
        for (QPushButton* p : _first) p->setChecked(first.contains(p->property("value").toString()));
        for (QPushButton* p : _second) p->setChecked(second.contains(p->property("value").toString()));
        auto count = [](const QStringList& l) {
            return l.isEmpty() ? QString() : QStringLiteral("   (%1 selected)").arg(l.size());
        };
        if (_firstHeading) _firstHeading->setText(QStringLiteral("What are your styling goals?") + count(s.preferences));
        if (_secondHeading)
            _secondHeading->setText(QStringLiteral("What clothing types are you looking for?") + count(s.clothingTypes));
        _next->setEnabled(!first.isEmpty() && !second.isEmpty());
    }

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    bool _kids = false;
    QLabel* _firstHeading = nullptr;
    QLabel* _secondHeading = nullptr;
    QList<QPushButton*> _first, _second;
    ui::TovikAppButton* _next = nullptr;
};

// The body message shown under the shapes, only once the user is not still typing it.
std::optional<QString> inlineBodyMessage(const GptStyleState& s) {
    const std::optional<QString> m = s.bodyValidationMessage();
    if (!m) return std::nullopt;
    if (m->startsWith(QStringLiteral("Feet"))) return s.heightFeet.isEmpty() ? std::nullopt : m;
    if (m->startsWith(QStringLiteral("Inches"))) return s.heightInches.size() >= 2 ? m : std::nullopt;
    if (m->startsWith(QStringLiteral("Lbs"))) return s.weightLbs.size() >= 3 ? m : std::nullopt;
    if (m->startsWith(QStringLiteral("Please select the body"))) return m;
    return std::nullopt;
}

// ---- Step 3: body profile (adults) and sizes ----------------------------------------------
class SizingStep final : public GptStyleStepView {
  public:
    SizingStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("style-step-3"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        if (!s.isKids()) buildBody(col, s, themed);
        for (const options::SizeSelector& sel : options::sizeSelectors(s.gender)) {
            col->addSpacing(6);
            col->addWidget(heading(sel.title));
            QList<QPushButton*> chips;
            for (const QString& o : sel.options) {
                auto* chip = choice(sel.labels.value(o, o), themed);
                chip->setProperty("value", o);
                chip->setProperty("sizeName", sel.name);
                connect(chip, &QPushButton::clicked, this, [this, name = sel.name, o] { _cubit->setSize(name, o); });
                chips.append(chip);
            }
            _chips += chips;
            col->addWidget(wrapRow(chips, 8));
        }
        col->addSpacing(24);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        _generate = ui::TovikAppButton::elevated(QStringLiteral("Generate My Looks"), [this] { (void)_cubit->submitRedesign(); }, o);
        _generate->setObjectName(QStringLiteral("style-generate"));
        col->addWidget(_generate);
    }
    void sync(const GptStyleState& s) override {
        for (QPushButton* c : _chips) c->setChecked(s.size(c->property("sizeName").toString()) == c->property("value").toString());
        for (QPushButton* c : _shapes) c->setChecked(c->property("value").toString() == s.bodyShape);
        if (_message) {
            const std::optional<QString> m = inlineBodyMessage(s);
            _message->setText(m.value_or(QString()));
            _message->setVisible(m.has_value());
        }
        _generate->setEnabled(!s.isSubmitting && s.canSubmitRedesign());
    }
    QLineEdit* weight() const { return _weight; }

  private:
    QLineEdit* field(const QString& text, int maxLength, const QString& name) {
        auto* f = new QLineEdit(text);
        f->setObjectName(name);
        f->setMaxLength(maxLength);
        f->setValidator(new QIntValidator(0, 999, f));
        QFont font = f->font();
        font.setBold(true);
        font.setPixelSize(24);
        f->setFont(font);
        f->setFrame(false);
        f->setFixedWidth(64);
        return f;
    }
    void buildBody(QVBoxLayout* col, const GptStyleState& s, QWidget* themed) {
        // A fresh profile starts at 5 ft 10 in, 150 lbs, Slim.
        const QString feet = s.heightFeet.isEmpty() ? QStringLiteral("5") : s.heightFeet;
        const QString inches = s.heightInches.isEmpty() ? QStringLiteral("10") : s.heightInches;
        QString weight = s.weightLbs;
        if (weight.isEmpty()) {
            weight = QStringLiteral("150");
            _cubit->setWeight(weight);
        }
        if (s.heightFeet.isEmpty()) _cubit->setHeight(feet, inches);
        if (s.bodyShape.isEmpty()) _cubit->setBodyShape(QStringLiteral("Slim"));
        col->addWidget(heading(QStringLiteral("Height")));
        auto* heightRow = new QHBoxLayout;
        _feet = field(feet, 1, QStringLiteral("style-feet"));
        _inches = field(inches, 2, QStringLiteral("style-inches"));
        heightRow->addWidget(_feet);
        heightRow->addWidget(new QLabel(QStringLiteral("ft")));
        heightRow->addSpacing(24);
        heightRow->addWidget(_inches);
        heightRow->addWidget(new QLabel(QStringLiteral("in")));
        heightRow->addStretch(1);
        col->addLayout(heightRow);
        connect(_feet, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setHeight(t, _inches->text()); });
        connect(_inches, &QLineEdit::textEdited, this, [this](const QString& t) { _cubit->setHeight(_feet->text(), t); });
        col->addWidget(heading(QStringLiteral("Weight")));
        auto* weightRow = new QHBoxLayout;
        auto* minus = new QPushButton(QStringLiteral("−"));
        minus->setObjectName(QStringLiteral("style-weight-minus"));
        auto* plus = new QPushButton(QStringLiteral("+"));
        plus->setObjectName(QStringLiteral("style-weight-plus"));
        for (QPushButton* b : {minus, plus}) b->setFixedSize(36, 36);
        _weight = field(weight, 3, QStringLiteral("style-weight"));
        _weight->setAlignment(Qt::AlignCenter);
        weightRow->addWidget(minus);
        weightRow->addWidget(_weight);
        weightRow->addWidget(new QLabel(QStringLiteral("lbs")));
        weightRow->addWidget(plus);
        weightRow->addStretch(1);
        col->addLayout(weightRow);
        connect(_weight, &QLineEdit::textEdited, this, [this](const QString& t) { syncWeight(t); });
        connect(minus, &QPushButton::clicked, this, [this] { stepWeight(-1); });
        connect(plus, &QPushButton::clicked, this, [this] { stepWeight(+1); });
        col->addSpacing(12);
        col->addWidget(heading(QStringLiteral("Which body shape best describes you?")));
        for (const StyleOptionItemEntity& shape : options::bodyShapes()) {
            auto* card = choice(shape.label + QStringLiteral("\n") + shape.description.value_or(QString()), themed, true);
            card->setProperty("value", shape.value);
            connect(card, &QPushButton::clicked, this, [this, v = shape.value] { _cubit->setBodyShape(v); });
            col->addWidget(pressable(card, 0.98));
            _shapes.append(card);
        }
        _message = new QLabel;
        _message->setObjectName(QStringLiteral("style-body-message"));
        QPalette p = _message->palette();
        p.setColor(QPalette::WindowText, schemeOf(themed).error);
        _message->setPalette(p);
        col->addWidget(_message);
    }
    void syncWeight(const QString& text) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        _cubit->setWeight(ok && v > 0 ? QString::number(qRound(v)) : QString());
    }
    void stepWeight(int delta) {
        bool ok = false;
        int base = _weight->text().toInt(&ok);
        if (!ok) base = 150;
        const int next = std::clamp(base + delta, 30, 500);
        _weight->setText(QString::number(next));
        syncWeight(_weight->text());
    }

    std::shared_ptr<GptStyleCubit> _cubit;
    QLineEdit *_feet = nullptr, *_inches = nullptr, *_weight = nullptr;
    QList<QPushButton*> _shapes, _chips;
    QLabel* _message = nullptr;
    ui::TovikAppButton* _generate = nullptr;
};

// ---- While the request runs ---------------------------------------------------------------
class GeneratingView final : public GptStyleStepView {
  public:
    GeneratingView(const GptStyleState& s, QWidget* themed) {
        setObjectName(QStringLiteral("style-generating"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(24);
        _frame = new QWidget;
        _frame->setObjectName(QStringLiteral("style-generating-frame"));
        _frame->setStyleSheet(QStringLiteral("#style-generating-frame{background:%1;border:1px solid %2;border-radius:20px}")
                                  .arg(cssColor(schemeOf(themed).surfaceContainerHighest), cssColor(schemeOf(themed).outlineVariant)));
        auto* inside = new QVBoxLayout(_frame);
        inside->setContentsMargins(12, 12, 12, 12);
        if (s.selectedImageFile) {
            QLabel* photo = localPicture(*s.selectedImageFile, {320, 320});
            photo->setObjectName(QStringLiteral("style-generating-photo"));
            inside->addWidget(photo, 1);
        } else if (s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty()) {
            ui::TovikNetworkImage::Options o;
            o.src = *s.selectedHistoryImageUrl;
            o.fit = ui::BoxFit::contain;
            o.cacheWidth = 160 * 2;
            o.radius = 16;
            auto* photo = new ui::TovikNetworkImage(o);
            photo->setObjectName(QStringLiteral("style-generating-photo"));
            inside->addWidget(photo, 1);
        } else {
            auto* fallback = glyphLabel(kCheckroom, 56, core::ThemeScope::of(this).scheme.onSurfaceVariant);
            fallback->setObjectName(QStringLiteral("style-generating-fallback"));
            fallback->setAlignment(Qt::AlignCenter);
            inside->addWidget(fallback, 1);
        }
        auto* loader = new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(84, 84));
        inside->addWidget(loader, 0, Qt::AlignHCenter);
        auto* pill = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#F59E0B")) +
                                QStringLiteral(" Generating your look..."));
        pill->setObjectName(QStringLiteral("style-generating-pill"));
        pill->setStyleSheet(QStringLiteral("#style-generating-pill{background:rgba(0,0,0,204);color:white;"
                                           "border:1px solid rgba(255,255,255,46);border-radius:14px;padding:6px 14px;font-weight:600}"));
        inside->addWidget(pill, 0, Qt::AlignHCenter);
        col->addWidget(_frame);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        auto* button = ui::TovikAppButton::elevated(QStringLiteral("Tailoring Your Look..."), {}, o);
        button->setEnabled(false);
        col->addWidget(button);
    }
    void sync(const GptStyleState&) override { _frame->setFixedHeight(generatingFrameHeight(window()->size())); }
    int frameHeight() const { return _frame->height(); }

  protected:
    void showEvent(QShowEvent*) override { _frame->setFixedHeight(generatingFrameHeight(window()->size())); }

  private:
    QWidget* _frame;
};

// ---- The look and its products --------------------------------------------------------------
class ResultView final : public GptStyleStepView {
  public:
    ResultView(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, GptStyleSeams seams, QWidget* themed)
        : _cubit(std::move(cubit)), _seams(std::move(seams)) {
        setObjectName(QStringLiteral("style-result"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 12, 0, 0);
        col->setSpacing(10);
        const auto& scheme = schemeOf(themed);
        const QString look = s.result ? s.result->image.value_or(QString()) : QString();
        if (!look.isEmpty()) {
            auto* card = new QWidget;
            card->setObjectName(QStringLiteral("style-look-card"));
            card->setStyleSheet(QStringLiteral("#style-look-card{background:%1;border:1px solid %2;border-radius:20px}")
                                    .arg(cssColor(ui::cardColorOf(core::ThemeScope::of(themed))), cssColor(scheme.outlineVariant)));
            auto* inside = new QVBoxLayout(card);
            inside->setContentsMargins(12, 12, 12, 12);
            _box = new QWidget;
            _box->setObjectName(QStringLiteral("style-look"));
            auto* boxLayout = new QVBoxLayout(_box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            if (look.startsWith(QStringLiteral("data:image"))) {
                const std::optional<QByteArray> bytes = decodeStyleImageDataUri(look);
                QImage image;
                if (bytes) image.loadFromData(*bytes);
                auto* label = new QLabel;
                label->setAlignment(Qt::AlignCenter);
                if (image.isNull()) reportFailed();
                else label->setPixmap(QPixmap::fromImage(image.scaled(640, 420, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                boxLayout->addWidget(label);
            } else {
                ui::TovikNetworkImage::Options o;
                o.src = look;
                o.fit = ui::BoxFit::contain;
                o.radius = 16;
                o.onError = [this] { reportFailed(); };
                boxLayout->addWidget(new ui::TovikNetworkImage(o));
            }
            inside->addWidget(_box);
            _box->setCursor(Qt::PointingHandCursor);
            _box->installEventFilter(this);
            _look = look;
            auto* full = new QPushButton(QStringLiteral("Full Screen"), _box);
            full->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(kFullscreen), 16, Qt::white, 2)));
            full->setObjectName(QStringLiteral("style-full-screen"));
            full->setStyleSheet(QStringLiteral("#style-full-screen{background:rgba(0,0,0,178);color:white;"
                                               "border:1px solid rgba(255,255,255,38);border-radius:12px;padding:4px 10px}"));
            connect(full, &QPushButton::clicked, this, [this] { GptStyleFullscreenViewer::open(this, _cubit, _look); });
            _fullPill = full;
            auto* row = new QHBoxLayout;
            row->addWidget(heading(QStringLiteral("Your Styled Aesthetic")));
            row->addStretch(1);
            _pill = new QPushButton;
            _pill->setObjectName(QStringLiteral("style-download-pill"));
            connect(_pill, &QPushButton::clicked, this, [this] {
                if (!_cubit->state().isDownloading) (void)_cubit->downloadLookImage();
            });
            row->addWidget(_pill);
            inside->addLayout(row);
            col->addWidget(card);
            col->addSpacing(10);
        }
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        auto* save = ui::TovikAppButton::elevated(QStringLiteral("Save Look to Wardrobe"),
                                                  [this] { (void)_cubit->downloadLookImage(); }, o);
        save->setObjectName(QStringLiteral("style-save"));
        col->addWidget(save);
        auto* again = ui::TovikAppButton::outlined(QStringLiteral("Style Another Look"), [this] { _cubit->reset(); }, o);
        again->setObjectName(QStringLiteral("style-again"));
        col->addWidget(again);
        const QList<StyleProductEntity> products = s.result ? s.result->products : QList<StyleProductEntity>{};
        if (!products.isEmpty()) {
            col->addSpacing(18);
            auto* headRow = new QHBoxLayout;
            headRow->addWidget(heading(QStringLiteral("Curated Garment Pieces")));
            headRow->addStretch(1);
            auto* count = new QLabel(QStringLiteral("%1 items").arg(products.size()));
            count->setObjectName(QStringLiteral("style-product-count"));
            headRow->addWidget(count);
            col->addLayout(headRow);
            auto* scroller = new QScrollArea;
            scroller->setObjectName(QStringLiteral("style-products"));
            scroller->setFixedHeight(250);
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setWidgetResizable(true);
            scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* strip = new QWidget;
            auto* stripRow = new QHBoxLayout(strip);
            stripRow->setContentsMargins(0, 0, 0, 0);
            stripRow->setSpacing(12);
            for (const StyleProductEntity& p : products) {
                auto* card = pressable(productCard(p, themed), 0.98);
                card->setFixedSize(165, 240);
                stripRow->addWidget(card);
            }
            stripRow->addStretch(1);
            scroller->setWidget(strip);
            col->addWidget(scroller);
            auto* total = new QWidget;
            total->setObjectName(QStringLiteral("style-total"));
            total->setStyleSheet(QStringLiteral("#style-total{border:1px solid %1;border-radius:16px}").arg(cssColor(scheme.outlineVariant)));
            auto* totalRow = new QHBoxLayout(total);
            totalRow->setContentsMargins(16, 14, 16, 14);
            auto* totalText = new QLabel(QStringLiteral("Total Ensemble\n") + totalLine(products));
            totalText->setObjectName(QStringLiteral("style-total-line"));
            totalRow->addWidget(totalText, 1);
            ui::TovikAppButton::Options shopOptions;
            shopOptions.size = ui::TovikAppButtonSize::small;
            shopOptions.expand = false;
            shopOptions.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
            auto* shop = ui::TovikAppButton::elevated(QStringLiteral("Shop Set"), [this, products] { openSet(products); }, shopOptions);
            shop->setObjectName(QStringLiteral("style-shop-set"));
            totalRow->addWidget(shop);
            col->addWidget(total);
        }
        col->addSpacing(24);
    }
    void sync(const GptStyleState& s) override {
        if (_pill) {
            _pill->setText(s.isDownloading ? QStringLiteral("Saving...") : QStringLiteral("Download"));
            _pill->setIcon(s.isDownloading
                               ? QIcon()
                               : QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 16,
                                                      core::ThemeScope::of(this).scheme.onSurface, 2)));
            _pill->setEnabled(!s.isDownloading);
        }
        if (_box) _box->setFixedHeight(width() - 24 >= 700 ? 420 : 320);
        if (_fullPill) {
            _fullPill->adjustSize();
            _fullPill->move(_box->width() - _fullPill->width() - 10, 10);
            _fullPill->raise();
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _box && event->type() == QEvent::MouseButtonRelease) {
            GptStyleFullscreenViewer::open(this, _cubit, _look);
            return true;
        }
        if (watched == _box && event->type() == QEvent::Resize && _fullPill)
            _fullPill->move(_box->width() - _fullPill->width() - 10, 10);
        return GptStyleStepView::eventFilter(watched, event);
    }

  private:
    bool open(const QUrl& url) { return _seams.openUrl ? _seams.openUrl(url) : core::openExternalUrl(url); }
    void openSet(const QList<StyleProductEntity>& products) {
        for (const StyleProductEntity& p : products)
            if (const std::optional<QUrl> link = shopLinkOf(p); link && open(*link)) return;
    }
    QPushButton* productCard(const StyleProductEntity& p, QWidget* themed) {
        auto* card = new QPushButton;
        card->setObjectName(QStringLiteral("style-product"));
        card->setFixedSize(165, 240);
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("#style-product{background:%1;border:1px solid %2;border-radius:16px}")
                                .arg(cssColor(ui::cardColorOf(core::ThemeScope::of(themed))),
                                     cssColor(schemeOf(themed).outlineVariant)));
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(12, 12, 12, 12);
        col->setSpacing(4);
        if (!p.imageUrl.isEmpty()) {
            ui::TovikNetworkImage::Options o;
            o.src = p.imageUrl;
            o.radius = 12;
            auto* image = new ui::TovikNetworkImage(o);
            image->setFixedSize(141, 110);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            col->addWidget(image);
        } else {
            auto* bag = glyphLabel(kShoppingBag, 40, core::ThemeScope::of(this).scheme.onSurfaceVariant);
            bag->setFixedSize(141, 110);
            bag->setAlignment(Qt::AlignCenter);
            col->addWidget(bag);
        }
        const std::optional<QString> label = p.merchant ? p.merchant : p.category;
        if (label) {
            auto* m = new QLabel(label->toUpper());
            m->setObjectName(QStringLiteral("style-product-merchant"));
            QPalette pal = m->palette();
            pal.setColor(QPalette::WindowText, schemeOf(themed).primary);
            m->setPalette(pal);
            col->addWidget(m);
        }
        auto* title = new QLabel(p.title);
        title->setWordWrap(true);
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(title);
        col->addStretch(1);
        auto* price = new QLabel(cardPrice(p.price));
        price->setObjectName(QStringLiteral("style-product-price"));
        QFont f = price->font();
        f.setBold(true);
        price->setFont(f);
        col->addWidget(price);
        for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(card, &QPushButton::clicked, this, [this, p] {
            if (const std::optional<QUrl> link = shopLinkOf(p)) open(*link);
        });
        return card;
    }
    // After the current frame, and only while this view still stands.
    void reportFailed() {
        QPointer<ResultView> self(this);
        auto cubit = _cubit;
        QTimer::singleShot(0, this, [self, cubit] {
            if (self) cubit->markResultImageFailed();
        });
    }

    std::shared_ptr<GptStyleCubit> _cubit;
    GptStyleSeams _seams;
    QWidget* _box = nullptr;
    QPushButton* _pill = nullptr;
    QPushButton* _fullPill = nullptr;
    QString _look;
};

}  // namespace

int generatingFrameHeight(QSize window) {
    const double h = window.height() * (window.width() > 700 ? 0.58 : 0.52);
    return std::clamp(int(std::lround(h)), 400, 560);
}

std::optional<QUrl> shopLinkOf(const StyleProductEntity& p) {
    if (!p.redirectUrl || p.redirectUrl->trimmed().isEmpty()) return std::nullopt;
    const QUrl url(p.redirectUrl->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString cardPrice(double price) {
    const qint64 cents = qRound64(price * 100);
    if (cents % 100 == 0) return QStringLiteral("$%1").arg(cents / 100);
    return formatCents(cents);
}

QString totalLine(const QList<StyleProductEntity>& products) {
    const qint64 cents = totalCents(products);
    if (cents <= 0) return QStringLiteral("Free styling ongoing");
    return formatCents(cents) + QStringLiteral(" Total • Free styling ongoing");
}

// ---- Header ---------------------------------------------------------------------------------
namespace {
const char* const kBadges[] = {"STYLE PERSONA", "IDENTITY & PHOTO", "PREFERENCES", "FIT & SIZING", "RECOMMENDED LOOKS"};
}

GptStyleStepperHeader::GptStyleStepperHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("style-header"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* row = new QHBoxLayout;
    _badge = new QLabel;
    _badge->setObjectName(QStringLiteral("style-badge"));
    _counter = new QLabel;
    _counter->setObjectName(QStringLiteral("style-counter"));
    row->addWidget(_badge);
    row->addStretch(1);
    row->addWidget(_counter);
    col->addLayout(row);
    col->addSpacing(14);  // the progress segments are painted here
    _title = new QLabel;
    _title->setObjectName(QStringLiteral("style-title"));
    QFont f = _title->font();
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    _title->setFont(f);
    _title->setWordWrap(true);
    _subtitle = new QLabel;
    _subtitle->setObjectName(QStringLiteral("style-subtitle"));
    _subtitle->setWordWrap(true);
    col->addWidget(_title);
    col->addWidget(_subtitle);
    const auto& s = schemeOf(this);
    QColor chip = s.primary;
    chip.setAlphaF(0.12);
    QColor border = s.primary;
    border.setAlphaF(0.25);
    _badge->setStyleSheet(QStringLiteral("#style-badge{background:%1;border:1px solid %2;border-radius:12px;padding:3px 10px;"
                                         "color:%3;font-weight:600;letter-spacing:1px}")
                              .arg(cssColor(chip), cssColor(border), cssColor(s.primary)));
    QPalette p = _subtitle->palette();
    p.setColor(QPalette::WindowText, s.onSurfaceVariant);
    _subtitle->setPalette(p);
    setStep(0, false, false);
}

QStringList GptStyleStepperHeader::titles(bool kids) {
    return {QStringLiteral("Who are we styling today?"),
            kids ? QStringLiteral("Your name, your kid's name & photo") : QStringLiteral("What is your name & photo?"),
            kids ? QStringLiteral("Your kid's styling profile") : QStringLiteral("Preferences & style goals"),
            kids ? QStringLiteral("What sizes does your kid wear?") : QStringLiteral("Body measurements & shape"),
            QStringLiteral("Your curated look is ready")};
}

QStringList GptStyleStepperHeader::subtitles(bool kids) {
    return {QStringLiteral("Select your styling persona to calibrate fit algorithms, drape models, and seasonal aesthetics."),
            kids ? QStringLiteral("Enter your name and your kid's name, then upload their photo.")
                 : QStringLiteral("Upload your photo or pick from history to tailor your custom fit and visualize bespoke outfits."),
            kids ? QStringLiteral("Tell us what kind of outfits and styles excite your child.")
                 : QStringLiteral("Select your wardrobe aspirations and occasions you want our neural engine to dress you for."),
            kids ? QStringLiteral("Pick top, bottom, and shoe sizes so outfits match your kid.")
                 : QStringLiteral("Provide your height, weight, silhouette, and the sizes you wear."),
            QStringLiteral("Personalized aesthetic synthesis generated by AI Reduz EDO based on your frame and preferences.")};
}

void GptStyleStepperHeader::setStep(int currentStep, bool isSubmitting, bool isKids) {
    _submitting = isSubmitting;
    _kids = isKids;
    _index = isSubmitting ? 3 : std::clamp(currentStep, 0, 4);
    _badge->setText(badgeText());
    _counter->setText(counterText());
    _title->setText(titleText());
    _subtitle->setText(isSubmitting
                           ? QStringLiteral("Calibrating fabric drape, seasonal color harmonies, and personalized silhouettes...")
                           : subtitles(isKids)[_index]);
    update();
}

QString GptStyleStepperHeader::badgeText() const {
    return _submitting ? QStringLiteral("SIZING SPECS & AI SYNTHESIS") : QString::fromLatin1(kBadges[_index]);
}

QString GptStyleStepperHeader::counterText() const {
    return _index < 4 ? QStringLiteral("Step %1 / 4").arg(_index + 1) : QStringLiteral("Completed");
}

QString GptStyleStepperHeader::titleText() const {
    return _submitting ? QStringLiteral("Synthesizing your bespoke fit") : titles(_kids)[_index];
}

void GptStyleStepperHeader::paintEvent(QPaintEvent*) {
    // Four segments, 4 px high, 6 px apart, under the badge row.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = schemeOf(this);
    const int top = _badge->geometry().bottom() + 9;
    const double w = (width() - 18) / 4.0;
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i < filledSegments() ? s.primary : s.surfaceContainerHighest);
        p.drawRoundedRect(QRectF(i * (w + 6), top, w, 4), 2, 2);
    }
}


// ---- Full-screen viewer ---------------------------------------------------------------------
GptStyleFullscreenViewer::GptStyleFullscreenViewer(std::shared_ptr<GptStyleCubit> cubit, QString image, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("style-fullscreen"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    auto* badge = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#EAB308")) +
                             QStringLiteral(" AI Curated Look"));
    badge->setObjectName(QStringLiteral("style-curated-badge"));
    badge->setStyleSheet(QStringLiteral("#style-curated-badge{background:rgba(0,0,0,191);color:white;border-radius:12px;padding:4px 10px}"));
    top->addWidget(badge);
    top->addStretch(1);
    auto* download = new QPushButton;
    download->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 20, Qt::white, 2)));
    download->setObjectName(QStringLiteral("style-fullscreen-download"));
    download->setToolTip(QStringLiteral("Download Look"));
    auto* close = new QPushButton;
    close->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::close), 20, Qt::white, 2)));
    close->setObjectName(QStringLiteral("style-fullscreen-close"));
    close->setToolTip(QStringLiteral("Close"));
    for (QPushButton* b : {download, close}) {
        b->setFixedSize(40, 40);
        b->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,166);color:white;border-radius:20px;font-size:18px}"
                                        "QPushButton:disabled{color:rgba(255,255,255,110)}"));
        top->addWidget(b);
    }
    _download = download;
    stack->addLayout(top);
    ui::TovikZoomView::Options zo;
    zo.maxScale = 3.5;
    _zoom = new ui::TovikZoomView(zo);
    _zoom->setObjectName(QStringLiteral("style-fullscreen-zoom"));
    stack->addWidget(_zoom, 1);
    auto* hint = new QLabel(QStringLiteral("Pinch or double-tap to zoom"));
    hint->setObjectName(QStringLiteral("style-zoom-hint"));
    hint->setStyleSheet(QStringLiteral("#style-zoom-hint{background:rgba(0,0,0,153);color:rgba(255,255,255,178);"
                                       "border-radius:14px;padding:6px 14px}"));
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    connect(download, &QPushButton::clicked, this, [this] {
        if (!_cubit->state().isDownloading) (void)_cubit->downloadLookImage();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (!ui::popRoute(this)) deleteLater();
    });
    auto follow = [this](const GptStyleState& s) {
        _download->setEnabled(!s.isDownloading);
        static_cast<QPushButton*>(_download)->setText(s.isDownloading ? QStringLiteral("…") : QString());
        static_cast<QPushButton*>(_download)->setIcon(
            s.isDownloading ? QIcon()
                            : QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::downloadRounded), 20,
                                                   Qt::white, 2)));
    };
    follow(_cubit->state());
    _states = _cubit->stream().listen(follow);
    // The picture: a data URI's bytes, else a web address through the capped provider.
    if (image.startsWith(QStringLiteral("data:image"))) {
        const std::optional<QByteArray> bytes = decodeStyleImageDataUri(image);
        QImage decoded;
        if (bytes) decoded.loadFromData(*bytes);
        if (decoded.isNull()) _zoom->setError(QStringLiteral("Failed to load image"));
        else _zoom->setImage(decoded);
    } else {
        auto run = [](GptStyleFullscreenViewer* self, LifetimeGuard::Token alive, QUrl url) -> QCoro::Task<void> {
            QImage loaded;
            try {
                QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, 2400);
                loaded = co_await loading;
            } catch (...) {
            }
            if (!alive) co_return;
            if (loaded.isNull()) self->_zoom->setError(QStringLiteral("Failed to load image"));
            else self->_zoom->setImage(loaded);
        };
        run(this, _lifetime.token(), QUrl(image));
    }
}

GptStyleFullscreenViewer::~GptStyleFullscreenViewer() {
    _lifetime.end();
    _states.cancel();
}

GptStyleFullscreenViewer* GptStyleFullscreenViewer::open(QWidget* context, std::shared_ptr<GptStyleCubit> cubit,
                                                         const QString& image) {
    auto* viewer = new GptStyleFullscreenViewer(std::move(cubit), image);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, 0);  // the viewer paints its own 92% black
    o.sideInset = 0;
    o.verticalInset = 0;
    if (!ui::ModalRoute::push(context, viewer, o)) {
        delete viewer;
        return nullptr;
    }
    return viewer;
}

void GptStyleFullscreenViewer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 235));  // black at 92% over the whole window
}

void GptStyleFullscreenViewer::mousePressEvent(QMouseEvent*) {
    // A tap outside the picture and the controls closes the viewer.
    if (!ui::popRoute(this)) deleteLater();
}

// ---- Layout -----------------------------------------------------------------------------------
namespace {
const QString kGeneratingKey = QStringLiteral("generating");
}  // namespace

GptStyleLayout::GptStyleLayout(std::shared_ptr<GptStyleCubit> cubit, bool compact, GptStyleSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _compact(compact), _seams(std::move(seams)) {
    setObjectName(compact ? QStringLiteral("style-compact") : QStringLiteral("style-expanded"));
    const auto& scheme = schemeOf(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, compact ? scheme.surface : core::ThemeScope::of(this).pageBackground);
    setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Reduz EDO");
    bar.automaticallyImplyLeading = false;
    auto* back = new ui::TovikToolbarButton(ui::TovikIcon::material(ui::MaterialIcons::arrowBack), [this] { goBack(); },
                                            QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("style-back"));
    bar.leading = back;
    if (!compact) bar.horizontalInset = 32;
    outer->addWidget(new ui::TovikAppBar(bar, this));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("style-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(compact ? 16 : 32, compact ? 12 : 24, compact ? 16 : 32, compact ? 12 : 24);
    _inner = new QWidget;
    _inner->setObjectName(QStringLiteral("style-column"));
    auto* column = new QVBoxLayout(_inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 16 : 24);
    _header = new GptStyleStepperHeader;
    column->addWidget(_header);
    _slot = new QVBoxLayout;
    _slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_slot);
    column->addSpacing(compact ? 24 : 32);
    column->addStretch(1);
    centre->addStretch(0);
    centre->addWidget(_inner, 1);
    centre->addStretch(0);
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    connect(&_fade, &ui::CrossFade::ended, this, [](QWidget* left) { left->deleteLater(); });
    onState(_cubit->state());
    _states = _cubit->stream().listen([this](const GptStyleState& s) { onState(s); });
}

GptStyleLayout::~GptStyleLayout() {
    _lifetime.end();
    _states.cancel();
}

QString GptStyleLayout::keyOf(const GptStyleState& s) const {
    if (s.isSubmitting) return kGeneratingKey;
    const bool atResult = s.result || s.currentStep >= 4;
    // Steps 1 to 3 differ per audience, the result per reply.
    return QStringLiteral("%1_%2_%3").arg(atResult ? 4 : s.currentStep).arg(atResult ? QStringLiteral("true") : QStringLiteral("false"),
                                                                       s.currentStep >= 1 ? s.gender : QString());
}

void GptStyleLayout::onState(const GptStyleState& s) {
    if (_building) return;  // a step seeding its defaults; synced once it stands
    _header->setStep(s.currentStep, s.isSubmitting, s.isKids());
    const bool atResult = s.result || s.currentStep >= 4;
    _inner->setMaximumWidth(atResult ? 1100 : 760);
    const QString key = keyOf(s);
    if (key != _key || !_content) {
        // The generating view comes and goes at once; between steps and results the view left
        // fades out over the new one, from the opacity a change still running gave it.
        const bool fade = _content && !s.isSubmitting && _key != kGeneratingKey && _fade.animates();
        const double shown = _fade.incomingOpacity();
        _fade.finish();
        _key = key;
        QWidget* leaving = nullptr;
        if (_content && fade) {
            leaving = leave(_content);
        } else if (_content) {
            _content->hide();
            _content->deleteLater();
        }
        _building = true;
        if (s.isSubmitting) _content = new GeneratingView(s, this);
        else if (atResult) _content = new ResultView(_cubit, s, _seams, this);
        else if (s.currentStep == 0) _content = new GenderStep(_cubit, this);
        else if (s.currentStep == 1) _content = new NameAndPhotoStep(_cubit, s, this);
        else if (s.currentStep == 2) _content = new PreferencesStep(_cubit, s, this);
        else _content = new SizingStep(_cubit, s, this);
        _building = false;
        _slot->addWidget(_content);
        if (leaving) _fade.start(_content, leaving, shown);
    }
    // Seeding defaults (the body step) may have moved the state on.
    _header->setStep(_cubit->state().currentStep, _cubit->state().isSubmitting, _cubit->state().isKids());
    _content->sync(_cubit->state());
}

bool GptStyleLayout::isCrossFading() const {
    return _fade.isRunning();
}

QWidget* GptStyleLayout::leave(QWidget* view) {
    // Taken out of the column where it stands, it stays drawn there until the change ends.
    const QRect at = view->geometry();
    _slot->removeWidget(view);
    if (QWidget* f = QApplication::focusWidget(); f && view->isAncestorOf(f)) f->clearFocus();
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(at);
    view->raise();
    return view;
}

void GptStyleLayout::goBack() {
    const GptStyleState& s = _cubit->state();
    const bool atResult = s.result || s.currentStep >= 4;
    if (s.restartAfterFailedResultImage()) {
        _cubit->reset();
    } else if (s.currentStep < 1 || atResult) {
        if (_seams.canPop && _seams.canPop()) {
            if (_seams.pop) _seams.pop();
        } else if (atResult) {
            _cubit->reset();
        }
    } else {
        _cubit->previousStep();
    }
}

// ---- Page -------------------------------------------------------------------------------------
GptStylePage::GptStylePage(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("style-page"));
    setAccessibleName(QStringLiteral("Reduz EDO"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto cubitRef = _cubit;
    auto compact = [cubitRef, seams]() -> QWidget* { return new GptStyleLayout(cubitRef, true, seams); };
    auto wide = [cubitRef, seams]() -> QWidget* { return new GptStyleLayout(cubitRef, false, seams); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    // Both messages of one state are shown, the error first.
    _messages = _cubit->stream().listen([this](const GptStyleState& s) {
        const bool error = s.errorMessage && !s.errorMessage->isEmpty();
        const bool success = s.successMessage && !s.successMessage->isEmpty();
        if (error) ui::TovikSnackBar::showError(this, *s.errorMessage);
        if (success) ui::TovikSnackBar::showSuccess(this, *s.successMessage);
        if (error || success) _cubit->clearMessages();
    });
}

GptStylePage::~GptStylePage() {
    _messages.cancel();
    (void)_cubit->close();
}

GptStyleLayout* GptStylePage::currentLayout() const {
    return qobject_cast<GptStyleLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::gpt_style
