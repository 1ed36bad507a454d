// The row under a reply that carries a whole web page: an accent tile, the title, a hint and a
// "Preview" pill; a tap opens the page in the full-screen live preview.
#pragma once

#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai::chat {

class AgentHtmlPreviewCard : public QWidget {
    Q_OBJECT
  public:
    using Open = std::function<void(QWidget* context, const QString& html)>;
    // `open` defaults to pushing the preview page on the application's router.
    AgentHtmlPreviewCard(QString html, QString title, QWidget* parent = nullptr, Open open = {});
    const QString& html() const { return _html; }
    const QString& title() const { return _title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void activate();
    QSize pillSize() const;
    QString _html;
    QString _title;
    Open _open;
    bool _pressed = false;
};

}  // namespace tovik::rovivod_ai::chat
