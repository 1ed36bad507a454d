#pragma once
// What the person is told when the data folder cannot be opened at start (a full disk, a folder
// that cannot be written), and how the run ends then: the start-up has nothing to go on with.

#include <QString>

#include <functional>

namespace tovik::app {

struct StorageFailureText {
    QString title;
    QString message;
};

// The notice's texts: what failed, that nothing stored was changed, and where the data folder is.
StorageFailureText storageFailureText(const QString& dataFolder, const QString& reason);

struct StorageFailureNotice {
    // A dialog the person closes; without a screen anyone reads (the offscreen platform) the log
    // line is the whole notice and the run ends at once.
    bool dialog = true;
    std::function<void(int status)> end;  // none: the application's event loop ends with the status
};

// The platform's notice: a dialog unless the platform shows nothing to a person.
StorageFailureNotice defaultStorageFailureNotice();

// Logs the failure, tells the person, and ends the run with status 1 (after the dialog is closed,
// when there is one). The dialog is returned to the event loop's care; it is made at once.
void reportStorageFailure(const QString& dataFolder, const QString& reason,
                          StorageFailureNotice notice = defaultStorageFailureNotice());

}  // namespace tovik::app
