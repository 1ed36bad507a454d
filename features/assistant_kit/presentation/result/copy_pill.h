#pragma once
// The result's copy pill: "Copy", then the copied label for two seconds after the latest tap; the
// fill fades over in 200 ms and, with `pop`, the new content grows in from 0.85 of its size. Each
// assistant gives its look (colours, label, weight) and whether a tap also shows a snack bar.
// `copyAction` is the plain action for a button of the caller's own.
#include "ui_kit/src/widgets/round_panel.h"

#include <QColor>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QLabel;

namespace tovik::ui {
class GlyphView;
}

namespace tovik::assistant_kit {

// Puts the text on the clipboard and, unless `message` is empty, shows it as a success snack bar.
void copyAction(QWidget* where, const QString& text, const QString& message);

class CopyPill : public ui::RoundPanel {
  public:
    struct Look {
        QString objectName;
        QColor restFill, copiedFill, border = QColor(Qt::transparent);
        QColor restInk, copiedInk;
        QString copiedLabel = QStringLiteral("Copied");
        bool inkRestLabel = true;  // false: the resting label keeps the page's text colour
        int labelWeight = 0;       // 0: the label's weight is left as it is
        bool pop = false;
        QString snackMessage;  // empty: no snack bar
    };

    CopyPill(std::function<QString()> copyText, Look look);
    bool copied() const { return _copied.value_or(false); }

  protected:
    // Off screen the pill takes its look at once.
    void hideEvent(QHideEvent*) override;

  private:
    class PopEffect;
    void showCopied(bool copied);

    std::function<QString()> _copyText;
    Look _look;
    QVariantAnimation _fade{this}, _grow{this};
    PopEffect* _pop;
    ui::GlyphView* _glyph;
    QLabel* _label;
    QTimer _timer{this};
    std::optional<bool> _copied;
};

}  // namespace tovik::assistant_kit
