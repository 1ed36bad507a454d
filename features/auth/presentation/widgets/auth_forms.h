#pragma once
// The three account forms and their pieces: e-mail and password fields with validation on
// interaction, the strength meter, the Google/Microsoft pair, the pill buttons with their busy
// spinner, and the reset form's request and confirmation views.

#include "features/auth/presentation/bloc/auth_bloc.h"
#include "platform/async/stream_subscription.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QLabel;
class QVBoxLayout;

namespace tovik::auth {

// The validators of the account fields; their texts are the application's.
struct PasswordStrength {
    int bars = 0;  // 0 to 3
    QString label;
    bool operator==(const PasswordStrength&) const = default;
};
PasswordStrength passwordStrengthFor(const QString& text);

// The e-mail as the confirmation shows it: masked when the "@" stands at index 3 or later.
QString maskedEmail(const QString& email);

// A pill-shaped, filled field with its error line; validation starts once the user touched it.
class AuthField : public QWidget {
    Q_OBJECT
  public:
    using Validator = std::function<std::optional<QString>(const QString&)>;
    AuthField(const QString& hint, char32_t icon, bool password, Validator validator,
              QWidget* parent = nullptr);
    QLineEdit* edit() const { return _edit; }
    QString text() const;
    // Shows the validator's message; true when valid.
    bool validate();
    std::optional<QString> error() const { return _error; }

  signals:
    void submitted();

  private:
    void showError(std::optional<QString> error);
    QLineEdit* _edit;
    QLabel* _errorLabel = nullptr;
    Validator _validator;
    std::optional<QString> _error;
    bool _touched = false;
};

class AuthPasswordStrength : public QWidget {
    Q_OBJECT
  public:
    explicit AuthPasswordStrength(QWidget* parent = nullptr);
    void setPassword(const QString& text);
    const PasswordStrength& strength() const { return _strength; }
    QSize sizeHint() const override { return QSize(240, 22); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    PasswordStrength _strength;
};

// A full-width 44 px pill with a label and an arrow, or an 18 px spinner while loading.
class AuthPillButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit AuthPillButton(const QString& label, QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    QSize sizeHint() const override { return QSize(240, 44); }

  protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

  private:
    bool _loading = false;
    int _timer = 0;
    int _angle = 0;
};

// The Google and Microsoft halves of one outlined box.
class AuthDualSocialButton : public QWidget {
    Q_OBJECT
  public:
    explicit AuthDualSocialButton(QWidget* parent = nullptr);
    QAbstractButton* google() const { return _google; }
    QAbstractButton* microsoft() const { return _microsoft; }

  private:
    QAbstractButton* _google;
    QAbstractButton* _microsoft;
};

// The sign-in and sign-up forms share their shape; `signUp` picks texts, validator and meter.
class AuthCredentialsForm : public QWidget {
    Q_OBJECT
  public:
    AuthCredentialsForm(std::shared_ptr<AuthBloc> bloc, bool signUp, QWidget* footer,
                        QWidget* parent = nullptr);
    ~AuthCredentialsForm() override;
    AuthField* emailField() const { return _email; }
    AuthField* passwordField() const { return _password; }
    AuthPillButton* submitButton() const { return _submit; }
    AuthDualSocialButton* socialButtons() const { return _social; }
    QAbstractButton* forgotLink() const { return _forgot; }
    AuthPasswordStrength* strength() const { return _strength; }
    QAbstractButton* cancelBrowserLink() const { return _cancelBrowser; }

  private:
    void submit();
    void render(const AuthState& state);

    std::shared_ptr<AuthBloc> _bloc;
    bool _signUp;
    AuthField* _email;
    AuthField* _password;
    AuthPasswordStrength* _strength = nullptr;
    AuthPillButton* _submit;
    AuthDualSocialButton* _social;
    QAbstractButton* _forgot = nullptr;
    QAbstractButton* _cancelBrowser;
    bool _browserSignIn = false;
    StreamSubscription _sub;
};

class AuthResetForm : public QWidget {
    Q_OBJECT
  public:
    explicit AuthResetForm(std::shared_ptr<AuthBloc> bloc, QWidget* parent = nullptr);
    ~AuthResetForm() override;
    bool showsConfirmation() const { return _confirmation; }
    AuthField* emailField() const { return _email; }
    AuthPillButton* button() const { return _button; }
    QLabel* errorLabel() const { return _error; }
    QLabel* titleLabel() const { return _title; }
    QLabel* descriptionLabel() const { return _description; }

  private:
    void render(const AuthState& state);
    void submit(bool skipValidation);

    std::shared_ptr<AuthBloc> _bloc;
    AuthField* _email;
    QLabel* _title;
    QLabel* _description;
    QLabel* _icon;
    AuthPillButton* _button;
    QLabel* _error;
    bool _confirmation = false;
    StreamSubscription _sub;
};

// A compact text button whose label has the given colour and weight.
QAbstractButton* authTextLink(const QString& label, std::function<void()> action, int weight = 600,
                              std::optional<QColor> color = std::nullopt);
// The same, with the icon font's glyph before the label (the label may be empty: the icon alone).
QAbstractButton* authIconLink(char32_t glyph, const QString& label, std::function<void()> action, int weight = 500);
// Leaves the sign-up page: back when the router can go back, else "/login".
void returnToSignIn();

}  // namespace tovik::auth
