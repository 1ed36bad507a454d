#pragma once

#include "platform/json/json.h"
#include "rovivod_ai/src/data/process/in_memory_task_runtime.h"

#include <initializer_list>

// The small grammar that tasks and workflows share for one step object.
namespace tovik::rovivod_ai::task_grammar {

// The first value under the keys that is a text not blank after trimming, trimmed.
std::optional<QString> firstTrimmedText(const Json& map, std::initializer_list<const char*> keys);
// An integer, or a text that reads as one; none otherwise.
std::optional<qint64> integerOf(const Json& value);
// The text in double quotes, as the task messages name a task, step or input.
QString quoted(const QString& text);
// Every run of white space as one space, trimmed.
QString collapseSpace(const QString& text);
// Lines at "\n" or "\r\n", trimmed, empty ones dropped; one line holding commas is split at them
// (trimmed pieces, empty ones kept when `keepEmpty`).
QStringList splitItems(const QString& text, bool keepEmpty);
// (error, step) of a step object at 1-based position n.
std::pair<std::optional<QString>, InMemoryTaskRuntime::Step> parseStepObject(const Json& map, int n);

}  // namespace tovik::rovivod_ai::task_grammar
