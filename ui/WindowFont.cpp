/*
 * Chooses the font family once, sizes fonts from it in pixels, and measures the line height that
 * layout scaling can use. The family lookup queries Qt's font database, so the application object
 * must exist before the first call. Control fonts scale with screen density, heading fonts with a
 * text height the caller passes in.
 */
#include "ui/WindowFont.h"

#include "ui/DensityScale.h"
#include "ui/DesktopDensity.h"
#include "ui/TahomaFiles.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

const QString Tahoma = QStringLiteral("Tahoma");

QString WindowFontFamily()
{
    // The search runs on the first call only; fonts installed later go unnoticed until restart.
    static const QString Family = [] {
        if (QFontDatabase::families().contains(Tahoma)) {
            return Tahoma;
        }
        for (const QString& File : TahomaFiles()) {
            QFontDatabase::addApplicationFont(File);
        }
        // Asks the database again instead of checking each load, so a file that failed to load
        // just leads to the fallback.
        return QFontDatabase::families().contains(Tahoma) ? Tahoma : QStringLiteral("Sans Serif");
    }();
    return Family;
}

// winAscent + winDescent, each rounded to whole pixels as Windows does; 0 when Font has no usable
// OS/2 table.
int WindowsTextHeight(const QFont& Font)
{
    const QRawFont Raw = QRawFont::fromFont(Font);
    const QByteArray Os2 = Raw.fontTable("OS/2");
    constexpr int WinAscentOffset = 74;
    constexpr int WinDescentOffset = 76;
    // Both fields are two bytes wide, so the table must hold at least 78 bytes before they are
    // read.
    if (!Raw.isValid() || Os2.size() < WinDescentOffset + 2 || Raw.unitsPerEm() <= 0) {
        return 0;
    }
    const auto WinAscent = qFromBigEndian<quint16>(Os2.constData() + WinAscentOffset);
    const auto WinDescent = qFromBigEndian<quint16>(Os2.constData() + WinDescentOffset);
    const qreal PixelsPerUnit = Raw.pixelSize() / Raw.unitsPerEm();
    return static_cast<int>(std::lround(WinAscent * PixelsPerUnit) + std::lround(WinDescent * PixelsPerUnit));
}

} // namespace

QFont WindowFont()
{
    return WindowFont(DesktopDpi());
}

QFont WindowFont(qreal LogicalDpi)
{
    QFont Font(WindowFontFamily());
    Font.setStyleHint(QFont::SansSerif);
    // At 144 dpi 16.5 rounds to 17; the floor of 1 matters because Qt rejects pixel sizes of zero
    // or less.
    Font.setPixelSize(std::max(1, static_cast<int>(std::lround(11.0 * LogicalDpi / 96.0))));
    return Font;
}

QFont HeadingFont(const QFont& Font, int TextHeight)
{
    QFont Heading(Font);
    Heading.setBold(true);
    Heading.setPixelSize(std::max(1, ScaleBy(16, TextHeight, DesignTextHeight)));
    return Heading;
}

int TextHeight(const QFont& Font)
{
    // A zero from the table lookup loses to Qt's height here, so it needs no separate check.
    return std::max(QFontMetrics(Font).height(), WindowsTextHeight(Font));
}
