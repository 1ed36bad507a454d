/*
 * Builds the contact page and ties its form to ContactCubit. makeContactPage sets up an adaptive
 * layout whose builders make the bar and a scrolling column around a ContactForm. Typed texts stay
 * in the fields until Submit, while the account kind and the consents live in the cubit; its
 * stream comes back through render, which updates the boxes, the button and the result messages.
 * The form may be destroyed and made again under the same cubit, so the chosen countries pass
 * through a shared draft, and the coroutines here check that their form still exists after a wait.
 */
#include "features/contact/presentation/contact_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "core/validators/app_input_formatters.h"
#include "core/validators/app_validator.h"
#include "features/contact/presentation/contact_cubit.h"
#include "features/contact/public/contact_consent_texts.h"
#include "platform/async/stream.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/forms/tovik_radio_group.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/country/country_catalog.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <QCoroTimer>

namespace tovik::contact {
namespace {
namespace contact_page {

// The countries the person chose so far. The page makes its form anew when its width class
// changes (a resized window, the settings pane); the adaptive layout carries the typed texts over,
// the new form starts from these.
struct ContactDraft {
    // The region last chosen, used as the picker's current value in the next form; empty until one
    // is chosen.
    std::optional<ui::CountryInfo> picked;
    // Empty until the first form is destroyed, which leaves the starting country to the phone
    // field.
    std::optional<ui::CountryInfo> phoneCountry;
};

// Two fields side by side from 600 wide, stacked below.
class ContactFieldRow : public QWidget {
  public:
    // Adding the fields to the layout makes the row their parent, so it owns them. The equal
    // stretch of 1 gives both the same share of the width when they stand side by side.
    ContactFieldRow(QWidget* a, QWidget* b) {
        setObjectName(QStringLiteral("contact-field-row"));
        _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(16);
        _layout->addWidget(a, 1, Qt::AlignTop);
        _layout->addWidget(b, 1, Qt::AlignTop);
    }
    bool sideBySide() const { return _layout->direction() == QBoxLayout::LeftToRight; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        // The row's own width decides, not the window's: 600 puts the fields side by side, 599
        // stacks them.
        const auto want = width() >= 600 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (_layout->direction() != want) _layout->setDirection(want);
        QWidget::resizeEvent(e);
    }

