#pragma once
// A face-down deck card of the tarot form.
#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace tovik::gpt_astrology {

// A picked card is darkened, carries a check and a primary border with a soft glow. The card eases
// between the two looks over 180 ms, from the look `from` its previous build drew (0 plain, 1
// picked), so a rebuild of the spread carries a change on.
class TarotDeckTile : public QWidget {
  public:
    static constexpr int kGlow = 3;  // room around the card for the picked glow
    TarotDeckTile(const QString& url, bool picked, std::optional<double> from, std::function<void()> onTap,
                  QWidget* ctx);
    const QString& url() const { return _url; }
    double look() const { return _look; }

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    class Face;
    void ease();
    void setLook(double t);

    QString _url;
    double _target;
    double _look = 0;
    Face* _face;
    QColor _primary, _faint;
    QVariantAnimation _ease{this};
};

}  // namespace tovik::gpt_astrology
