/*
 * Holds the options of the single default app in one static optional, where an empty value means
 * not initialised. Nothing here locks it.
 */
#include "platform/firebase/firebase_app.h"

namespace tovik::firebase {
namespace {

std::optional<FirebaseOptions>& current() {
    static std::optional<FirebaseOptions> options;
    return options;
}

}  // namespace

bool FirebaseApp::hasApps() {
    return current().has_value();
}

const std::optional<FirebaseOptions>& FirebaseApp::options() {
    return current();
}

QCoro::Task<void> FirebaseApp::initializeApp(FirebaseOptions options) {
    // Thrown inside a coroutine, so the caller sees it on awaiting the task; the stored options
    // stay unchanged.
    if (current())
        throw FirebaseException(QStringLiteral("core"), QStringLiteral("duplicate-app"),
                                QStringLiteral("A Firebase App named \"[DEFAULT]\" already exists"));
    current() = std::move(options);
    co_return;
}

void FirebaseApp::resetForTests() {
    current().reset();
}

}  // namespace tovik::firebase