  private:
    QBoxLayout* _layout;
};

// A consent: the box before its label, and the error text below while it should show.
class ConsentCheckbox : public QAbstractButton {
  public:
    ConsentCheckbox(const QString& name, const QString& label, const QString& error) {
        setObjectName(name);
        // The label is drawn by a child widget and the button's own text stays empty, so assistive
        // tools get the name from here.
        setAccessibleName(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        const auto& s = ui::schemeOf(nullptr);
        // The left margin of 32 keeps the texts clear of the box, which paintEvent draws from x 4
        // to 22.
        auto* c = ui::vbox(this, 4, QMargins(32, 6, 0, 6));
        _label = ui::styledText(label, 14, 400, s.onSurface);
        c->addWidget(_label);
        _error = ui::styledText(error, 12, 400, s.error);
        _error->setObjectName(QStringLiteral("contact-consent-error"));
        _error->hide();
        c->addWidget(_error);
    }
    // Shows the cubit's state in the box. The error needs both the flag and an unticked box, so
    // ticking hides it and unticking brings it back while the flag stays set. setChecked emits
    // toggled but not clicked, the signal the form listens to, so presenting a state does not
    // write back to the cubit.
    void present(bool value, bool errors) {
        if (isChecked() != value) setChecked(value);
        const bool err = errors && !value;
        // isVisibleTo asks whether the label itself is hidden; isVisible would be false for as
        // long as the page is not on screen.
        if (_error->isVisibleTo(this) != err) _error->setVisible(err);
        _errorStyle = err;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        const QRectF box(4, 8, 18, 18);
        const QColor edge = _errorStyle ? s.error : (isChecked() ? s.primary : s.onSurfaceVariant);
        p.setPen(QPen(edge, 2));
        p.setBrush(isChecked() ? s.primary : QColor(Qt::transparent));
        // Half of the 2 wide pen falls outside its rectangle, so the inset of 1 keeps the outline
        // within the 18 by 18 box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        if (isChecked()) {
            p.setPen(QPen(s.onPrimary, 2));
            // With the box at (4, 8), the tick runs from (8.5, 17) down to (12, 21) and up to (18,
            // 13).
            p.drawPolyline(QPolygonF{{box.left() + 4.5, box.center().y()},
                                     {box.left() + 8, box.bottom() - 5},
                                     {box.right() - 4, box.top() + 5}});
        }
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the 1 wide line on pixel centres and inside the widget,
            // where it is not clipped.
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

  private:
    ui::TovikText* _label;
    ui::TovikText* _error;
    // The error flag as present() last worked it out, kept so that paintEvent can pick the colour
    // of the edge.
    bool _errorStyle = false;
};

// Makes the thank-you dialog without showing or closing it; thankAndLeave sees to both and keeps
// only a guarded pointer to the result.
QWidget* successDialog() {
    const auto& s = ui::schemeOf(nullptr);
    auto* content = new QWidget;
    auto* c = ui::vbox(content, 12);
    // A radius of 32, half the fixed size of 64, turns the square panel into a circle.
    auto* circle = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = s.primary, .border = QColor(Qt::transparent), .radius = 32});
    circle->setFixedSize(64, 64);
    ui::hbox(circle)->addWidget(new ui::TovikGlyph(ui::MaterialIcons::check, 34, s.onPrimary), 0,
                                Qt::AlignCenter);
    c->addWidget(circle, 0, Qt::AlignHCenter);
    c->addWidget(ui::styledText(QStringLiteral("Thank You!"), 22, 600, s.onSurface, 1, Qt::AlignCenter));
    for (const QString& line : {QStringLiteral("Thanks for reaching out!"),
                                QStringLiteral("We'll be in touch with you very soon.")})
        c->addWidget(ui::styledText(line, 14, 300, s.onSurfaceVariant, 0, Qt::AlignCenter));
    ui::TovikAppDialog::Options o;
    o.content = content;
    o.maxWidth = 480;
    auto* dialog = new ui::TovikAppDialog(o);
    dialog->setObjectName(QStringLiteral("contact-thank-you"));
    return dialog;
}

// The order in the constructor matters: all the widgets are made first, then the current state is
// rendered, then the stream is followed.
class ContactForm : public QWidget {
  public:
    ContactForm(std::shared_ptr<ContactCubit> cubit, ContactPageHooks hooks, std::shared_ptr<ContactDraft> draft)
        : _cubit(std::move(cubit)), _hooks(std::move(hooks)), _draft(std::move(draft)) {
        setObjectName(QStringLiteral("contact-form"));
        auto* c = ui::vbox(this, 16);
        const auto field = [&](const char* name, const QString& hint, ui::KeyboardType kb,
                               ui::TovikInputField::Validator v,
                               QList<core::InputFormatter> formatters = {}) {
            ui::TovikInputField::Options o;
            o.hintText = hint;
            o.keyboardType = kb;
            o.validator = std::move(v);
            o.inputFormatters = std::move(formatters);
            o.autovalidateMode = ui::AutovalidateMode::onUserInteraction;
            auto* f = new ui::TovikInputField(o);
            f->setObjectName(QString::fromLatin1(name));
            return f;
        };
        // Returns a validator with its own copy of the message, since the field uses it long after
        // this constructor has ended.
        const auto required = [](QString message) {
            return [message](const QString& t) { return core::AppValidator::requiredText(t, message); };
        };
        const auto& letters = core::AppInputFormatters::lettersAndSpaces();
        _first = field("contact-first-name", QStringLiteral("First Name*"), ui::KeyboardType::name,
                       required(QStringLiteral("Please enter first name")), letters);
        _last = field("contact-last-name", QStringLiteral("Last Name*"), ui::KeyboardType::name,
                      required(QStringLiteral("Please enter last name")), letters);
        _job = field("contact-job-title", QStringLiteral("Job Title*"), ui::KeyboardType::name,
                     required(QStringLiteral("Please enter job title")), letters);
        _company =
            field("contact-company", QStringLiteral("Company/ Organization Name*"), ui::KeyboardType::name,
                  required(QStringLiteral("Please enter company/organization name")), letters);
        _email = field("contact-email", QStringLiteral("Work Email*"), ui::KeyboardType::emailAddress,
                       [](const QString& t) { return core::AppValidator::workEmail(t); });
        ui::TovikCountryPhoneField::Options phone;
        // Nothing to do on a change: validateAll and the destructor ask the phone field for its
        // country when they need it.
        phone.onCountryChanged = [](const ui::CountryInfo&) {};
        phone.country = _draft->phoneCountry;
        phone.pickCountry = _hooks.pickCountry;
        _phone = new ui::TovikCountryPhoneField(phone);
        _phone->setObjectName(QStringLiteral("contact-phone"));
        _phone->input()->setObjectName(QStringLiteral("contact-phone-number"));
        _budget = field(
            "contact-budget", QStringLiteral("Monthly Search Budget in US Dollar*"), ui::KeyboardType::number,
            [](const QString& t) { return core::AppValidator::positiveInt(t); },
            core::AppInputFormatters::digits());
        ui::TovikInputField::Options country;
        country.hintText = QStringLiteral("Select Country Region*");
        // Typing is shut off, so the text comes from a picked country's name through pickCountry,
        // or is carried over when the form is made anew.
        country.readOnly = true;
        country.validator = required(QStringLiteral("Select a country region"));
        country.autovalidateMode = ui::AutovalidateMode::onUserInteraction;
        country.suffix = new ui::TovikGlyph(0xe313, 22, ui::schemeOf(nullptr).onSurfaceVariant);
        country.onTap = [this] { pickCountry(); };
        _country = new ui::TovikInputField(country);
        _country->setObjectName(QStringLiteral("contact-country"));
        ui::TovikInputField::Options comment;
        comment.hintText = QStringLiteral("Questions or Comments*");
        comment.minLines = 3;
        comment.maxLines = 3;
        comment.validator = required(QStringLiteral("Please enter a valid question or comment"));
        comment.autovalidateMode = ui::AutovalidateMode::onUserInteraction;
        _comment = new ui::TovikInputField(comment);
        _comment->setObjectName(QStringLiteral("contact-comment"));

        c->addWidget(new ContactFieldRow(_first, _last));
        c->addWidget(new ContactFieldRow(_job, _company));
        c->addWidget(new ContactFieldRow(_email, _phone));
        c->addWidget(new ContactFieldRow(_budget, _country));
        c->addWidget(_comment);

        // The kind of account.
        auto* types = ui::TovikRadioGroup(
            *_cubit, [](const ContactState& s) { return int(s.userType); },
            {{QVariant(int(ContactUserType::advertiser)), QStringLiteral("Advertiser")},
             {QVariant(int(ContactUserType::publisher)), QStringLiteral("Publisher")}},
            [this](const QVariant& v) { _cubit->selectUserType(ContactUserType(v.toInt())); });
        types->setObjectName(QStringLiteral("contact-user-type"));
        c->addWidget(types);

        // The consents.
        const auto& s = ui::schemeOf(nullptr);
        const QString brand = core::EnvConfig::extension();
        c->addWidget(ui::styledText(contactPrivacyParagraph(), 14, 400, s.onSurface));
        _consent1 = new ConsentCheckbox(QStringLiteral("contact-consent-communications"),
                                        contactConsentCommunications(),
                                        QStringLiteral("Kindly agree to receive communications from ") +
                                            brand + QStringLiteral(" to proceed."));
        // clicked reports the person's own toggle; the cubit stores it, and render then presents
        // the stored value.
        connect(_consent1, &QAbstractButton::clicked, this,
                [this](bool on) { _cubit->setAgreedToCommunications(on); });
        c->addWidget(_consent1);
        c->addWidget(ui::styledText(
            QStringLiteral("In order to provide you the content requested, we need to store and "
                           "process your personal data. If you consent to us storing your personal "
                           "data for this purpose, please tick the checkbox below."),
            14, 400, s.onSurface));
        _consent2 =
            new ConsentCheckbox(QStringLiteral("contact-consent-data"), contactConsentDataProcessing(),
                                QStringLiteral("Kindly allow ") + brand +
                                    QStringLiteral(" to store and process your personal data to proceed"));
        connect(_consent2, &QAbstractButton::clicked, this,
                [this](bool on) { _cubit->setAgreedToDataProcessing(on); });
        c->addWidget(_consent2);
        c->addWidget(ui::styledText(
            QStringLiteral("You can unsubscribe from these communications at any time. For more "
                           "information on how to unsubscribe, our privacy practices, and how we are "
                           "committed to protecting and respecting your privacy, please review our "
                           "Privacy Policy."),
            14, 400, s.onSurface));
        // A fixed place for the button: render swaps the button inside it, so the slot must exist
        // before the first render.
        _submitSlot = new QWidget;
        ui::hbox(_submitSlot);
        c->addWidget(_submitSlot, 0, Qt::AlignHCenter);

        // The keyboard's action key moves on through the first seven fields.
        const QList<QWidget*> order{_first->editor(),   _last->editor(),   _job->editor(),
                                    _company->editor(), _email->editor(),  _phone->input()->editor(),
                                    _budget->editor(),  _country->editor()};
        // Eight editors give seven links, with i from 0 to 6: the first name leads to the last
        // name, and so on until the budget leads to the country, which is only a target. An editor
        // that is not a QLineEdit gets no link of its own.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i + 1];
            if (auto* line = qobject_cast<QLineEdit*>(order[i]))
                connect(line, &QLineEdit::returnPressed, this,
                        [next] { next->setFocus(Qt::TabFocusReason); });
        }

