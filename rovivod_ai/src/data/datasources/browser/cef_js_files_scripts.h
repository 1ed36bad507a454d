// The page scripts of the state, download, upload and capture operations: arguments as constants
// written by the JSON writer, then the body that answers one JSON text.
#pragma once

#include <QString>

#include <optional>

namespace tovik::rovivod_ai::bridge_scripts {

// Local storage, or session storage for the type "session": one key, a write, or every key.
QString storageScript(const std::optional<QString>& key, const QString& type, const std::optional<QString>& valueToSet);
// The last `limit` failed requests the bridge recorded; `clear` empties the page's list.
QString networkErrorsScript(bool clear, int limit);
// What the element leads to: "href" (its address, src, form action or data-href / data-url) and
// "filename" (its download attribute); "error" alone when there is no element.
QString elementDownloadUrlScript(const QString& selector);
// Puts the files (a JSON list of {name, mime, base64}) into the file input the selector names,
// else the page's first one, with input and change events.
QString setFileInputScript(const QString& filesJson, const QString& selector);
// Scrolls the window to y; answers previous, y, innerHeight, scrollHeight, url, title.
QString scrollMetricsScript(qint64 y);
// Starts the page drawing itself into a canvas (window.__agentShot), and reads that slot.
QString startDomSnapshotScript(qint64 maxHeight);
const QString& domSnapshotPollScript();
// The document as HTML, and its visible text (at most 500,000 characters).
const QString& pageHtmlScript();
const QString& pageTextForSaveScript();

}  // namespace tovik::rovivod_ai::bridge_scripts
