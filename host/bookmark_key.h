#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tovik::host {

// The per-install key that folder bookmarks are signed with: 32 random bytes kept in the desktop's
// keychain, made the first time it is needed.
class BookmarkKey {
  public:
    static constexpr int kBytes = 32;

    // The key of this install. Read once per process (waiting at most `timeoutMs` for the keychain);
    // when the keychain cannot be had, a key of this process only, so that bookmarks made now do
    // not restore in a later run and the user grants the folder again.
    static QByteArray current();

    // Replaces where the key comes from (tests); an empty function goes back to the keychain.
    static void setSource(std::function<QByteArray()> source);

    // The keychain's key under `service`, made and stored when there is none; empty on failure.
    static QByteArray fromKeychain(const QString& service, int timeoutMs);
};

}  // namespace tovik::host
