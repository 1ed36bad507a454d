#pragma once
// Fetching a picture with a plain GET: no login headers, a byte cap and a deadline.
#include "features/assistant_kit/domain/picture_fetch.h"

namespace tovik::assistant_kit {

// GET of an http or https address without login headers, at most `limit` bytes.
QCoro::Task<PlainDownload> plainGet(QString url, qint64 limit);

}  // namespace tovik::assistant_kit
