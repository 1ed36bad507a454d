#pragma once
// Reading a reply's list of entries (a history, a result's products).
#include "platform/json/json.h"

#include <QList>

#include <type_traits>

namespace tovik::assistant_kit {

// Each object of `list` (a member of a reply) read by `read`, in order; other items are passed
// over, and a missing list or a member of another kind reads as none.
template <class Read>
auto readObjects(const Json* list, Read read) {
    QList<std::invoke_result_t<Read&, const Json&>> out;
    if (!list || !list->is_array()) return out;
    for (const Json& item : *list)
        if (item.is_object()) out.append(read(item));
    return out;
}

}  // namespace tovik::assistant_kit
