#pragma once
// A handle on a navigator's widget, so that code without a page at hand can tell whether the navigator is
// on screen and reach it.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tovik {

class NavigatorKey {
  public:
    explicit NavigatorKey(QString debugLabel = {}) : m_debugLabel(std::move(debugLabel)) {}

    QWidget* currentWidget() const { return m_widget; }
    bool isMounted() const { return !m_widget.isNull(); }
    const QString& debugLabel() const { return m_debugLabel; }

    // Called by the view that shows the navigator.
    void mount(QWidget* widget) { m_widget = widget; }
    void unmount(QWidget* widget) {
        if (m_widget == widget) m_widget = nullptr;
    }

  private:
    QString m_debugLabel;
    QPointer<QWidget> m_widget;
};

}  // namespace tovik
