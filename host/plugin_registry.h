#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace tovik::host {

class DeepLinkPlugin;

// One registered plug-in: its registration name and, when the host has something behind it on
// this platform, the object that serves it.
struct PluginRegistration {
    QString name;
    QPointer<QObject> plugin;
};

// The plug-ins of the window, by registration name, in the order they were registered.
class PluginRegistry {
  public:
    // Registers a plug-in under its name; a name registered earlier is left as it is.
    void registerPlugin(const QString& name, QObject* plugin = nullptr);

    bool contains(const QString& name) const;
    QObject* plugin(const QString& name) const;
    QStringList names() const;
    const QList<PluginRegistration>& registrations() const { return _registrations; }

  private:
    QList<PluginRegistration> _registrations;
};

// Registers the application's plug-ins in their fixed order. Only the deep-link plug-in has a host
// object on Linux; the others are served by the application library itself, or have nothing
// behind them here, and are registered by name so the table stays complete.
void registerPlugins(PluginRegistry& registry, DeepLinkPlugin* deepLinks);

}  // namespace tovik::host
