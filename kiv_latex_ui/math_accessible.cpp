#include "kiv_latex_ui/math_accessible.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {

namespace {

class MathPartAccessible : public QAccessibleInterface {
  public:
    MathPartAccessible(QAccessibleInterface* parent, RenderMath* math, int index)
        : _parent(parent), _math(math), _index(index) {}

    bool isValid() const override { return !_math.isNull() && _index < int(_math->parts().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _parent->window(); }
    QAccessibleInterface* parent() const override { return _parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return _math->parts()[size_t(_index)].label;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = _math->parts()[size_t(_index)].rect.toAlignedRect();
        return QRect(_math->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }

  private:
    QAccessibleInterface* _parent;
    QPointer<RenderMath> _math;
    int _index;
};

class MathAccessible : public QAccessibleWidget {
  public:
    explicit MathAccessible(RenderMath* w) : QAccessibleWidget(w, QAccessible::Equation) {}
    ~MathAccessible() override {
        for (QAccessible::Id id : _ids) QAccessible::deleteAccessibleInterface(id);
    }

    RenderMath* math() const { return static_cast<RenderMath*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return math()->label();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(math()->parts().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        while (int(_ids.size()) <= index) {
            auto* part = new MathPartAccessible(const_cast<MathAccessible*>(this), math(), int(_ids.size()));
            _ids.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(_ids[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < int(_ids.size()); ++i)
            if (QAccessible::accessibleInterface(_ids[size_t(i)]) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

  private:
    mutable std::vector<QAccessible::Id> _ids;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("tovik::latex_ui::RenderMath"))
        if (auto* m = qobject_cast<RenderMath*>(object)) return new MathAccessible(m);
    return nullptr;
}

}  // namespace

void installMathAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace tovik::latex_ui
