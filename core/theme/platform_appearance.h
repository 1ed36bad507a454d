#pragma once

#include "core/theme/app_theme_type.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QDBusVariant;
class QProcess;

namespace tovik::core {

// What the desktop says about appearance: its light/dark preference (the XDG desktop portal's
// "color-scheme", else GNOME's gsettings key), whether animations are turned off, and the
// bold-text flag (no Linux desktop has one; it stays off unless set). Values follow the
// desktop live; a value set by hand pins it and ignores the desktop from then on.
class PlatformAppearance : public QObject {
    Q_OBJECT
  public:
    static PlatformAppearance& instance();

    Brightness brightness() const { return _brightness; }
    bool animationsDisabled() const { return _animationsDisabled; }
    bool boldText() const { return _boldText; }

    void overrideBrightness(Brightness value);
    void overrideAnimationsDisabled(bool value);
    void overrideBoldText(bool value);

    // The portal's color-scheme value: 1 prefers dark, everything else reads as light.
    static Brightness brightnessFromPortal(uint value);
    // gsettings' printed value of color-scheme: 'prefer-dark' is dark.
    static Brightness brightnessFromGsettings(const QString& printed);

  signals:
    void brightnessChanged(tovik::core::Brightness brightness);
    void animationsDisabledChanged(bool disabled);
    void boldTextChanged(bool bold);

  private slots:
    void onPortalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

  private:
    PlatformAppearance();
    void startWatching();
    void readFromPortal();
    void startGsettingsFallback();
    void applyBrightness(Brightness value, bool fromPlatform);
    void applyAnimationsDisabled(bool value, bool fromPlatform);

    Brightness _brightness = Brightness::light;
    bool _animationsDisabled = false;
    bool _boldText = false;
    bool _brightnessPinned = false;
    bool _animationsPinned = false;
    bool _fallbackStarted = false;
    QPointer<QProcess> _monitor;
};

}  // namespace tovik::core
