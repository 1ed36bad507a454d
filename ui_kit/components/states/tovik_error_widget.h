#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

class TovikText;
class HeadlinePill;

// A failed load: a glowing red badge, a headline pill, title, message, a retry button and an
// optional second button, at most 440 px wide, in a vertically scrolling view.
class TovikErrorWidget : public QWidget {
    Q_OBJECT
  public:
    static constexpr QRgb kAccent = 0xFFDC3545;
    struct Options {
        QString title;
        QString message;
        std::function<void()> retry;
        QString retryLabel = QStringLiteral("Try Again");
        TovikIcon icon = TovikIcon::material(0xe001);  // error_outline_rounded
        std::optional<QString> headline;               // none: "Unable to Load"
        std::optional<QString> secondaryLabel;         // none: "Cancel"
        std::function<void()> secondaryAction;         // the second button only with this
        QMargins inset{24, 16, 24, 16};
    };
    explicit TovikErrorWidget(Options options, QWidget* parent = nullptr);
    // The widget, named `objectName`, centred in a holder that takes the page's place.
    static QWidget* centred(Options options, const QString& objectName);

    HeadlinePill* headline() const { return _pill; }
    TovikText* titleText() const { return _title; }
    TovikText* messageText() const { return _message; }
    QWidget* retryButton() const { return _retry; }
    QWidget* secondaryButton() const { return _secondary; }

  protected:
    bool event(QEvent* e) override;

  private:
    void restyle();
    HeadlinePill* _pill = nullptr;
    TovikText* _title = nullptr;
    TovikText* _message = nullptr;
    QWidget* _retry = nullptr;
    QWidget* _secondary = nullptr;
};

// A whole page: a back button and an error state.
class TovikPageError : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        QString message;
        std::function<void()> retry;
        std::function<void()> back;  // none: the back button leaves the route; no second button
        QString retryLabel = QStringLiteral("Retry");
        QString backLabel = QStringLiteral("Back");
        std::optional<QString> headline;
        int topInset = 16;
    };
    explicit TovikPageError(Options options, QWidget* parent = nullptr);
    TovikErrorWidget* errorWidget() const { return _error; }
    QWidget* backButton() const { return _back; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TovikErrorWidget* _error = nullptr;
    QWidget* _back = nullptr;
};

}  // namespace tovik::ui
