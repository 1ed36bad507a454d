#pragma once
// Artefacts (the files, tables, notes and charts a run produced) wherever the payloads carry them,
// without duplicates.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"
#include "platform/json/json_fwd.h"

#include <optional>

namespace tovik::razaravev {

struct RAzaravevArtefactMapper {
    static QList<RAzaravevArtefact> fromRaw(const Json& value);
    static std::optional<RAzaravevArtefact> fromMap(const Json& object);
    // Without duplicates: the first artefact of each "id:", "url:" or "title:kind:title" key.
    static QList<RAzaravevArtefact> merge(const QList<RAzaravevArtefact>& artefacts);
    static QList<RAzaravevGraph> graphsFrom(const QList<RAzaravevArtefact>& artefacts);
};

}  // namespace tovik::razaravev
