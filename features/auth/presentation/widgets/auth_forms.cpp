/*
 * Builds the account forms: sign-in and sign-up share one class, and password reset has its own.
 * Input passes the AuthField validators, goes to the AuthBloc as an event, and comes back as an
 * AuthState that render() turns into loading, enabled and visible widgets. What a state alone does
 * not tell is kept in two flags, _browserSignIn and _confirmation. Both forms create their
 * widgets, render the bloc's present state and then subscribe; their destructors cancel the
 * subscription. The smaller pieces, such as the strength meter and the pill button, paint
 * themselves and know nothing of the bloc.
 */
#include "features/auth/presentation/widgets/auth_forms.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "core/validators/app_validator.h"
#include "features/auth/public/browser_wait.h"
#include "features/utils/str_ext.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace tovik::auth {
namespace {

const QColor kErrorRed(0xDC, 0x35, 0x45);

QFont styleFont(int weight, double size) {
    return ui::AppTypography::textStyle(weight, size, 1.2, 0).font();
}

// The label has no parent yet; the layout that takes it in gives it one, and with it an owner.
QLabel* label(const QString& t, int weight, double size, bool wrap = true) {
    auto* l = new QLabel(t);
    l->setFont(styleFont(weight, size));
    l->setWordWrap(wrap);
    return l;
}

void go(const QString& location) {
    if (auto* r = core::AppRouter::router()) r->go(location);
}

void push(const QString& location) {
    if (auto* r = core::AppRouter::router()) r->push(location);
}

class SocialSegment : public QAbstractButton {
  public:
    SocialSegment(const QString& label, QColor mark) : _mark(mark) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setObjectName(label.toLower());
        setAccessibleName(label);
    }
    QSize sizeHint() const override { return QSize(120, 44); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setOpacity(isEnabled() ? 1.0 : 0.5);
        const auto& s = ui::schemeOf(this);
        p.setFont(styleFont(500, 14));
        // The 26 is the 18 px mark plus the 8 px gap, so mark and name are centred as one group.
        // In a segment 120 wide with a name 50 wide, the group is 76 wide, the mark starts at 22
        // and the name at 48.
        const int w = p.fontMetrics().horizontalAdvance(text()) + 26;
        const QRectF logo((width() - w) / 2.0, (height() - 18) / 2.0, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(_mark);
        p.drawRoundedRect(logo, 4, 4);
        p.setPen(Qt::white);
        p.setFont(styleFont(700, 11));
        p.drawText(logo, Qt::AlignCenter, text().left(1));
        p.setPen(s.onSurface);
        p.setFont(styleFont(500, 14));
        p.drawText(QRectF(logo.right() + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

  private:
    QColor _mark;
};

}  // namespace

// Rates the trimmed text by its length in UTF-16 units and by how many of four classes it
// contains: lower case, upper case, digit, special. "abcdefgh" has one class and stays at 1 bar,
// "Abc123" reaches 2 with six characters and three classes, and "Abc123!x" reaches 3. Blank text
// lights no bar but is still labelled weak.
PasswordStrength passwordStrengthFor(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty()) return {0, QStringLiteral("Weak")};
    bool lower = false, upper = false, digit = false, special = false;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            lower = true;
        else if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= '0' && u <= '9')
            digit = true;
        else if (!c.isSpace())
            special = true;
    }
    const int classes = int(lower) + int(upper) + int(digit) + int(special);
    if (t.size() >= 8 && classes == 4) return {3, QStringLiteral("Strong")};
    if ((t.size() >= 8 && classes >= 2) || (t.size() >= 6 && classes >= 3))
        return {2, QStringLiteral("Medium")};
    return {1, QStringLiteral("Weak")};
}

QString maskedEmail(const QString& email) {
    return email.indexOf(u'@') > 2 ? app::obscureEmail(email) : email;
}

