#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTimer;

// Text selection across the rendered markdown below one content widget: press and drag selects
// in reading order over paragraphs, headings, list items, quotes, table cells and code blocks,
// and over any widget that is SelectableText. A widget with a "selectionText" property reads as
// that text (a formula as its source between dollar signs); drawings and other widgets read as
// nothing. A double-click selects a word; a new press or a press anywhere outside clears. The
// platform's copy and select-all keys and a context menu with Copy and Select All act on it.
// The area takes the size of its content.
namespace tovik::markdown {

namespace selection_detail {
struct Run;
}

class SelectionArea : public QWidget {
    Q_OBJECT
  public:
    explicit SelectionArea(QWidget* content, QWidget* parent = nullptr);
    ~SelectionArea() override;

    QWidget* content() const { return _content; }
    // The plain text of the selection, empty when nothing is selected.
    QString selectedText() const;
    bool hasSelection() const { return !selectedText().isEmpty(); }
    void selectAll();
    void clearSelection();
    // What Copy does, from the menu and the copy key; without one the selected text goes to the
    // clipboard.
    void setCopyAction(std::function<void()> copy);
    void copy();
    // The context menu for the current selection: Copy when something is selected, Select All.
    QMenu* createContextMenu(QWidget* parent);

    // Pointer steps at global positions, also for a piece that takes the press itself (a link).
    void pressAt(const QPointF& global, Qt::KeyboardModifiers modifiers = {});
    void dragTo(const QPointF& global);
    void releaseAt(const QPointF& global);
    // Whether the pointer moved past the drag distance since the last press.
    bool pressMoved() const { return _moved; }
    void selectWordAt(const QPointF& global);

    // The innermost area around a widget, or null.
    static SelectionArea* of(const QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    // Every change of the selected plain text; empty when the selection goes.
    void selectionChanged(const QString& text);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct State;
    // Paints and reports the selection; `runs` are the pieces as collected just before (one walk
    // of the widget tree per pointer step), collected here when not given.
    void _apply(const std::vector<selection_detail::Run>* runs = nullptr);
    void _extendTo(const QPointF& global);
    void _pieceGone();
    void _watchOutside(bool on);
    // While a drag holds the pointer above or below the scroll area around it, that scrolls.
    void _autoScroll(const QPointF& global);
    void _autoScrollStep();

    QWidget* _content;
    std::unique_ptr<State> _s;
    std::function<void()> _copyAction;
    QPointF _pressGlobal;
    QPointF _dragGlobal;
    QTimer* _scrollTimer = nullptr;
    int _scrollSpeed = 0;
    bool _dragging = false;
    bool _moved = false;
    bool _byWord = false;
    bool _watching = false;
    bool _recheckQueued = false;
    bool _dying = false;
};

}  // namespace tovik::markdown
