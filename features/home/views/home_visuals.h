#pragma once
// Home's moving parts: the floating orb behind the content, the sections that open and close
// instead of jumping, and the painted "Suggested for you" card.
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tovik::ui {
class ThinkingOrb;
}

namespace tovik::home {

struct HomeSuggestedItem;

// Where the orb sits at animation value v (0..1): x is the distance of its right side from the
// page's right edge, y the distance of its top from the page's top.
QPointF backdropOffset(double v);

// The design system's orb in its searching mood, 164 px, bobbing at the top right for as long as
// it is shown. It takes no pointer events and is not announced.
class HomeBackdrop : public QWidget {
  public:
    explicit HomeBackdrop(QWidget* page);
    // Keeps its place at the page's top right; the page calls it when it resizes.
    void place();
    bool animating() const;
    ui::ThinkingOrb* orb() const { return _orb; }

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    ui::ThinkingOrb* _orb;
    QVariantAnimation* _bob;
    double _v = 0.5;
};

// Opens `section` in 220 ms: its height grows from the top together with its opacity.
void revealOpen(QWidget* section);
inline constexpr int kRevealMs = 220;

// What a section showed as it went away, closing in 220 ms (height and opacity), then taking no
// height.
class ClosingSection : public QWidget {
  public:
    ClosingSection(QPixmap picture, QWidget* parent);
    QSize sizeHint() const override;
    double progress() const { return _progress; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QPixmap _picture;
    double _progress = 0;  // 0 shown in full, 1 closed
};

// A "Suggested for you" card: a 108 px header with the category's picture under a light darkening
// and the category in a pill at its lower left; below, title, subtitle and a round arrow badge.
class HomeSuggestedCard : public QWidget {
  public:
    HomeSuggestedCard(const HomeSuggestedItem& item, int width, std::function<void()> onTap, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    const QImage& picture();

    QString _category, _title, _subtitle, _picture;
    QImage _pictureImage;
    bool _pictureRead = false;
    std::function<void()> _onTap;
    bool _hover = false;
};

}  // namespace tovik::home
