#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace tovik::ui {

class TovikPageHeading;

// The top bar of pages: a 56 px toolbar, or with `horizontalInset` a tall header with a large
// title and an optional description. It can leave 36 px for the desktop title bar, and shows a
// back button when the page can be left. In a window narrower than 600 px the toolbar's back
// and icon buttons become 40 px round buttons.
class TovikAppBar : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        std::optional<QString> description;
        QList<QWidget*> actions;                // taken over by the bar
        QWidget* leading = nullptr;             // none: the implied back button
        std::optional<QColor> backgroundColor;  // none: the theme's page background
        std::optional<double> horizontalInset;  // set: the tall header
        bool automaticallyImplyLeading = true;
        bool macOsTitleBar = false;
    };
    explicit TovikAppBar(Options options, QWidget* parent = nullptr);

    static double preferredHeightFor(const Options& options);
    double preferredHeight() const { return preferredHeightFor(_options); }
    bool hasDescription() const;
    bool showsDescription() const;

    TovikPageHeading* heading() const { return _heading; }
    // What is shown now: the leading view (null for none) and the actions, compact twins included.
    QWidget* shownLeading() const { return _shownLeading; }
    QList<QWidget*> shownActions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

  private:
    void rebuild();
    bool isCompactWindow() const;
    QWidget* compactTwin(QWidget* original);

    Options _options;
    QHBoxLayout* _row = nullptr;
    TovikPageHeading* _heading = nullptr;
    QWidget* _impliedBack = nullptr;
    QPointer<QWidget> _shownLeading;
    QList<QWidget*> _shownActions;
    QHash<QWidget*, QWidget*> _twins;  // original -> its compact form (itself when it needs none)
    bool _rebuilding = false;
};

// Whether the route that `context` is on can be left (a modal route above it, or a router page
// that is not the first).
bool canPopRoute(const QWidget* context);

}  // namespace tovik::ui