AuthField::AuthField(const QString& hint, char32_t icon, bool password, Validator validator, QWidget* parent)
    : QWidget(parent), _validator(std::move(validator)) {
    auto* column = ui::vbox(this, 4);
    _edit = new QLineEdit;
    _edit->setPlaceholderText(hint);
    _edit->setMinimumHeight(44);
    _edit->setFont(styleFont(400, 15));
    _edit->setObjectName(password ? QStringLiteral("password") : QStringLiteral("email"));
    _edit->setInputMethodHints(password ? Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                        : Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    if (password) {
        _edit->setEchoMode(QLineEdit::Password);
        QAction* eye = _edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        eye->setText(QStringLiteral("Show password"));
        eye->setObjectName(QStringLiteral("toggle-visibility"));
        // The action reads the echo mode at the time of the click instead of keeping a flag, so
        // its text and the field cannot drift apart. The text names what the next click will do.
        connect(eye, &QAction::triggered, _edit, [this, eye] {
            const bool hidden = _edit->echoMode() == QLineEdit::Password;
            _edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
            eye->setText(hidden ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
        });
    }
    (void)icon;
    // Gives the field its normal border at once. The error label does not exist yet at this point,
    // which is why showError tests the pointer before using it.
    showError(std::nullopt);
    column->addWidget(_edit);
    _errorLabel = label({}, 400, 12);
    _errorLabel->setObjectName(QStringLiteral("field-error"));
    _errorLabel->setStyleSheet(QStringLiteral("color:#DC3545;"));
    _errorLabel->hide();
    column->addWidget(_errorLabel);
    // textEdited fires for the user's typing but not for setText, so filling the field from code
    // neither marks it as touched nor shows an error.
    connect(_edit, &QLineEdit::textEdited, this, [this] {
        _touched = true;
        validate();
    });
    // Leaving a field that was never typed in shows no error, so tabbing through an empty form
    // stays quiet. A form's submit calls validate() directly and does not depend on _touched.
    connect(_edit, &QLineEdit::editingFinished, this, [this] {
        if (_touched) validate();
    });
    connect(_edit, &QLineEdit::returnPressed, this, &AuthField::submitted);
}

QString AuthField::text() const {
    return _edit->text();
}

// An empty optional from the validator means valid, and a field without a validator is valid as
// well. The call also updates the border and message, so it is more than a query.
bool AuthField::validate() {
    showError(_validator ? _validator(_edit->text()) : std::nullopt);
    return !_error;
}

// Rebuilds the whole style sheet because the border colour is part of it. The border stays 1 px
// wide in both cases, so the field does not shift when an error appears; the 22 px radius is half
// the 44 px minimum height and gives the rounded ends.
void AuthField::showError(std::optional<QString> error) {
    _error = std::move(error);
    const QString border = _error ? QStringLiteral("#DC3545") : QStringLiteral("rgba(128,128,128,0.35)");
    _edit->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:22px;padding:0 16px;"
                                        "background:rgba(128,128,128,0.08);}")
                             .arg(border));
    if (_errorLabel) {
        _errorLabel->setText(_error.value_or(QString()));
        _errorLabel->setVisible(_error.has_value());
    }
}

AuthPasswordStrength::AuthPasswordStrength(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("strength"));
    _strength = passwordStrengthFor({});
}

void AuthPasswordStrength::setPassword(const QString& value) {
    _strength = passwordStrengthFor(value);
    update();
}

void AuthPasswordStrength::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    static const QColor lit[] = {QColor(0xEB3E17), QColor(0xE9970A), core::tokens::color::statusGreen};
    const double labelWidth = 64;
    // The 16 px are two gaps of 4 between the bars and 8 before the label. At a width of 320 a bar
    // is 80 wide, the bars start at 0, 84 and 168 and end at 248, and the label starts at 256.
    const double barWidth = (width() - labelWidth - 16) / 3.0;
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        // A lit bar takes the colour of its own position, not of the overall rating: a medium
        // password shows the first two colours side by side, and the third bar stays in the
        // neutral surface colour.
        p.setBrush(i < _strength.bars ? lit[i] : ui::schemeOf(this).surfaceContainerHighest);
        p.drawRoundedRect(QRectF(i * (barWidth + 4), height() / 2.0 - 2, barWidth, 4), 2, 2);
    }
    p.setPen(ui::schemeOf(this).onSurfaceVariant);
    p.setFont(styleFont(500, 12));
    p.drawText(QRectF(width() - labelWidth, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
               _strength.label);
}

AuthPillButton::AuthPillButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setObjectName(QStringLiteral("submit"));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Changes the look but leaves the button enabled, so clicks still arrive while it is loading. The
// click handlers of the forms therefore test isSubmitting() or isLoading() before they submit.
void AuthPillButton::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    setCursor(loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A timer id of 0 means that no timer is running. The timer lives only as long as the loading
    // state, so an idle button is not repainted.
    if (loading && !_timer) _timer = startTimer(16);
    if (!loading && _timer) {
        killTimer(_timer);
        _timer = 0;
    }
    update();
}

void AuthPillButton::timerEvent(QTimerEvent*) {
    // Moves on by 12 degrees per tick and wraps at 360, so 30 ticks of about 16 ms make one turn
    // in roughly half a second.
    _angle = (_angle + 12) % 360;
    update();
}

void AuthPillButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = ui::schemeOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(s.primary);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    if (_loading) {
        QPen pen(s.onPrimary, 2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negative start
        // makes the spinner turn clockwise, and 270 * 16 draws three quarters of a circle.
        // Returning afterwards leaves out the label and arrow.
        p.drawArc(QRectF(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18), -_angle * 16, 270 * 16);
        return;
    }
    p.setPen(s.onPrimary);
    p.setFont(styleFont(600, 15));
    const int w = p.fontMetrics().horizontalAdvance(text());
    // Centring the text in a box 22 px narrower moves it 11 px to the left to make room for the
    // arrow. In a button 300 wide with text 60 wide, the text runs from 109 to 169 and the arrow's
    // box starts at 176.
    p.drawText(QRectF(0, 0, width() - 22, height()), Qt::AlignCenter, text());
    ui::TovikIcon::material(0xe5c8).paint(p, QRectF(width() / 2.0 + w / 2.0 - 4, 0, 24, height()), 18,
                                          s.onPrimary);
}

AuthDualSocialButton::AuthDualSocialButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("social"));
    auto* row = ui::hbox(this, 0, QMargins(1, 1, 1, 1));
    // QColor ignores the alpha bits of a plain RGB number, so these six-digit values give opaque
    // colours.
    _google = new SocialSegment(QStringLiteral("Google"), QColor(0x4285F4));
    _microsoft = new SocialSegment(QStringLiteral("Microsoft"), QColor(0x00A4EF));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color:rgba(128,128,128,0.35);"));
    row->addWidget(_google, 1);
    row->addWidget(divider);
    row->addWidget(_microsoft, 1);
    setFixedHeight(44);
    // The selector uses the object name set above, so the border applies to this widget and is not
    // inherited by its children. The 1 px layout margins keep the segments off that border.
    setStyleSheet(QStringLiteral("#social{border:1px solid rgba(128,128,128,0.35);border-radius:22px;}"));
    // A QWidget subclass does not draw a style sheet's border or background by itself; without
    // this attribute the outline would be missing.
    setAttribute(Qt::WA_StyledBackground);
}

QAbstractButton* authTextLink(const QString& label, std::function<void()> action, int weight,
                              std::optional<QColor> color) {
    auto* b = new QPushButton(label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(styleFont(weight, 14));
    b->setMinimumSize(48, 40);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:4px 8px;%1}")
                         .arg(color ? QStringLiteral("color:%1;").arg(color->name()) : QString()));
    // The button is its own context object, so the connection ends with it. What the action
    // captures must stay valid as long as the button does; an empty action makes the click do
    // nothing.
    QObject::connect(b, &QPushButton::clicked, b, [action] {
        if (action) action();
    });
    return b;
}

QAbstractButton* authIconLink(char32_t glyph, const QString& label, std::function<void()> action,
                              int weight) {
    auto* b = authTextLink(label, std::move(action), weight);
    // The button has no parent at this point, so the icon's colour comes from the application
    // theme and not from a surrounding widget. It is painted into the pixmap when the link is
    // built.
    const QColor ink = core::ThemeScope::applicationTheme()->scheme.onSurface;
    b->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(glyph), 20, ink, qApp->devicePixelRatio())));
    b->setIconSize(QSize(20, 20));
    if (!label.isEmpty()) b->setAccessibleName(label);
    return b;
}

void returnToSignIn() {
    if (auto* r = core::AppRouter::router()) r->popOr(QStringLiteral("/login"));
}

