#pragma once
// Shows a streaming answer word by word, one step every 120 ms (1 to 4 words a step while the
// answer is at most 12 words ahead, everything complete at once when it runs further), and hands
// over to the full render when the turn ends or the text jumps. A render that can show another
// text in place (see setUpdater) is handed each new text; otherwise a new render is laid out hidden
// beside the shown one and swapped in on the next turn of the event loop, so no frame is blank.
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_motion.h"
#include "platform/async/lifetime_guard.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::answer {

class AnswerHtmlReveal : public QWidget {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*(const QString& html)>;
    explicit AnswerHtmlReveal(Builder buildHtml, QWidget* parent = nullptr);
    ~AnswerHtmlReveal() override;
    // Shows `html` in the render `view` built before, false when that render cannot: a streamed
    // answer then re-lays only the blocks that changed instead of a whole new render per step.
    using Updater = std::function<bool(QWidget* view, const QString& html)>;
    void setUpdater(Updater update) { _update = std::move(update); }

    void setInput(const QString& html, bool streaming);

    int shownWords() const { return _shownWords; }
    int nextWords() const { return _nextWords; }
    int targetWords() const { return _targetWords; }
    bool isStepping() const { return _stepping; }
    bool isRevealing() const { return _revealing; }
    // The HTML the visible render shows, and the one prepared hidden (empty when none).
    QString shownHtml() const;
    QString pendingHtml() const;
    QWidget* currentView() const { return _current.view; }
    QWidget* pendingView() const { return _pending.view; }
    RevealTicker& ticker() { return *_ticker; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

  private:
    struct Held {
        QString html;
        QPointer<QWidget> view;
        mutable int heightWidth = -1;  // the width `height` was taken at; -1 when not taken
        mutable int height = 0;
    };
    int heightOf(const Held& held, int width) const;
    void sync();
    void scan();
    void advance();
    void onStepEnd();
    void reset();
    void present();
    void showHtml(const QString& html);
    void showEmpty();
    void scheduleSwap();
    void place();
    QString htmlFor(int words);
    static void drop(Held& held);

    Builder _build;
    Updater _update;
    std::unique_ptr<RevealTicker> _ticker;
    QString _html;
    bool _streaming = false;
    int _shownWords = 0, _nextWords = 0, _targetWords = 0;
    bool _stepping = false;
    bool _revealing = false;
    bool _hasScan = false;
    QString _scannedHtml;
    bool _scannedStreaming = false;
    int _prefixWords = -1;
    QString _prefixHtml, _prefixText;
    AnswerWordScanPoint _countPoint, _prefixPoint;  // where the next scan of a longer answer resumes
    Held _current, _pending;
    bool _swapScheduled = false;
    LifetimeGuard _lifetime;
};

// Fades a section in while it rises `rise` px into place, once, over 220 ms (ease-out cubic).
class AnswerSlideIn : public QWidget {
    Q_OBJECT
  public:
    AnswerSlideIn(QWidget* child, double rise, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    double progress() const { return _progress; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

  private:
    void apply();
    QWidget* _child;
    double _rise;
    double _progress = 1;
};

}  // namespace tovik::answer
