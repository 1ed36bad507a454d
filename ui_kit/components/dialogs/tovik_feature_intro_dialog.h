#pragma once

#include "ui_kit/components/dialogs/tovik_dialog_surface.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

#include <QCoroTask>

class QVariantAnimation;

namespace tovik::ui {

struct TovikFeatureIntroItem {
    std::optional<TovikIcon> icon;
    QString svg;  // used instead of the glyph when set
    QString title;
    QString description;
};

// The one-time introduction of a feature: animated artwork, a "NEW" badge, feature rows and a
// "Try it" button. Callers mark the feature introduced before showing it.
class TovikFeatureIntroDialog : public TovikDialogSurface {
    Q_OBJECT
  public:
    struct Options {
        QStringList images;  // at least one
        QString title;
        QString subtitle;
        QString badgeLabel = QStringLiteral("NEW");
        QList<TovikFeatureIntroItem> items;
        QString buttonLabel = QStringLiteral("Try it");
    };
    explicit TovikFeatureIntroDialog(Options options, QWidget* parent = nullptr);

    static QCoro::Task<void> show(QWidget* context, QList<TovikFeatureIntroItem> items, QStringList images,
                                  QString subtitle, QString title);

    struct IntroLayout {
        double scale;
        bool compact;
        static IntroLayout of(const QSize& constraints);
    };
    // Indexes of the centre, left and right images for n images (-1: none).
    static std::array<int, 3> artworkIndexes(int n);
    double motionValue() const { return _t; }

    int heightForWidth(int width) const override;

  protected:
    Look look(const core::ThemeData& t) const override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void rebuild();
    void settle();
    Options _options;
    double _t = 0;
    QWidget* _scrollPart = nullptr;
    QWidget* _button = nullptr;
    QWidget* _artwork = nullptr;
    QList<QWidget*> _rows;
    QVariantAnimation* _motion = nullptr;
    QSize _laidFor;
};

}  // namespace tovik::ui
