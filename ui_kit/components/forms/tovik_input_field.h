#pragma once

#include "core/validators/app_input_formatters.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace tovik::ui {

class TovikText;

enum class AutovalidateMode { disabled, always, onUserInteraction };
enum class KeyboardType { text, emailAddress, name, streetAddress, url, number, phone, multiline };

// The standard text input: a rounded outline (primary when focused, error in the error state),
// a fill, optional prefix and suffix views, and the error text of its validator below. It
// belongs to the TovikForm above it, if any, which validates all its fields at once.
class TovikInputField : public QWidget {
    Q_OBJECT
  public:
    using Validator = std::function<std::optional<QString>(const QString&)>;
    struct Options {
        QString text;
        std::optional<QString> hintText;
        std::optional<AppTextStyle> hintStyle;
        std::optional<AppTextStyle> style;
        QWidget* prefix = nullptr;
        QWidget* suffix = nullptr;
        std::optional<KeyboardType> keyboardType;
        std::function<void(const QString&)> onFieldSubmitted;
        std::function<void(const QString&)> onChanged;
        bool enabled = true;
        bool obscureText = false;
        Validator validator;
        int errorMaxLines = 1;
        QList<core::InputFormatter> inputFormatters;
        AutovalidateMode autovalidateMode = AutovalidateMode::disabled;
        int maxLines = 1;
        std::optional<int> minLines;
        bool readOnly = false;
        std::function<void()> onTap;
        std::optional<CornerRadii> borderRadius;  // 18
        std::optional<QMargins> contentPadding;   // 12 left and right, 14 top and bottom
        std::optional<QColor> fillColor;          // surface
        std::optional<QColor> borderColor;        // outlineVariant at 80 %
        Qt::Alignment textAlign = Qt::AlignLeft;
        bool autofocus = false;
    };
    explicit TovikInputField(Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Runs the validator and shows (or clears) its message; true when there is none.
    bool validate();
    const std::optional<QString>& errorText() const { return _error; }
    bool isMultiline() const { return _plain != nullptr; }
    int effectiveMaxLines() const;
    QColor outlineColor() const;  // of the current state
    QWidget* editor() const;
    TovikText* errorLabel() const { return _errorLabel; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

  private:
    void edited(const QString& after);
    void restyle();
    Options _options;
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _plain = nullptr;
    TovikText* _errorLabel = nullptr;
    QWidget* _box = nullptr;
    QString _last;
    std::optional<QString> _error;
    bool _interacted = false;
    bool _applying = false;
};

// Validates the TovikInputFields below it together.
class TovikForm : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    bool validate();
};

}  // namespace tovik::ui