        // Only the picker's starting value is restored here; the visible country name is among the
        // texts the adaptive layout carries over.
        _picked = _draft->picked;

        // Has to come after the consents and the slot are made, as render uses them. It shows the
        // cubit's present state, which may already hold choices made in an earlier form.
        render(_cubit->state(), true);
        // The callback holds a guarded pointer, so a state that arrives after the form has gone is
        // dropped.
        QPointer<ContactForm> self(this);
        _subscription = _cubit->stream().listen([self](const ContactState& st) {
            if (self) self->render(st, false);
        });
    }
    // Saves the countries for the next form, which reads the draft in its constructor, so this has
    // to run before that form is made. The phone field can still be asked here, because child
    // widgets are deleted by QWidget's destructor, after this body.
    ~ContactForm() override {
        _draft->picked = _picked;
        _draft->phoneCountry = _phone->country();
        _subscription.cancel();
        _lifetime.end();
    }

  private:
    // Brings the widgets in line with a state. In the constructor's call, first is true: it forces
    // a button to be made although _submitting has not changed, and it holds back the result
    // messages.
    void render(const ContactState& st, bool first) {
        _consent1->present(st.agreedToCommunications, false);  // a choice, never an error
        _consent2->present(st.agreedToDataProcessing, st.showConsentErrors);
        const bool submitting = st.status == ContactSubmitStatus::submitting;
        // The button is made anew only when the submitting flag flips, not for each tick or radio
        // choice. While submitting, its action is empty, and ContactCubit::submit also turns down
        // a second request.
        if (first || submitting != _submitting) {
            _submitting = submitting;
            ui::TovikAppButton::Options o;
            o.size = ui::TovikAppButtonSize::large;
            o.width = 140;
            o.expand = false;
            if (submitting) o.prefix = ui::TovikIcon::material(0xe627);  // a small turning mark
            auto* b = ui::TovikAppButton::elevated(
                QStringLiteral("Submit"), submitting ? ui::TovikAppButton::Action() : [this] { submit(); },
                o);
            b->setObjectName(QStringLiteral("contact-submit"));
            ui::replaceContent(_submitSlot, b);
        }
        // A tick or a radio choice emits a state that carries the old status along; comparing it
        // with the status this form last handled keeps the message from being repeated. A second
        // failed attempt is shown again, because submitting comes in between.
        if (!first && st.status != _status) {
            _status = st.status;
            if (st.status == ContactSubmitStatus::failure)
                ui::TovikSnackBar::showError(this, st.errorMessage);
            if (st.status == ContactSubmitStatus::success) thankAndLeave();
        }
    }

