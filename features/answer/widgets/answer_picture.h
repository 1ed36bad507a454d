#pragma once
// A picture of an answer (image tools, picture answers): a declared size scaled down to the
// available width (never up), or the full width at the image's own aspect ratio once it is
// known, with a shimmer before and a failure box when it cannot be shown.
#include <QImage>
#include <QWidget>

#include <optional>

namespace tovik::answer {

class AnswerPicture : public QWidget {
    Q_OBJECT
  public:
    AnswerPicture(QString src, std::optional<double> width, std::optional<double> height,
                  QWidget* parent = nullptr);
    enum class Phase { loading, shown, failed };
    Phase phase() const { return _phase; }
    // The picture's box for an available width (declared, fluid, or the failure box).
    QSizeF frameFor(double available) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void load();
    QString _src;
    std::optional<double> _width, _height;
    Phase _phase = Phase::loading;
    QImage _image;
};

}  // namespace tovik::answer
