#pragma once
// The frames of the three account pages: the compact layout below 840 px, the brand panel and
// form pane from 840 on, their back buttons, switch lines and legal links.

#include "features/auth/auth_registration.h"

#include <QWidget>

#include <memory>

namespace tovik::auth {

class AuthBloc;

class AuthPageFrame : public QWidget {
    Q_OBJECT
  public:
    AuthPageFrame(AuthPageKind kind, std::shared_ptr<AuthBloc> bloc, QWidget* parent = nullptr);
    AuthPageKind kind() const { return _kind; }
    bool isExpanded() const { return _expanded; }
    QWidget* form() const { return _form; }

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void arrange(bool expanded);

    AuthPageKind _kind;
    QWidget* _form;
    QWidget* _compact = nullptr;
    QWidget* _expandedPane = nullptr;
    bool _expanded = false;
    bool _arranged = false;
};

}  // namespace tovik::auth
