#pragma once
// Pictures that tests save for a person to look at, only when TOVIK_SHOTS_DIR names a folder.
#include "testing/helpers/event_loop.h"

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tovik::test {

// With TOVIK_SHOTS_DIR set, `w` saved there as `name`.png once the waiting events have run and
// `entranceMs` more have passed (entrance animations); false only when an asked-for picture could
// not be written.
inline bool shotIfAsked(QWidget* w, const QString& name, int entranceMs = 0) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    settle();
    if (entranceMs > 0) QTest::qWait(entranceMs);
    return w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

}  // namespace tovik::test
