#pragma once
// Ctrl+K on a spaces screen: moves the keyboard focus into the screen's search or prompt field.
// One application event filter per shown screen; it acts only while its screen is in front (shown,
// in the active window, with no dialog over it), so a closed or covered screen never reacts.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace tovik::space {

struct SpaceSearchShortcut {
    // A key press of K with exactly Control held; repeats never match. (Qt reports the Command
    // key of macOS as Control, and Meta is the Super key here.)
    static bool matches(const QKeyEvent& event);
    static QString label() { return QStringLiteral("Ctrl+K"); }
};

class SpaceFocusShortcut : public QObject {
    Q_OBJECT
  public:
    // Lives as long as `screen`; `target` takes the focus, then `reveal` runs.
    SpaceFocusShortcut(QWidget* screen, QWidget* target, std::function<void()> reveal = {});
    ~SpaceFocusShortcut() override;
    void setTarget(QWidget* target) { _target = target; }
    bool isForeground() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> _screen;
    QPointer<QWidget> _target;
    std::function<void()> _reveal;
};

// The hint inside the wide list's search field.
QWidget* makeSpaceShortcutHint(QWidget* parent = nullptr);

}  // namespace tovik::space
