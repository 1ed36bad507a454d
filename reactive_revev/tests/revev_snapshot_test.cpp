// Snapshots of the eye-offset table and of whole frame texts at fixed clock times, kept in
// tests/data/. Set TOVIK_UPDATE_GOLDEN to rewrite them after an intended change.
#include "reactive_revev/src/core/revev_controller.h"
#include "reactive_revev/src/engine/eye_fitting.h"
#include "reactive_revev/src/engine/states.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tovik::reactive_revev;

namespace {

// With TOVIK_SOURCE_DIR unset the prefix is empty and the path starts at the file system root
// instead of the source tree.
QString dataPath(const QString& name) {
    return qEnvironmentVariable("TOVIK_SOURCE_DIR") + u"/reactive_revev/tests/data/"_qs + name;
}

void compareWithGolden(const QString& name, const QString& text) {
    QFile file(dataPath(name));
    // Only the presence of the variable counts, so even TOVIK_UPDATE_GOLDEN=0 rewrites the file.
    // This branch returns before any comparison, so an update run does not tell whether the text
    // was right.
    if (qEnvironmentVariableIsSet("TOVIK_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList actual = text.split(u'\n');
    // Fatal, so that expected[i] below stays in range. One line too many or too few stops here,
    // before any single line is compared.
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString())
            << name.toStdString() << " line " << i + 1;
    }
}

// Four fixed decimals keep tiny numeric differences out of the text: 0.12341 and 0.12344 both give
// 0.1234.
QString n(double v) {
    return QString::number(v, 'f', 4);
}

QString frameText(const BotFrame& f) {
    QString out = u"body "_qs + n(f.bodyAlpha) + u' ' + f.path + u'\n';
    for (const auto& e : f.eyes) out += u"eye "_qs + n(e.alpha) + u' ' + e.transform + u' ' + e.path + u'\n';
    for (const auto& d : f.dots)
        out += u"dot "_qs + n(d.x) + u' ' + n(d.y) + u' ' + n(d.radius) + u' ' + n(d.alpha) + u' ' + d.path +
               u'\n';
    out += u"dotsBehind "_qs + (f.dotsBehind ? u"yes"_qs : u"no"_qs) + u'\n';
    for (const auto& a : f.arcs)
        out += u"arc "_qs + n(a.width) + u' ' + n(a.alpha) + u' ' + a.gradient.colors[0] + u' ' +
               a.gradient.colors[1] + u' ' + a.gradient.colors[2] + u' ' + a.path + u'\n';
    if (f.badge)
        out += u"badge "_qs + n(f.badge->x) + u' ' + n(f.badge->y) + u' ' + n(f.badge->radius) + u' ' +
               n(f.badgeWhite->radius) + u'\n';
    return out;
}

}  // namespace

// One line per pair of skin and state, with the skins outermost. The order comes from shapes() and
// states(), so reordering either one changes the snapshot even when every offset stays the same.
TEST(RevevSnapshot, EyeOffsetTable) {
    QString text;
    for (const auto& skin : shapes()) {
        for (const auto& def : states()) {
            const Vec2 v = decalageDesYeux(skin.profile, def.state);
            text += shapeName(skin.shape) + u' ' + stateName(def.state) + u' ' +
                    QString::number(v.x, 'f', 6) + u' ' + QString::number(v.y, 'f', 6) + u'\n';
        }
    }
    compareWithGolden(u"eye_offsets.txt"_qs, text);
}

TEST(RevevSnapshot, FramesAtFixedTimes) {
    double now = 0;
    RevevController c(std::nullopt, RevevPredefinedColor::teal, RevevShape::droplet, RevevState::idle,
                      [&] { return now; });
    c.lookAt(0, 0, -10);
    QString text;
    auto at = [&](double t, const char* what) {
        // The clock moves before the sample, so that the controller's clock and the sampled time
        // agree.
        now = t;
        text += u"== "_qs + QString::number(t) + u' ' + QString::fromLatin1(what) + u'\n' +
                frameText(c.engine().sample(t));
    };
    at(0.5, "idle droplet");
    // The clock is set before the state changes, so that the change happens at 1: the sample at
    // 1.3 then lies 0.3 after it, inside the blend, and the one at 2.5 lies 1.5 after it.
    now = 1;
    c.setState(RevevState::orbit);
    at(1.3, "orbit blending in");
    at(2.5, "orbit");
    now = 3;
    c.setShape(RevevShape::triangle);
    c.setState(RevevState::notify);
    at(3.2, "notify, droplet to triangle");
    now = 4;
    c.setState(RevevState::burst);
    at(4.5, "burst particles");
    compareWithGolden(u"frames.txt"_qs, text);
}