    void pickCountry() {
        // The lambda is a coroutine called on the spot, and its closure is destroyed at the end of
        // this statement. It therefore captures nothing: the form comes in as a parameter, which
        // is kept in the coroutine frame and lives through the wait.
        [](QPointer<ContactForm> self) -> QCoro::Task<void> {
            // This copy of the callable stays in the frame, so whatever a hook has captured
            // outlives a form destroyed during the wait. Without a hook, the kit's own picker is
            // asked.
            auto ask = self->_hooks.pickCountry
                           ? self->_hooks.pickCountry
                           : [](QWidget* at, std::optional<ui::CountryInfo> current) {
                                 return ui::TovikCountryPicker::show(at, std::move(current));
                             };
            QCoro::Task<std::optional<ui::CountryInfo>> asking = ask(self.data(), self->_picked);
            const std::optional<ui::CountryInfo> chosen = co_await asking;
            // Either the form went away while the question was open, or nothing was chosen; in the
            // second case the former country stands.
            if (!self || !chosen) co_return;
            self->_picked = chosen;
            // submit sends this visible name as the country; _picked only tells the picker what is
            // current.
            self->_country->setText(chosen->name());
            // Run to refresh the fields' errors; which field is the first invalid one does not
            // matter here.
            self->validateAll();
        }(QPointer<ContactForm>(this));
    }

