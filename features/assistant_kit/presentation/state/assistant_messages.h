#pragma once
// The texts an assistant's snack bars show for a failure: server texts are cut before they reach
// a snack bar, since a reply may carry megabytes of text.
#include <QString>

#include <exception>

namespace tovik::assistant_kit {

// At most 300 characters, the cut marked with an ellipsis.
QString shownText(const QString& text);
// An API failure's message, another exception's text, else "Unknown error"; cut as above.
QString errorTextOf(const std::exception_ptr& e);
// The whole text, uncut: an API failure as its toString(), another exception's text, else
// "Unknown error" (for a message the caller prefixes or wraps).
QString fullErrorTextOf(const std::exception_ptr& e);

}  // namespace tovik::assistant_kit
