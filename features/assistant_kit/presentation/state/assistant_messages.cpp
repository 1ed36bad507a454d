/*
 * Turns a caught exception into text by throwing it again and sorting it by type; the pointer must
 * hold an exception.
 */
#include "features/assistant_kit/presentation/state/assistant_messages.h"

#include "core/errors/exceptions.h"

namespace tovik::assistant_kit {

QString shownText(const QString& text) {
    // Counted in UTF-16 units with the ellipsis on top: 450 units become 301, while exactly 300
    // stay whole.
    constexpr qsizetype kMax = 300;
    return text.size() > kMax ? text.left(kMax) + QChar(0x2026) : text;
}

QString errorTextOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::ApiException& a) {
        return shownText(a.message());
    } catch (const std::exception& x) {
        return shownText(QString::fromUtf8(x.what()));
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString fullErrorTextOf(const std::exception_ptr& e) {
    return core::errorText(e);
}

}  // namespace tovik::assistant_kit
