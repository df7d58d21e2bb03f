#include "ui/DesktopDensity.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

qreal TakenScaleFactor = 1.0;

} // namespace

void TakeOverDensityScaling()
{
    bool Valid = false;
    const qreal Factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&Valid);
    if (Valid && Factor > 0) {
        TakenScaleFactor = Factor;
    }
    // Qt applies these even with its high-DPI scaling off; per-screen factors have no single density
    // to fold in, so they go.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

qreal DesktopDpi()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    return (Screen ? Screen->logicalDotsPerInchY() : 96.0) * TakenScaleFactor;
}
