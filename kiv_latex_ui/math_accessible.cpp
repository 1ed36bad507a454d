/*
 * Exposes a formula widget to assistive technology as an equation whose descendants mirror its
 * part tree. The widget's interface creates part interfaces on demand, registers them with Qt and
 * remembers their ids, and nested parts ask that same root for their children. A part interface
 * stores only a path of child indices and resolves it against the widget's current parts on each
 * query, so it reads the latest layout and turns invalid when its path leads nowhere. The factory
 * has to be installed before Qt can create any of this for a formula.
 */
#include "kiv_latex_ui/math_accessible.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>
#include <map>
#include <tuple>

#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {

namespace {

class MathAccessible;

// Where `child` stands among the children of `node`; -1 when it is none of them.
int indexAmong(const QAccessibleInterface& node, const QAccessibleInterface* child) {
    // Comparing pointers works because nodeFor returns the registered interface again for the same
    // part, as long as Qt still holds it.
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i) == child) return i;
    return -1;
}

// The child of `node` under the screen point (x, y), if any.
QAccessibleInterface* childUnder(const QAccessibleInterface& node, int x, int y) {
    // Looks at direct children only, and the first one whose rectangle holds the point wins.
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i)->rect().contains(x, y)) return node.child(i);
    return nullptr;
}

// A part of a formula, found again from the formula's part tree by its path of child indices.
class MathPartAccessible : public QAccessibleInterface {
  public:
    MathPartAccessible(MathAccessible* root, QAccessibleInterface* parent, RenderMath* math,
                       std::vector<int> path)
        : _root(root), _parent(parent), _math(math), _path(std::move(path)) {}

    // Follows the path from the top: {1, 0} is the first child of the second top-level part. Each
    // index is checked because the parts may have changed since the path was stored. The pointer
    // belongs to the widget's list, so fetch it anew for each query.
    const RenderMath::Part* part() const {
        if (_math.isNull()) return nullptr;
        const std::vector<RenderMath::Part>* list = &_math->parts();
        const RenderMath::Part* p = nullptr;
        for (const int i : _path) {
            if (i < 0 || i >= int(list->size())) return nullptr;
            p = &(*list)[size_t(i)];
            list = &p->children;
        }
        return p;
    }
    bool isValid() const override { return part() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _parent->window(); }
    QAccessibleInterface* parent() const override { return _parent; }
    QAccessibleInterface* child(int index) const override;
    int childCount() const override {
        const RenderMath::Part* p = part();
        return p ? int(p->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexAmong(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }
    QString text(QAccessible::Text t) const override {
        const RenderMath::Part* p = part();
        if (!p || t != QAccessible::Name) return {};
        return p->label;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const RenderMath::Part* p = part();
        if (!p) return {};
        // Rounded outwards to whole pixels in widget coordinates, then moved to the screen.
        const QRect local = p->rect.toAlignedRect();
        return QRect(_math->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return childCount() > 0 ? QAccessible::Grouping : QAccessible::StaticText;
    }
    QAccessible::State state() const override { return {}; }

  private:
    MathAccessible* _root;
    QAccessibleInterface* _parent;
    // Becomes null when the widget is destroyed, after which part() finds nothing and the
    // interface reports itself invalid.
    QPointer<RenderMath> _math;
    std::vector<int> _path;
};

class MathAccessible : public QAccessibleWidget {
  public:
    explicit MathAccessible(RenderMath* w) : QAccessibleWidget(w, QAccessible::Equation) {}
    // Registration handed the part interfaces to Qt, so they are deleted through their ids. They
    // hold a plain pointer to this object and must not outlive it.
    ~MathAccessible() override {
        for (QAccessible::Id id : _ids) QAccessible::deleteAccessibleInterface(id);
    }

    RenderMath* math() const { return static_cast<RenderMath*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // The formula's label serves as the name; other kinds of text come from the base class.
        if (t == QAccessible::Name) return math()->label();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(math()->parts().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return nodeFor(const_cast<MathAccessible*>(this), {index});
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexAmong(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }

    // The node of the part at `path`: kept under (span, depth, occurrence), so that a part keeps
    // its node while the formula is laid out again.
    QAccessibleInterface* nodeFor(QAccessibleInterface* parent, std::vector<int> path) const {
        // The indices are not checked here and an empty path would leave p null, so callers must
        // pass a path they have verified, as both child methods do.
        const std::vector<RenderMath::Part>* list = &math()->parts();
        const RenderMath::Part* p = nullptr;
        for (const int i : path) {
            p = &(*list)[size_t(i)];
            list = &p->children;
        }
        // The depth keeps nested parts with the same span apart.
        const Key key{p->span.start, p->span.end, p->depth, p->occurrence};
        // The id is looked up with Qt again, since the interface may be gone by now; in that case
        // a new node takes over the key.
        if (auto it = _nodes.find(key); it != _nodes.end())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
        auto* node =
            new MathPartAccessible(const_cast<MathAccessible*>(this), parent, math(), std::move(path));
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(node);
        _ids.push_back(id);
        _nodes[key] = id;
        return node;
    }

  private:
    using Key = std::tuple<int, int, int, int>;
    // Mutable because the const child queries fill both containers.
    mutable std::vector<QAccessible::Id> _ids;
    mutable std::map<Key, QAccessible::Id> _nodes;
};

// Defined down here because it needs the complete MathAccessible. The new path is this part's path
// plus the index.
QAccessibleInterface* MathPartAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    std::vector<int> path = _path;
    path.push_back(index);
    return _root->nodeFor(const_cast<MathPartAccessible*>(this), std::move(path));
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("tovik::latex_ui::RenderMath"))
        if (auto* m = qobject_cast<RenderMath*>(object)) return new MathAccessible(m);
    // Null tells Qt that this factory does not handle the object.
    return nullptr;
}

}  // namespace

void installMathAccessibility() {
    // The static initialiser runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace tovik::latex_ui
