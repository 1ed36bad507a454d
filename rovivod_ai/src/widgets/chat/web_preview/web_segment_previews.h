// The reply segments a browser engine draws: Mermaid diagrams, whose page reports its height, and
// HTML snippets in a page of fixed height. Each owns one preview web view behind the web-view gate;
// the web view is made once, from the input of that moment, and then follows new input in place.
#pragma once

#include <QPointer>
#include <QWidget>

namespace tovik::ui {
class PreviewWebView;
class UiKitWebViewEnvironmentBuilder;
}  // namespace tovik::ui

namespace tovik::rovivod_ai::chat {

class MermaidDiagramPreview : public QWidget {
    Q_OBJECT
  public:
    explicit MermaidDiagramPreview(QString source, QWidget* parent = nullptr);
    // A different source re-renders by script (no reload) once the web view exists.
    void setSource(const QString& source);
    const QString& source() const { return _source; }
    double diagramHeight() const { return _diagramHeight; }
    ui::PreviewWebView* webView() const;  // none until the gate made it
    QSize sizeHint() const override;

  private:
    QWidget* makeWebView();
    void reportHeight(double height);
    QString _source;
    double _diagramHeight;
    QPointer<ui::PreviewWebView> _view;
    ui::UiKitWebViewEnvironmentBuilder* _gate;
};

class InlineHtmlWebViewPreview : public QWidget {
    Q_OBJECT
  public:
    explicit InlineHtmlWebViewPreview(QString html, QWidget* parent = nullptr);
    // A different snippet loads its page afresh once the web view exists.
    void setHtml(const QString& html);
    const QString& html() const { return _html; }
    ui::PreviewWebView* webView() const;  // none until the gate made it
    QSize sizeHint() const override;

  private:
    QWidget* makeWebView();
    QString _html;
    QPointer<ui::PreviewWebView> _view;
    ui::UiKitWebViewEnvironmentBuilder* _gate;
};

}  // namespace tovik::rovivod_ai::chat
