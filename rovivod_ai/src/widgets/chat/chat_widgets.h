// Small building blocks the chat cards share: text in one of the design system's type steps,
// and a fixed-size decorated tile with a centred icon (icon tiles, badges, status marks).
#pragma once

#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tovik::rovivod_ai::chat {

// The green of finished and connected states (a download saved, an app connected, a file attached).
inline constexpr QRgb kChatGreen = 0xFF10B981;

// Registers the chat's own drawings ("assets/svgs/file-*.svg"); every builder below calls it.
void ensureChatAssets();

// The type step `size` (10, 11, 12, 14, 16, 18 or 21) of the styles in effect at `widget`, in a
// weight and colour.
ui::AppTextStyle chatTextStyle(const QWidget* widget, int size, int weight, QColor color);

// The 24 px "..." button of a message's actions ("messageActions"), its glyph in onSurfaceVariant.
QToolButton* messageActionsButton(QWidget* parent);

// A wrapping plain-text label of `px` pixels in `color`, bold when asked.
QLabel* plainLabel(const QString& text, int px, QColor color, QWidget* parent, bool bold = false);

// A painted text: `maxLines` 0 wraps without limit, 1 keeps one line with an ellipsis.
ui::TovikText* chatText(const QString& text, const ui::AppTextStyle& style, int maxLines, QWidget* parent,
                        Qt::Alignment alignment = Qt::AlignLeft);
// The same in the type step `size` in effect at `at`, in a weight and colour.
ui::TovikText* chatText(const QString& text, const QWidget* at, int size, int weight, QColor color,
                        int maxLines, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);

class IconTile : public QWidget {
    Q_OBJECT
  public:
    IconTile(QSize size, ui::BoxDecoration decoration, ui::TovikIcon icon, QWidget* parent = nullptr);
    const ui::TovikIcon& icon() const { return _icon; }
    const ui::BoxDecoration& decoration() const { return _decoration; }
    void setLook(ui::BoxDecoration decoration, ui::TovikIcon icon);
    // Text drawn in place of the icon (the "?" of an unknown file type).
    void setCaption(const QString& caption, const ui::AppTextStyle& style);
    const QString& caption() const { return _caption; }
    QSize sizeHint() const override { return _size; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QSize _size;
    ui::BoxDecoration _decoration;
    ui::TovikIcon _icon;
    QString _caption;
    ui::AppTextStyle _captionStyle;
    ui::DecorationPainter _painter;
};

}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai::chat {

// The header line of a card list: a 14 px icon and a semibold, muted 12 px text, one line.
QWidget* cardListHeader(char32_t icon, const QString& text, QWidget* parent);

}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai::chat {

// A long file name shortened in its middle so that the extension stays: a name of at most
// `limit` characters stays whole; else, with a dot after the first character and an extension
// (dot included) under limit - 7 characters, the first limit - 4 - (extension length) characters,
// "... " and the extension; else the first limit - 3 characters and "...".
QString truncateMiddleName(const QString& name, int limit);

}  // namespace tovik::rovivod_ai::chat

namespace tovik::rovivod_ai::chat {

// The file badge of attachments and artifacts: the accent's diagonal gradient (to 80 % at the
// bottom right) with the file-kind drawing in white.
void paintFileBadge(QPainter& painter, const QRectF& box, double radius, QColor accent,
                    const QString& iconAsset, double iconSize = 22);

}  // namespace tovik::rovivod_ai::chat
