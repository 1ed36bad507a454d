#pragma once

#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QWidget>
#include <optional>

namespace tovik::ui {

class TovikText;

// A page's title block: the title on one line and, when large, up to two lines of subtitle.
class TovikPageHeading : public QWidget {
    Q_OBJECT
  public:
    TovikPageHeading(QString title, std::optional<QString> subtitle = std::nullopt, bool large = false,
                     int titleWeight = 600, QWidget* parent = nullptr);

    // text20 (large: text24 with line height 1.2 and letter spacing -0.02 x size) in PublicSans, onSurface.
    static AppTextStyle titleStyle(const QWidget* context, bool large, int titleWeight = 600);
    // text14 in PublicSans, onSurfaceVariant, line height 1.5, weight 300.
    static AppTextStyle subtitleStyle(const QWidget* context);

    TovikText* titleText() const { return _title; }
    TovikText* subtitleText() const { return _subtitle; }  // null when not shown

  protected:
    bool event(QEvent* e) override;

  private:
    void restyle();
    bool _large;
    int _weight;
    TovikText* _title = nullptr;
    TovikText* _subtitle = nullptr;
};

}  // namespace tovik::ui
