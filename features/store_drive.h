#pragma once
// The crash harness's drive (scripts/crash-run): with TOVIK_STORE_DRIVE naming a folder, the
// running application first checks every store against the journal an earlier run left there,
// then writes through its own stores in a loop, journalling each write before it starts ("w") and
// once it reported saved ("s"), until it is killed.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tovik::app {

// What the journal allows one record to hold now: the last value reported saved (none: the
// record may also be absent) and the values of writes begun after it. "*" stands for any value
// that reads back whole; "-" for an absent record.
struct JournalRecord {
    QByteArray saved;  // empty: never saved
    QList<QByteArray> pending;
    bool allows(const QByteArray& observed) const;
};

// The records of a journal's lines ("w <record> <fingerprint>", "s ...", "o ..." a value seen by
// a check); a last line without its newline (cut by the kill) is left out.
QHash<QString, JournalRecord> readJournal(const QByteArray& journal);

// Starts the drive when TOVIK_STORE_DRIVE is set; the application is shown and its stores open.
void startStoreDriveIfAsked();

}  // namespace tovik::app
