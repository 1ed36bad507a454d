// The crash harness's judgement of one record: what its journal allows the store to hold.
#include "features/store_drive.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

struct Case {
    const char* journal;
    const char* seen;
    bool allowed;
};

TEST(StoreDriveJournal, AllowsTheSavedValueOrOneBegunAfterIt) {
    const Case cases[] = {
        {"", "-", true},                               // never written: absent
        {"w r a\n", "-", true},                        // the first write cut off
        {"w r a\n", "a", true},                        // ... or made
        {"w r a\ns r a\n", "-", false},                // saved, then lost
        {"w r a\ns r a\nw r b\n", "a", true},          // the next write cut off
        {"w r a\ns r a\nw r b\n", "b", true},          // ... or made
        {"w r a\ns r a\nw r b\n", "c", false},         // neither: torn or foreign
        {"w r a\ns r a\nw r b\ns r b\n", "a", false},  // saved b, holds a: lost
        {"w r a\ns r a\no r b\n", "b", true},          // a check saw b: settled at b
        {"w r *\n", "x", true},                        // any whole value
        {"w r a\ns r a\nw r *\n", "-", false},         // ... but not none
        {"w r a\ns r a\n", "!", false},                // unreadable
        {"w r a\ns r a\nw r b\ns r", "a", true},       // a cut last line counts for nothing
        {"w r a\ns r a\nw r b\ns r", "b", true},
    };
    for (const Case& c : cases) {
        const auto records = readJournal(QByteArray(c.journal));
        const JournalRecord record = records.value(QStringLiteral("r"));
        EXPECT_EQ(record.allows(QByteArray(c.seen)), c.allowed) << c.journal << " seen " << c.seen;
    }
}

}  // namespace
}  // namespace tovik::app
