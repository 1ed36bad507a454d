#pragma once

#include <QStringList>
#include <functional>

namespace tovik::host {

class DeepLinkPlugin;

// Receives the URLs opened with the application: those given on its command line and those that
// later starts hand over. It raises the main window and passes each URL the application handles
// (acceptDeepLink), unchanged and in order, to the deep-link plug-in; others are logged and dropped.
class AppDelegate {
  public:
    explicit AppDelegate(DeepLinkPlugin* deepLinks, std::function<void()> bringToFront);

    // Raises the window even for an empty list (a later start without URLs only asks for that).
    void openUrls(const QStringList& urls);

    // The arguments that name URLs (a scheme, then ":"), in order; the program name and options are not.
    static QStringList urlArguments(const QStringList& arguments);

  private:
    DeepLinkPlugin* _deepLinks;
    std::function<void()> _bringToFront;
};

}  // namespace tovik::host
