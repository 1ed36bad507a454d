#pragma once
// The window's size (and whether it was maximised) kept between runs: read before the window is
// first shown, written when a resize settles and when the window closes.

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <optional>

class QMainWindow;

namespace tovik::sidebar {

struct RememberedWindow {
    QSize size;
    bool maximized = false;
};

class WindowSizeMemory : public QObject {
    Q_OBJECT
  public:
    // The file the size is kept in: $TOVIK_WINDOW_STATE_FILE when set (empty: nothing is kept),
    // else window.ini in the application's configuration folder.
    static QString defaultFile();
    static std::optional<RememberedWindow> read(const QString& file);
    static void write(const QString& file, const RememberedWindow& state);

    // Watches `window` (its child from then on) and writes its size to `file`.
    WindowSizeMemory(QMainWindow* window, QString file);
    void save();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMainWindow* _window;
    QString _file;
    QTimer _settle;
};

}  // namespace tovik::sidebar
