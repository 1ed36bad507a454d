#pragma once

#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

// The card in which a user chooses one photo: empty, an invitation to upload (emblem, title,
// subtitle, a pick button, hint pills); with an image (a local file or an earlier upload's
// address), a 280 px preview with an optional ready badge, a remove and a change button.
class TovikImagePickerCard : public QWidget {
    Q_OBJECT
  public:
    static constexpr QRgb kAccent = 0xFF0183FF;
    static constexpr double kRadius = 20;
    static constexpr double kBorder = 1.2;

    struct Options {
        std::optional<QString> imageFile;  // a local path
        std::optional<QString> imageUrl;
        QString title;
        QString subtitle;
        QWidget* icon = nullptr;
        QString pickLabel;
        std::function<void()> onPick;
        std::function<void()> onRemove;
        std::function<void()> onChange;
        std::optional<QString> changeLabel;
        std::optional<QString> readyLabel;
        QStringList hints;
        BoxFit fit = BoxFit::contain;
    };
    explicit TovikImagePickerCard(Options options, QWidget* parent = nullptr);

    bool hasImage() const;
    // False while a chosen local file is still being decoded.
    bool isImageSettled() const;
    static CornerRadii insetRadius(const CornerRadii& outer, double border = kBorder);
    // The width a local file is decoded at for an image area `width` wide.
    static int decodeWidthFor(double width, double devicePixelRatio);

    QWidget* pickButton() const { return _pick; }
    QWidget* removeButton() const { return _remove; }
    QWidget* changeButton() const { return _change; }
    QWidget* readyBadge() const { return _badge; }
    QWidget* subtitleText() const { return _subtitle; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

  private:
    void restyle();
    void buildEmpty();
    void buildPreview();
    Options _options;
    QWidget* _pick = nullptr;
    QWidget* _remove = nullptr;
    QWidget* _change = nullptr;
    QWidget* _badge = nullptr;
    QWidget* _subtitle = nullptr;
    QWidget* _title = nullptr;
    QWidget* _preview = nullptr;
};

}  // namespace tovik::ui
