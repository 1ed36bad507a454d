#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

// Glyphs of the composer beyond the shared set.
namespace PromptGlyphs {
inline constexpr char32_t arrowUpward = 0xe5d8;
inline constexpr char32_t graphicEq = 0xe1b8;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t subdirectoryArrowRight = 0xe5da;
}  // namespace PromptGlyphs

// A circular action with a tooltip: fill, centred glyph at 0.46 x size (unless the glyph has a
// size of its own), a press highlight. Without a tap action it shows but does nothing.
class PromptRoundAction : public QWidget {
    Q_OBJECT
  public:
    PromptRoundAction(QString tooltip, std::function<void()> onTap, double size, QColor fill,
                      QColor glyphColor, TovikIcon glyph, std::optional<QColor> highlight = std::nullopt,
                      QWidget* parent = nullptr);
    void setLook(QColor fill, QColor glyphColor, TovikIcon glyph, QString tooltip);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    double glyphSize() const { return _glyph.sizeOr(0.46 * _size); }
    const TovikIcon& glyph() const { return _glyph; }
    QColor fill() const { return _fill; }
    QColor glyphColor() const { return _glyphColor; }
    void click();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    std::function<void()> _onTap;
    double _size;
    QColor _fill, _glyphColor;
    TovikIcon _glyph;
    std::optional<QColor> _highlight;
    bool _pressed = false;
};

// The 22 x 22 remove disc of attachments (scrim at 55 %, white close glyph).
class PromptCloseCircle : public QWidget {
    Q_OBJECT
  public:
    PromptCloseCircle(std::function<void()> onTap, QString tooltip, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {22, 22}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::function<void()> _onTap;
};

// The send button: Stop while responding, Send with text, Voice mode otherwise; the glyphs
// swap by scaling through nothing over 200 ms.
class PromptSendButton : public QWidget {
    Q_OBJECT
  public:
    enum class Form { stop, send, voice };
    explicit PromptSendButton(QWidget* parent = nullptr);
    void setState(bool hasText, bool responding);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    Form form() const { return _form; }
    bool isAnimating() const { return _swap.state() == QAbstractAnimation::Running; }
    void click();
    QSize sizeHint() const override { return {40, 40}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    static TovikIcon glyphOf(Form form);
    std::function<void()> _onTap;
    Form _form = Form::voice;
    Form _previous = Form::voice;
    QVariantAnimation _swap{this};  // a child, so that a look over the tree finds it
};

// The pill chip of a selected shortcut, filter or context.
class PromptChip : public QWidget {
    Q_OBJECT
  public:
    PromptChip(QString label, std::function<void()> onRemove, std::optional<TovikIcon> glyph,
               std::optional<QString> iconAsset, QString removeTooltip, QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    bool hasRemove() const { return _remove != nullptr; }
    QWidget* removeButton() const { return _remove; }
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    QString _label;
    std::optional<TovikIcon> _glyph;
    std::optional<QString> _asset;
    PromptRoundAction* _remove = nullptr;
};

// The chip of an attached document; the name is cut at 140 px.
class PromptAttachmentFileChip : public QWidget {
    Q_OBJECT
  public:
    PromptAttachmentFileChip(QString name, std::function<void()> onRemove, QWidget* parent = nullptr);
    bool hasRemove() const { return _remove != nullptr; }
    QWidget* removeButton() const { return _remove; }
    bool isNameElided() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    QString _name;
    PromptCloseCircle* _remove = nullptr;
};

// The 80 x 80 thumbnail of an attached image, decoded at no more than 2 x its device size.
class PromptAttachmentThumbnail : public QWidget {
    Q_OBJECT
  public:
    PromptAttachmentThumbnail(QString path, std::function<void()> onRemove, QWidget* parent = nullptr);
    bool hasImage() const { return !_image.isNull(); }
    QSize decodedSize() const { return _image.size(); }
    QWidget* removeButton() const { return _remove; }
    QSize sizeHint() const override { return {80, 80}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void decode();
    QString _path;
    QImage _image;
    qreal _decodedAt = 0;
    PromptCloseCircle* _remove = nullptr;
};

}  // namespace tovik::ui
