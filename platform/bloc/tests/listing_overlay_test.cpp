#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include "platform/bloc/listing_overlay.h"

#include <utility>

namespace listing_overlay_test {

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    QString id;
    QString text;
    QString alias;  // a second key the row answers to
};

using Overlay = ListingOverlay<QString, std::optional<Row>>;

// Runs a script of steps on one overlay, rows named by one letter, and gives what each listing
// showed as it landed, its rows' texts run together:
//   A<     listing A is asked for          -b     b is removed
//   A>abc  listing A lands with a, b, c    +d     d is kept (made here)
//   A!     listing A fails                 b=B    b is kept, its text now B
//   ?      "on its way" or "idle"
QStringList run(const QString& script) {
    Overlay overlay;
    QHash<QChar, Overlay::Ticket> tickets;
    QStringList shown;
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar first = step.front();
        if (step == u"?") {
            shown << (overlay.onItsWay() ? u"on its way"_s : u"idle"_s);
        } else if (first == u'-') {
            overlay.note(step.mid(1), std::nullopt);
        } else if (first == u'+') {
            overlay.note(step.mid(1), Row{step.mid(1), step.mid(1), {}});
        } else if (step.size() > 1 && step[1] == u'=') {
            overlay.note(QString(first), Row{QString(first), step.mid(2), {}});
        } else if (step.size() > 1 && step[1] == u'<') {
            tickets.insert(first, overlay.started());
        } else if (step.size() > 1 && step[1] == u'!') {
            (void)overlay.landed(tickets.value(first));
        } else if (step.size() > 1 && step[1] == u'>') {
            QList<Row> rows;
            for (const QChar id : step.mid(2)) rows.append(Row{QString(id), QString(id), {}});
            applyListingChanges(rows, overlay.landed(tickets.value(first)), &Row::id);
            QString texts;
            for (const Row& r : rows) texts += r.text;
            shown << texts;
        } else {
            ADD_FAILURE() << "no such step: " << step.toStdString();
        }
    }
    if (overlay.onItsWay()) shown << u"left on its way"_s;
    return shown;
}

}  // namespace

TEST(ListingOverlay, KeepsWhatChangedWhileAListingWasOnItsWay) {
    // A script, then what each of its listings showed as it landed.
    const std::pair<QString, QStringList> cases[] = {
        // A removed item stays out; a kept one replaces the listed one in place.
        {u"A< -b A>abc"_s, {u"ac"_s}},
        {u"A< b=B A>abc"_s, {u"aBc"_s}},
        // Added items come first, the latest first; the latest change of a key decides.
        {u"A< +d +e A>ab"_s, {u"edab"_s}},
        {u"A< +d -d -a a=A A>ab"_s, {u"Ab"_s}},
        // Overlapping listings: the first landing first leaves the second its change, and each
        // gets only what came after its own start.
        {u"A< B< -c A>ac B>ac"_s, {u"a"_s, u"a"_s}},
        {u"A< -b B< c=C B>abc A>abc"_s, {u"abC"_s, u"aC"_s}},
        // A failed listing forgets the changes: a later one starts clean.
        {u"A< -b A! ? C< C>ab"_s, {u"idle"_s, u"ab"_s}},
        // A change made while nothing is on its way is not kept.
        {u"-b A< A>ab"_s, {u"ab"_s}},
        // A ticket handed back twice gets nothing and leaves the other listing its changes.
        {u"A< B< -b A>ab A>ab B>ab"_s, {u"a"_s, u"ab"_s, u"a"_s}},
    };
    for (const auto& [script, shown] : cases) EXPECT_EQ(run(script), shown) << script.toStdString();
}

TEST(ListingOverlay, AnItemAnsweringToTwoKeysLeavesByEither) {
    Overlay overlay;
    const auto t = overlay.started();
    overlay.note(u"public-b"_s, std::nullopt);
    QList<Row> rows{Row{u"a"_s, u"a"_s, {}}, Row{u"b"_s, u"b"_s, u"public-b"_s}};
    applyListingChanges(rows, overlay.landed(t),
                        [](const Row& r, const QString& key) { return r.id == key || r.alias == key; });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, u"a"_s);
}

TEST(ListingOverlay, CarriesAValueOfTheCallersOwn) {
    // The form a holder uses when a change is not an item (here: the list a key left).
    ListingOverlay<QString, int> overlay;
    const auto t = overlay.started();
    overlay.note(u"f"_s, 1);
    overlay.note(u"g"_s, 2);
    overlay.note(u"f"_s, 3);
    const auto changes = overlay.landed(t);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].key, u"g"_s);
    EXPECT_EQ(changes[1].key, u"f"_s);
    EXPECT_EQ(changes[1].value, 3);
}

}  // namespace listing_overlay_test
