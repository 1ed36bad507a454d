/*
 * Declares a painted header that setStep moves to a step, with read-only accessors for what it
 * currently shows.
 */
#pragma once
#include <QStringList>
#include <QWidget>

class QLabel;

namespace tovik::ui {
class GlyphView;
}

namespace tovik::gpt_style {

// The badge, the counter, four progress segments, the title and the subtitle of a step.
class GptStyleStepperHeader : public QWidget {
    Q_OBJECT
  public:
    explicit GptStyleStepperHeader(QWidget* parent = nullptr);
    void setStep(int currentStep, bool isSubmitting, bool isKids);
    static QStringList titles(bool isKids);
    static QStringList subtitles(bool isKids);
    int shownIndex() const { return _index; }
    QString badgeText() const;
    QString counterText() const;
    QString titleText() const;
    // Counts the current step as filled and stops at the four segments: index 0 gives 1, index 3
    // gives 4, and index 4 still gives 4.
    int filledSegments() const { return _index + 1 > 4 ? 4 : _index + 1; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int _index = 0;
    bool _submitting = false;
    bool _kids = false;
    // These pointers have no initialiser, so the constructor must set them before they are read.
    ui::GlyphView* _badgeIcon;
    QLabel* _badge;
    QLabel* _counter;
    QLabel* _title;
    QLabel* _subtitle;
};

}  // namespace tovik::gpt_style
