// The previews of rich reply segments that draw directly: the card with its "Preview" and "Code"
// tabs, the table, the SVG drawing and the image.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QSvgRenderer;
class QPushButton;

namespace tovik::rovivod_ai::chat {

class PreviewCodeTabsCard : public QWidget {
    Q_OBJECT
  public:
    // Takes `preview` (may be null: the card shows its code alone).
    PreviewCodeTabsCard(QString title, QString icon, QString code, QWidget* preview, bool showTabs,
                        QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& code);
    QWidget* preview() const { return _preview; }
    QString code() const;
    bool showsCode() const;
    void showCode(bool code);

  private:
    QLabel* _title;
    QPushButton* _previewTab = nullptr;
    QPushButton* _codeTab = nullptr;
    QStackedWidget* _stack;
    QWidget* _preview;
    QPlainTextEdit* _code;
};

class HtmlTablePreviewBody : public QWidget {
    Q_OBJECT
  public:
    explicit HtmlTablePreviewBody(const QString& tableHtml, QWidget* parent = nullptr);
    void setTableHtml(const QString& tableHtml);
    const QList<QStringList>& rows() const { return _rows; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QList<QStringList> _rows;
    QList<int> _columnWidths;
    int _rowHeight = 0;
};

class SvgPreviewBody : public QWidget {
    Q_OBJECT
  public:
    explicit SvgPreviewBody(const QString& svg, QWidget* parent = nullptr);
    void setSvg(const QString& svg);
    bool isValidDrawing() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QSvgRenderer* _renderer;
    QString _svg;
};

class HtmlImageBlock : public QWidget {
    Q_OBJECT
  public:
    explicit HtmlImageBlock(const QString& tag, QWidget* parent = nullptr);
    void setTag(const QString& tag);

  private:
    QLabel* _label;
};

}  // namespace tovik::rovivod_ai::chat
