#pragma once
// The small views inside a research turn while its answer is prepared or shown as plain lines:
// the prompt bubble, the line-by-line answer, the run's step progress, and two loaders.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <QWidget>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace tovik::razaravev {

// The user's prompt as a bubble on the right, at most 82 % of the width, its tail bottom-right.
class RAzaravevPromptHeading : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevPromptHeading(QString prompt, QWidget* parent = nullptr);
    const QString& prompt() const { return _prompt; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QRect bubbleRect(int width) const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _prompt;
};

// One line of a plain-text answer; fades and slides in once when created with `animate`.
class RAzaravevRevealLine : public QWidget {
    Q_OBJECT
  public:
    RAzaravevRevealLine(QString text, bool animate, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return _text; }
    bool isAnimating() const;
    double progress() const { return _progress; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _text;
    double _progress = 1;  // 0..1 through the ease-out curve
    QVariantAnimation* _animation = nullptr;
};

// A plain-text answer as its lines; "Thinking…" while streaming without lines.
class RAzaravevStreamingAnswer : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevStreamingAnswer(QWidget* parent = nullptr);
    void setLines(const QStringList& lines, bool streaming);
    int lineCount() const { return int(_lines.size()); }
    RAzaravevRevealLine* line(int i) const { return _lines[i]; }
    QString placeholderText() const;

  private:
    QVBoxLayout* _layout;
    QLabel* _placeholder;
    QList<RAzaravevRevealLine*> _lines;
};

// The run's steps while its answer is not there yet: a check for a done step, a spinner for a
// running one with its latest finding under it when that differs from its label.
class RAzaravevAnswerLoading : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerLoading(QWidget* parent = nullptr);
    void setSteps(const QList<RAzaravevAnswerStep>& steps);
    int rowCount() const;
    // The texts of row i: its label and, when shown, its detail line.
    QStringList rowTexts(int i) const;
    bool rowDone(int i) const;

  private:
    QVBoxLayout* _layout;
    QList<RAzaravevAnswerStep> _steps;
};

// An 18 px spinner announced as "Loading answer".
class RAzaravevAnswerBodyLoader : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerBodyLoader(QWidget* parent = nullptr);
};

// A 14 px spinner and "Writing…".
class RAzaravevAnswerWriting : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevAnswerWriting(QWidget* parent = nullptr);
};

}  // namespace tovik::razaravev
