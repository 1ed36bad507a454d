#pragma once
// A lean reader of the run stream's frequent events (steps, sources, answer deltas), straight from
// the event's text: one pass over it, the members the mapping reads kept as places in the text,
// their text made only when read. It accepts exactly the documents the JSON parser accepts and
// reads their members the same way; where it could not be sure of that (a fraction or exponent
// where a text or time is read, an exponent of three digits or more, a very long number, an
// unpaired surrogate in the raw text) it declines, and the caller takes the parser's way.
#include "features/razaravev/domain/entities/razaravev_run_event.h"

#include <QStringView>

#include <optional>

namespace tovik::razaravev {

// The event as RAzaravevRunEventMapper::fromSse gives it, or none when the reader declines (an
// event name it does not read, or data it leaves to the parser).
std::optional<RAzaravevRunEvent> readFrequentRunEvent(const QString& name, QStringView data);

}  // namespace tovik::razaravev
