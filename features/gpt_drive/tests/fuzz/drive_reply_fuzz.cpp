// The drive's reply readers on arbitrary bytes: the listing, file, folder and storage readers, the
// status test and the download name, over the decoded reply and over each of its members. A reader
// may refuse a reply by throwing (the repository turns that into a failure); nothing else may go
// wrong.
#include "features/gpt_drive/data/drive_readers.h"
#include "testing/fuzz/json_replies.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {

void readAll(const Json& reply) {
    try {
        const GptDriveDataEntity listing = listingFromJson(replyObject(reply));
        for (const auto& f : listing.files) (void)toJson(f);
        for (const auto& f : listing.folders) (void)toJson(f);
    } catch (const std::exception&) {
    }
    try {
        (void)toJson(fileFromJson(reply));
    } catch (const std::exception&) {
    }
    try {
        (void)toJson(folderFromJson(reply));
    } catch (const std::exception&) {
    }
    try {
        (void)storageFromJson(reply);
    } catch (const std::exception&) {
    }
    (void)statusSucceeded(reply, false);
    (void)statusSucceeded(reply, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    (void)safeDownloadName(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)),
                           QStringLiteral("file"));
    tovik::fuzz::forReplyAndMembers(data, size, readAll);
    return 0;
}
