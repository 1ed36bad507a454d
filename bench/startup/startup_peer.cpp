// The peer of the start-up benchmark: a bare Qt window with one label, which reports its first
// painted frame the way the application does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTextStream>

namespace {

class Window : public QMainWindow {
  protected:
    void paintEvent(QPaintEvent* e) override {
        QMainWindow::paintEvent(e);
        if (_reported) return;
        _reported = true;
        QMetaObject::invokeMethod(
            this, [] { QTextStream(stdout) << "tovik-first-frame /peer" << Qt::endl; }, Qt::QueuedConnection);
    }

  private:
    bool _reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setCentralWidget(new QLabel(QStringLiteral("Home")));
    window.resize(1000, 600);
    window.show();
    return app.exec();
}
