#pragma once
// The table of contents of a conversation: the prompt rail at the right of wide pages (it follows
// the active turn) and the prompt library sheet; both scroll the thread to a chosen turn.
#include "features/answer/domain/answer_types.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace tovik::answer {

struct AnswerPromptLibraryItem {
    QString title;
    QString preview;
    AnswerPromptKind kind = AnswerPromptKind::text;
    bool operator==(const AnswerPromptLibraryItem&) const = default;
};
QString answerPromptKindLabel(AnswerPromptKind kind);
AnswerPromptKind answerPromptKindOf(bool playableVideo, const QString& html, const QString& query,
                                    prompt_bar::AnswerPromptTool tool);

// answerPromptKindOf for one turn asked again on every state: while its answer only grows, just
// what it gained is read (a streamed 200 KB answer was read whole at each of its events).
class AnswerPromptKindMemo {
  public:
    AnswerPromptKind of(bool playableVideo, const QString& html, const QString& query,
                        prompt_bar::AnswerPromptTool tool);

  private:
    QString _html;             // the answer read so far
    bool _video = false;       // a video marker stands in it
    bool _notPicture = false;  // it has structure: no generated picture
};

class AnswerPromptRail : public QWidget {
    Q_OBJECT
  public:
    AnswerPromptRail(QList<AnswerPromptLibraryItem> items, std::function<void(int)> onSelect,
                     QWidget* parent = nullptr);
    void setItems(QList<AnswerPromptLibraryItem> items);
    void setActiveIndex(int index);
    int activeIndex() const;
    void select(int index);
    QSize sizeHint() const override;
    // The part of the rail where tile `index` shows (empty when it is scrolled out of view).
    QRect tileRect(int index) const;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

  private:
    int listHeight() const;
    int tileAt(QPointF at) const;  // the tile under `at`, else -1
    void revealActive(bool animate = false);
    void placeTileButtons();
    QList<QAbstractButton*> _tileButtons;  // one per tile, for the keyboard and assistive tools
    QVariantAnimation* _scrollMotion = nullptr;
    QList<AnswerPromptLibraryItem> _items;
    std::function<void(int)> _onSelect;
    int _active = 0;
    int _scroll = 0;
    int _pressedTile = -1;
};

// The bottom sheet with every prompt of the chat, its kind and a preview.
void showAnswerPromptLibrary(QWidget* context, std::function<void(int)> onSelect,
                             QList<AnswerPromptLibraryItem> items);

}  // namespace tovik::answer
