// The library's reply readers on arbitrary bytes: the normalised reply, its creations (each written
// back and turned into an entity), the delete answer and the image type of each address. A reader
// may refuse a reply by throwing (the repository turns that into a failure); nothing else may go
// wrong.
#include "features/library/data/library_models.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::library;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)imageMimeTypeOf(imageExtensionOf(QString::fromUtf8(bytes)));
    const std::optional<Json> reply = json::parse(bytes);
    if (!reply) return 0;
    try {
        (void)readDeleted(*reply);
        for (const LibraryCreationModel& m : readCreations(normalizeLibraryReply(*reply))) {
            (void)m.toJson();
            (void)m.toEntity();
            if (m.imageUrl) (void)imageMimeTypeOf(imageExtensionOf(*m.imageUrl));
        }
    } catch (const std::exception&) {
    }
    try {
        (void)LibraryCreationModel::fromJson(*reply).toJson();
    } catch (const std::exception&) {
    }
    return 0;
}
