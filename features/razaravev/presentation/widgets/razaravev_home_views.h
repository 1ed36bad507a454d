#pragma once
// The decorative views of the research screens: the welcome of an empty chat, the pastel waves
// along the bottom of the empty chat and of the history panel, and the placeholder of a chat
// while it loads. None holds state or takes input.
#include <QScrollArea>
#include <QWidget>

namespace tovik::razaravev {

class RAzaravevHomeEmpty : public QScrollArea {
    Q_OBJECT
  public:
    explicit RAzaravevHomeEmpty(QWidget* parent = nullptr);
    static constexpr int kMaxWidth = 440;
};

// The help heading's underline stroke, 92 x 8.
class RAzaravevHelpUnderline : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevHelpUnderline(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

class RAzaravevWaveBackdrop : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevWaveBackdrop(bool mirrored, QWidget* parent = nullptr);
    static constexpr int kHeight = 280;
    bool mirrored() const { return _mirrored; }
    // Paints the three layers into `size` (tests compare the two forms).
    static void paintWaves(QPainter& p, const QSizeF& size, bool mirrored);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _mirrored;
};

class RAzaravevAnswerShimmer : public QScrollArea {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerShimmer(QWidget* parent = nullptr);
    // The width the body lays out at: the given one, 280 when there is none.
    static double bodyWidth(double available);
    // The prompt placeholder's first line: 0.82 W - 28, or half the width when that is not positive.
    static double promptLineWidth(double width);
};

}  // namespace tovik::razaravev
