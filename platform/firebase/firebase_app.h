#pragma once
// The Firebase core of this application: which project it belongs to. Initialising stores the
// options for the other Firebase services (authentication reads the API key from it); a second
// initialisation fails with the code "duplicate-app", as the platform's own core does.

#include "platform/firebase/firebase_exception.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tovik::firebase {

struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString iosClientId;
    QString iosBundleId;
    bool operator==(const FirebaseOptions&) const = default;
};

class FirebaseApp {
  public:
    // True once an app was initialised in this process.
    static bool hasApps();
    // The options of the default app; none before initialisation.
    static const std::optional<FirebaseOptions>& options();
    // Completes once the default app exists; throws FirebaseException "duplicate-app" when it did.
    static QCoro::Task<void> initializeApp(FirebaseOptions options);

    static void resetForTests();
};

}  // namespace tovik::firebase