    // Listed in the order they stand on the page, which validateAll relies on to find the topmost
    // invalid one.
    QList<ui::TovikInputField*> fields() const {
        return {_first, _last, _job, _company, _email, _phone->input(), _budget, _country, _comment};
    }

    // Validates every field; the first invalid one, or null.
    ui::TovikInputField* validateAll() {
        ui::TovikInputField* firstBad = nullptr;
        // validate() comes first in the condition, so it runs for every field. With firstBad
        // tested first, the fields after the first invalid one would not be validated at all.
        for (auto* f : fields())
            if (!f->validate() && !firstBad) firstBad = f;
        // The phone also counts as invalid when it does not fit its country's mobile pattern.
        if (!firstBad || firstBad == _budget || firstBad == _country || firstBad == _comment) {
            // The phone stands sixth, so it takes over only when no field before it is invalid. If
            // the email and the phone are bad, the email stays the answer; if the phone and the
            // budget are bad, the phone replaces the budget. When the phone input's own validator
            // was the first to fail, it is the answer already and this check is skipped.
            if (!ui::CountryCatalog::isValidLocalMobile(_phone->input()->text().trimmed(),
                                                        _phone->country().iso2()))
                firstBad = _phone->input();
        }
        return firstBad;
    }

    // Validates first, and only then reads the fields into a lead, trimming each text so that
    // surrounding blanks are not sent.
    void submit() {
        if (QWidget* f = focusWidget()) f->clearFocus();
        if (auto* bad = validateAll()) {
            if (QWidget* e = bad->editor()) e->setFocus(Qt::OtherFocusReason);
            // Passing no lead sends nothing but makes the cubit turn on the consent errors, so
            // that a missing consent shows together with the field errors and not one attempt
            // later.
            _cubit->submit(std::nullopt);
            return;
        }
        ContactLead lead;
        lead.firstName = _first->text().trimmed();
        lead.lastName = _last->text().trimmed();
        lead.jobTitle = _job->text().trimmed();
        lead.company = _company->text().trimmed();
        lead.email = _email->text().trimmed();
        lead.phone = _phone->input()->text().trimmed();
        // toLongLong gives 0 for a text it cannot read, so the field's positiveInt check has to
        // come before this.
        lead.monthlySearchBudget = _budget->text().trimmed().toLongLong();
        lead.country = _country->text().trimmed();
        lead.comment = _comment->text().trimmed();
        // The cubit is the keeper of these three values; the radio group and the boxes only
        // present them.
        lead.userType = _cubit->state().userType;
        lead.agreedToCommunications = _cubit->state().agreedToCommunications;
        lead.agreedToDataProcessing = _cubit->state().agreedToDataProcessing;
        // A QCoro task starts at once and runs on although the returned task is dropped here; the
        // outcome comes back to render through the stream.
        _cubit->submit(lead);
    }

    // Shows the dialog, waits, closes it and leaves the page. As in pickCountry, the coroutine
    // lambda captures nothing and takes the form as a guarded parameter.
    void thankAndLeave() {
        [](QPointer<ContactForm> self) -> QCoro::Task<void> {
            // Shared between this coroutine and the builder handed to show, which fills it in. The
            // inner QPointer turns null if the dialog is destroyed before the wait is over.
            auto dialog = std::make_shared<QPointer<QWidget>>();
            ui::TovikAppDialog::show(
                self, [dialog] { return (*dialog = successDialog()).data(); }, false);
            auto wait = self->_hooks.thankYouWait ? self->_hooks.thankYouWait : []() -> QCoro::Task<void> {
                co_await QCoro::sleepFor(std::chrono::seconds(2));
            };
            QCoro::Task<void> waiting = wait();
            co_await waiting;
            // If the form went away during the wait, nothing may be popped: the pop would then
            // take away some other page.
            if (!self) co_return;
            if (*dialog)
                if (auto* route = ui::ModalRoute::of(*dialog)) route->close();
            // Tested again, because closing the route can run code that destroys the form.
            if (!self) co_return;
            // With no page to go back to, the form stays where it is.
            if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
        }(QPointer<ContactForm>(this));
    }

