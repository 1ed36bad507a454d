#pragma once
// The frames of the three account pages: the compact layout below 840 px, the brand panel and
// form pane from 840 on, their back buttons, switch lines and legal links.

#include "features/auth/auth_registration.h"

#include <QWidget>

#include <memory>

class QBoxLayout;

namespace tovik::auth {

class AuthBloc;

class AuthPageFrame : public QWidget {
    Q_OBJECT
  public:
    AuthPageFrame(AuthPageKind kind, std::shared_ptr<AuthBloc> bloc, QWidget* parent = nullptr);
    AuthPageKind kind() const { return _kind; }
    bool isExpanded() const { return _expanded; }
    QWidget* form() const { return _form; }
    // The compact body's space above the form: 8 % of the height less the back button's 48 (for
    // sign-up only when the router can pop), at least 24; the reset page's box is centred instead.
    int compactTopSpace() const;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void arrange(bool expanded);
    QBoxLayout* _bodyColumn = nullptr;

    AuthPageKind _kind;
    QWidget* _form;
    QWidget* _compact = nullptr;
    QWidget* _expandedPane = nullptr;
    bool _expanded = false;
    bool _arranged = false;
};

}  // namespace tovik::auth
