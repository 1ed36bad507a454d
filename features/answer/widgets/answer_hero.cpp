/*
 * Flies pictures of tagged widgets from the page being left to their counterparts on the page
 * being opened. Departing grabs the look and global rectangle of what is visible into a map keyed
 * by tag; arriving takes matching entries out of that map and animates one label per match across
 * the window. Departing therefore has to run while the old page is still on screen, and arriving
 * once the new one has its geometry. The map, the clock and the flight count are shared by every
 * caller.
 */
#include "features/answer/widgets/answer_hero.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik::answer::hero {
namespace {

constexpr const char* kTagProperty = "tovikHeroTag";

struct Departure {
    QPixmap look;
    QRect globalRect;
    qint64 at;  // ms on the monotonic clock
};

// A departure nobody arrived for soon after is stale: the page it was for never showed it.
constexpr qint64 kFreshMs = 1500;

qint64 now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QHash<QString, Departure>& departures() {
    static QHash<QString, Departure> map;
    return map;
}

int& inFlight() {
    static int n = 0;
    return n;
}

QRect rectIn(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint()), w->size());
}

}  // namespace

void setTag(QWidget* widget, const QString& tag) {
    widget->setProperty(kTagProperty, tag);
}

QString tagOf(const QWidget* widget) {
    return widget->property(kTagProperty).toString();
}

void depart(QWidget* root) {
    // Cleared before the null check, so a null root simply forgets what the last page left.
    departures().clear();
    if (!root) return;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString tag = tagOf(w);
        if (tag.isEmpty() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        // Only what is on screen flies: a tile scrolled out of its strip stays behind.
        if (w->visibleRegion().isEmpty()) continue;
        // When two visible widgets share a tag, the one found later replaces the earlier.
        departures().insert(tag, {w->grab(), QRect(w->mapToGlobal(QPoint()), w->size()), now()});
    }
}

int arrive(QWidget* page) {
    auto& pending = departures();
    for (auto it = pending.begin(); it != pending.end();)
        it = now() - it->at > kFreshMs ? pending.erase(it) : std::next(it);
    if (!page || pending.isEmpty()) return 0;
    QWidget* window = page->window();
    int started = 0;
    for (QWidget* target : page->findChildren<QWidget*>()) {
        // An untagged target looks up an empty string, which depart does not store, so it finds
        // nothing.
        const auto it = pending.constFind(tagOf(target));
        if (it == pending.constEnd() || !target->isVisible() || target->visibleRegion().isEmpty()) continue;
        const Departure departure = *it;
        // Taken out of the map, so a second target with the same tag starts no flight; the copy
        // above outlives the erase.
        pending.erase(it);
        const QRect from(window->mapFromGlobal(departure.globalRect.topLeft()), departure.globalRect.size());
        const QRect to = rectIn(target, window);
        // The counterpart waits, unseen but keeping its place, until the flight lands.
        auto* hidden = new QGraphicsOpacityEffect(target);
        hidden->setOpacity(0);
        target->setGraphicsEffect(hidden);
        auto* flyer = new QLabel(window);
        flyer->setAttribute(Qt::WA_TransparentForMouseEvents);
        flyer->setScaledContents(true);
        flyer->setPixmap(departure.look);
        flyer->setGeometry(from);
        flyer->show();
        flyer->raise();
        auto* flight = new QVariantAnimation(flyer);
        flight->setDuration(kFlightMs);
        flight->setEasingCurve(QEasingCurve::InOutCubic);
        flight->setStartValue(QRectF(from));
        flight->setEndValue(QRectF(to));
        QObject::connect(flight, &QVariantAnimation::valueChanged, flyer,
                         [flyer](const QVariant& v) { flyer->setGeometry(v.toRectF().toRect()); });
        // The target can be destroyed before the flight ends, and the guarded pointer then reads
        // null. Clearing the effect deletes it and shows the counterpart again.
        QPointer<QWidget> landing = target;
        QObject::connect(flight, &QVariantAnimation::finished, flyer, [flyer, landing] {
            if (landing) landing->setGraphicsEffect(nullptr);
            flyer->deleteLater();
        });
        // A page closed mid-flight takes its counterpart along; the flyer goes with the flight.
        QObject::connect(target, &QObject::destroyed, flyer, [flight] { flight->setCurrentTime(kFlightMs); });
        ++inFlight();
        // Counted down when the label is destroyed rather than at landing: deleteLater waits for
        // the event loop, so flying() stays above zero until then.
        QObject::connect(flyer, &QObject::destroyed, [] { --inFlight(); });
        flight->start();
        ++started;
    }
    return started;
}

int flying() {
    return inFlight();
}

}  // namespace tovik::answer::hero
