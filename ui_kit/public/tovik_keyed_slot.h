#pragma once
// The house tool for views driven by state: a slot holds one child under a key. Showing the same
// key again updates that child in place (its focus, scroll and running motion survive); another
// key builds the new child, fades it in and eases the slot's height from the old one's, so a
// page rebuilds only the section whose identity changed.
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace tovik::ui {

class TovikKeyedSlot : public QWidget {
    Q_OBJECT
  public:
    explicit TovikKeyedSlot(QWidget* parent = nullptr);

    // The child under `key`: kept and passed to `update` when the key is the one shown, else made
    // by `make` (the old child leaves at once). The slot owns the child.
    template <typename W>
    W* show(const QString& key, const std::function<W*()>& make, const std::function<void(W*)>& update = {}) {
        if (key == _key && _child) {
            if (update) update(static_cast<W*>(_child));
            return static_cast<W*>(_child);
        }
        W* w = make();
        replace(key, w);
        return w;
    }
    // Empties the slot (its height goes to nothing at once).
    void clear();

    const QString& key() const { return _key; }
    QWidget* child() const { return _child; }

    // The fade of a new key, 260 ms unless set; 0 turns it off. It plays only while the slot is
    // shown and `motionAllowed` says so (by default the desktop's animations setting).
    void setTransition(int ms) { _transitionMs = ms; }
    void setMotionAllowed(std::function<bool()> allowed) { _motionAllowed = std::move(allowed); }
    // The child takes the slot's whole rectangle, for a slot that stretches in a page (its body
    // under a bar) rather than one that stands as tall as its child in a column.
    void setFills(bool fills);

    bool hasHeightForWidth() const override { return !_fills; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

  private:
    void replace(const QString& key, QWidget* child);
    int childHeight(int width) const;

    QString _key;
    QWidget* _child = nullptr;
    QVariantAnimation* _motion = nullptr;
    int _transitionMs = 260;
    std::function<bool()> _motionAllowed;
    double _fromHeight = 0;
    double _t = 1;
    bool _fills = false;
};

// A widget's height at `width` as its layout asks for it (0 while hidden).
int heightForWidthOf(const QWidget* widget, int width);

// Tells every ancestor up to the enclosing scroll area that `widget`'s height changed, so the page
// re-reads it at once; box layouts cache heights for widths and do not always hear of a change
// deep inside.
void relayoutUp(QWidget* widget);

}  // namespace tovik::ui