AuthCredentialsForm::AuthCredentialsForm(std::shared_ptr<AuthBloc> bloc, bool signUp, QWidget* footer,
                                         QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _signUp(signUp) {
    setObjectName(signUp ? QStringLiteral("AuthSignUpForm") : QStringLiteral("AuthSignInForm"));
    auto* column = ui::vbox(this, 14);
    auto* title = label(signUp ? QStringLiteral("Create account") : QStringLiteral("Welcome back"), 700, 28);
    title->setObjectName(QStringLiteral("form-title"));
    column->addWidget(title);
    auto* lead =
        label(signUp ? QStringLiteral("Create your account and start earning cashback today.")
                     : QStringLiteral("Sign in to continue your journey and unlock more possibilities."),
              400, 14);
    lead->setEnabled(false);
    column->addWidget(lead);
    _social = new AuthDualSocialButton;
    connect(_social->google(), &QAbstractButton::clicked, this, [this] {
        // Set before the event is added, because render() reads the flag when the submitting state
        // arrives and shows the cancel link only for a browser sign-in.
        _browserSignIn = true;
        _bloc->add(AuthGoogleSubmitted{});
    });
    connect(_social->microsoft(), &QAbstractButton::clicked, this, [this] {
        _browserSignIn = true;
        _bloc->add(AuthMicrosoftSubmitted{});
    });
    column->addWidget(_social);
    // While the browser shows the provider's page, the wait can be given up.
    _cancelBrowser = authTextLink(
        QStringLiteral("Waiting for the browser… Cancel"), [] { cancelBrowserWaits(); }, 500);
    _cancelBrowser->setObjectName(QStringLiteral("cancel-browser"));
    _cancelBrowser->hide();
    column->addWidget(_cancelBrowser, 0, Qt::AlignHCenter);
    auto* orRow = new QHBoxLayout;
    const auto line = [] {
        auto* f = new QFrame;
        f->setFrameShape(QFrame::HLine);
        f->setStyleSheet(QStringLiteral("color:rgba(128,128,128,0.35);"));
        return f;
    };
    orRow->addWidget(line(), 1);
    auto* orText = label(QStringLiteral("or"), 400, 13, false);
    orText->setEnabled(false);
    orRow->addWidget(orText);
    orRow->addWidget(line(), 1);
    column->addLayout(orRow);
    _email = new AuthField(QStringLiteral("Enter your email address"), 0xe0be, false,
                           [](const QString& t) { return core::AppValidator::email(t); });
    column->addWidget(_email);
    // Sign-up and sign-in apply different validators to the password. Both ternary branches are
    // wrapped in Validator because two lambdas have no common type of their own.
    _password = new AuthField(
        QStringLiteral("Password"), 0xe897, true,
        signUp ? AuthField::Validator([](const QString& t) { return core::AppValidator::password(t); })
               : AuthField::Validator([](const QString& t) { return core::AppValidator::loginPassword(t); }));
    // Return in the email field moves on to the password, and Return there submits, unless a
    // submission is already running.
    connect(_email, &AuthField::submitted, _password->edit(), [this] { _password->edit()->setFocus(); });
    connect(_password, &AuthField::submitted, this, [this] {
        if (!_bloc->isSubmitting()) submit();
    });
    column->addWidget(_password);
    if (signUp) {
        _strength = new AuthPasswordStrength;
        // textChanged also fires when code sets the text, so the meter follows the field however
        // its content changes.
        connect(_password->edit(), &QLineEdit::textChanged, _strength, &AuthPasswordStrength::setPassword);
        column->addWidget(_strength);
    } else {
        _forgot =
            authTextLink(QStringLiteral("Forgot password?"), [] { push(QStringLiteral("/reset-password")); });
        _forgot->setObjectName(QStringLiteral("forgot"));
        column->addWidget(_forgot, 0, Qt::AlignRight);
    }
    _submit = new AuthPillButton(signUp ? QStringLiteral("Sign Up") : QStringLiteral("Sign In"));
    connect(_submit, &QAbstractButton::clicked, this, [this] {
        if (!_bloc->isSubmitting()) submit();
    });
    column->addWidget(_submit);
    if (footer) {
        column->addSpacing(12);
        column->addWidget(footer);
    }
    // This has to come after the widgets are created, since render() uses the submit button and
    // the social segments without a null check. It also covers a bloc that is already submitting
    // when the form is built.
    render(_bloc->state());
    _sub = _bloc->stream().listen([this](const AuthState& s) { render(s); });
}

AuthCredentialsForm::~AuthCredentialsForm() {
    // The listener captures a bare this, so it must be cancelled before the form's members are
    // destroyed.
    _sub.cancel();
}

void AuthCredentialsForm::submit() {
    // Both fields are validated before either result is tested. Joining the calls with && would
    // skip the password whenever the email is wrong, and its error would not be shown.
    const bool emailOk = _email->validate();
    const bool passwordOk = _password->validate();
    if (!emailOk || !passwordOk) return;
    // Clears what an earlier provider attempt left behind; otherwise the browser cancel link would
    // appear during a plain email submission.
    _browserSignIn = false;
    // Spaces around both values are removed, for sign-up and sign-in alike, so a password typed
    // with a trailing space gives the same value on both pages.
    const QString email = _email->text().trimmed(), password = _password->text().trimmed();
    if (_signUp)
        _bloc->add(AuthSignUpSubmitted{email, password});
    else
        _bloc->add(AuthSignInSubmitted{email, password});
}

void AuthCredentialsForm::render(const AuthState& state) {
    const bool submitting = std::holds_alternative<AuthSubmitting>(state);
    _submit->setLoading(submitting);
    _social->google()->setEnabled(!submitting);
    _social->microsoft()->setEnabled(!submitting);
    // The link exists only on the sign-in form, hence the null test.
    if (_forgot) _forgot->setEnabled(!submitting);
    _cancelBrowser->setVisible(submitting && _browserSignIn);
}

AuthResetForm::AuthResetForm(std::shared_ptr<AuthBloc> bloc, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)) {
    setObjectName(QStringLiteral("AuthResetForm"));
    auto* column = ui::vbox(this, 14);
    _icon = label(QString(), 400, 28, false);
    _icon->setPixmap(
        ui::iconPixmap(ui::TovikIcon::material(0xe0be), 28, QColor(1, 131, 255), qApp->devicePixelRatio()));
    _icon->setAlignment(Qt::AlignCenter);
    _icon->setFixedSize(56, 56);
    _icon->setStyleSheet(QStringLiteral("border-radius:28px;background:rgba(1,131,255,0.12);"));
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    _title = label(QStringLiteral("Reset password"), 700, 28);
    _title->setObjectName(QStringLiteral("form-title"));
    column->addWidget(_title);
    _description = label(
        QStringLiteral("Enter your email address and we will send you instructions to reset your password."),
        400, 14);
    _description->setObjectName(QStringLiteral("description"));
    column->addWidget(_description);
    _email = new AuthField(QStringLiteral("Enter your email address"), 0xe0be, false,
                           [](const QString& t) { return core::AppValidator::email(t); });
    connect(_email, &AuthField::submitted, this, [this] { submit(false); });
    column->addWidget(_email);
    _button = new AuthPillButton(QStringLiteral("Continue"));
    connect(_button, &QAbstractButton::clicked, this, [this] {
        // The first press passes false and validates the address. Once the confirmation is
        // showing, "Send Again" passes true, because the hidden field could not display an error.
        if (!_button->isLoading()) submit(_confirmation);
    });
    column->addWidget(_button);
    _error = label({}, 400, 13);
    _error->setObjectName(QStringLiteral("reset-error"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setStyleSheet(QStringLiteral("color:#DC3545;"));
    column->addWidget(_error);
    auto* back =
        authIconLink(0xe5c4, QStringLiteral("Back to Sign In"), [] { go(QStringLiteral("/login")); });
    back->setObjectName(QStringLiteral("back-to-sign-in"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    render(_bloc->state());
    _sub = _bloc->stream().listen([this](const AuthState& s) { render(s); });
}

AuthResetForm::~AuthResetForm() {
    _sub.cancel();
}

// The address is read from the email field even after that field is hidden, so sending again uses
// the text entered before.
void AuthResetForm::submit(bool skipValidation) {
    if (!skipValidation && !_email->validate()) return;
    _bloc->add(AuthForgotPasswordSubmitted{_email->text().trimmed()});
}

void AuthResetForm::render(const AuthState& state) {
    const auto* sent = std::get_if<AuthPasswordResetSent>(&state);
    std::optional<QString> error;
    if (const auto* failure = std::get_if<AuthFailure>(&state)) error = failure->message;
    // Once a sent state has arrived, _confirmation stays true for the life of the form. A later
    // failure or submitting state therefore keeps the "Check your email" view and does not bring
    // the field back. The sent state can carry an error of its own, which is shown below the
    // button.
    if (sent) {
        _confirmation = true;
        error = sent->error;
    }
    _icon->setVisible(_confirmation);
    _email->setVisible(!_confirmation);
    const Qt::Alignment align = _confirmation ? Qt::AlignHCenter : Qt::AlignLeft;
    _title->setAlignment(align);
    _description->setAlignment(align);
    if (_confirmation) {
        _title->setText(QStringLiteral("Check your email"));
        // A state other than the sent one has no address to show, so the text still held by the
        // hidden field stands in for it.
        const QString email = sent ? sent->email : _email->text().trimmed();
        _description->setText(QStringLiteral("Please check the email address\n") + maskedEmail(email) +
                              QStringLiteral("\nfor instructions to reset your password."));
        _button->setText(QStringLiteral("Send Again"));
        // In the confirmation view the spinner follows the sent state's resending flag, whereas
        // before it the spinner follows AuthSubmitting.
        _button->setLoading(sent && sent->resending);
    } else {
        _button->setLoading(std::holds_alternative<AuthSubmitting>(state));
    }
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
}

}  // namespace tovik::auth
