// The built-in start page shown while the tab has no ready web view: the provider's wordmark, a
// search box, "Google Search" and "I'm Feeling Lucky", and a footer that is decoration only.
#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QAbstractButton;

namespace tovik::rovivod_ai::browser_pane {

class BrowserStartView : public QWidget {
    Q_OBJECT
  public:
    BrowserStartView(std::function<void(const QString&)> navigate, QWidget* parent = nullptr);
    QLineEdit* searchBox() const { return _box; }
    QAbstractButton* searchButton() const { return _search; }
    QAbstractButton* luckyButton() const { return _lucky; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void build();
    std::function<void(const QString&)> _navigate;
    QLineEdit* _box;
    QAbstractButton* _search;
    QAbstractButton* _lucky;
};

}  // namespace tovik::rovivod_ai::browser_pane