    std::shared_ptr<ContactCubit> _cubit;
    ContactPageHooks _hooks;
    // Shared with the builders in makeContactPage, so it outlives this form and reaches the next
    // one.
    std::shared_ptr<ContactDraft> _draft;
    // Plain pointers set in the constructor; the widget tree owns the fields.
    ui::TovikInputField *_first, *_last, *_job, *_company, *_email, *_budget, *_country, *_comment;
    ui::TovikCountryPhoneField* _phone;
    ConsentCheckbox *_consent1, *_consent2;
    QWidget* _submitSlot;
    std::optional<ui::CountryInfo> _picked;
    bool _submitting = false;
    ContactSubmitStatus _status = ContactSubmitStatus::idle;
    StreamSubscription _subscription;
    LifetimeGuard _lifetime;
};

// Puts the headings and the form in a column of at most 880 inside a scroll area. A margin of 32
// on both sides leaves the form at most 816, a margin of 20 at most 840, so its rows can still
// reach the 600 they need to stand side by side.
QWidget* body(std::shared_ptr<ContactCubit> cubit, int margin, const ContactPageHooks& hooks,
              std::shared_ptr<ContactDraft> draft) {
    const auto& s = ui::schemeOf(nullptr);
    auto* column = new QWidget;
    column->setMaximumWidth(880);
    auto* c = ui::vbox(column, 8, QMargins(margin, 16, margin, 32));
    c->addWidget(ui::styledText(QStringLiteral("Sign Up As an Advertiser/ Publisher"), 22, 600, s.onSurface));
    c->addWidget(ui::styledText(QStringLiteral("We look forward to getting to know you and your team."), 14,
                                300, s.onSurfaceVariant));
    c->addSpacing(16);
    c->addWidget(new ContactForm(std::move(cubit), hooks, std::move(draft)));
    c->addStretch();
    auto* centre = new QWidget;
    auto* row = ui::hbox(centre);
    // The stretches of 1, 100 and 1 give the column nearly the whole width until it reaches its
    // limit; after that the rest is split evenly. At 1020 wide, 140 is left over, about 70 on each
    // side.
    row->addStretch(1);
    row->addWidget(column, 100, Qt::AlignTop);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport, so the field rows are resized with the
    // window and can change their direction.
    scroll->setWidgetResizable(true);
    scroll->setWidget(centre);
    return scroll;
}

QWidget* view(std::shared_ptr<ContactCubit> cubit, bool compact, bool embedded,
              const ContactPageHooks& hooks, std::shared_ptr<ContactDraft> draft) {
    auto* page = new QWidget;
    page->setObjectName(compact ? QStringLiteral("contact-compact") : QStringLiteral("contact-expanded"));
    auto* c = ui::vbox(page);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Contact Us");
    bar.description = QStringLiteral("Sign up as an advertiser or publisher.");
    // Only a wide, embedded page goes without the back button. The compact one has it whatever
    // embedded says, which is why its builder can simply pass false.
    const bool back = compact || !embedded;
    if (!compact) bar.horizontalInset = 32;
    if (back) bar.leading = new ui::TovikBackButton();
    bar.automaticallyImplyLeading = back;
    auto* appBar = new ui::TovikAppBar(bar);
    appBar->setObjectName(QStringLiteral("contact-bar"));
    c->addWidget(appBar);
    c->addWidget(body(std::move(cubit), compact ? 20 : 32, hooks, std::move(draft)), 1);
    return page;
}

}  // namespace contact_page
}  // namespace

// The builders can run again after this function has returned, so they hold the cubit, the hooks
// and the draft by value. Sharing one cubit keeps the account kind and the consents from one form
// to the next.
QWidget* makeContactPage(std::shared_ptr<ContactCubit> cubit, bool embedded, ContactPageHooks hooks) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("contact-page"));
    auto* l = ui::vbox(page);
    // One form at a time: the layout rebuilds its child when the width class changes, and when the
    // theme does (the form keeps the colours it was made in); the chosen countries go over in the draft.
    auto draft = std::make_shared<contact_page::ContactDraft>();
    // The first builder makes the compact page; the other two make the same wide one.
    auto* adaptive = new ui::AppAdaptiveLayout(
        [cubit, hooks, draft] { return contact_page::view(cubit, true, false, hooks, draft); },
        [cubit, embedded, hooks, draft] { return contact_page::view(cubit, false, embedded, hooks, draft); },
        [cubit, embedded, hooks, draft] { return contact_page::view(cubit, false, embedded, hooks, draft); });
    adaptive->rebuildOnThemeChange();
    l->addWidget(adaptive);
    return page;
}

}  // namespace tovik::contact
