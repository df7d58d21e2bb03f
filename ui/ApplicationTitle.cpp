#include "ui/ApplicationTitle.h"

#include "ui/ExecutablePath.h"

QString ApplicationTitle(const QString& ExecutablePath)
{
    QString Name = ExecutablePath.mid(FileNameStart(ExecutablePath));
    const qsizetype Dot = Name.indexOf(u'.');
    if (Dot >= 0) {
        Name.truncate(Dot);
    }
    // The first character is one code point, which takes two UTF-16 units outside the BMP.
    const qsizetype First = Name.size() >= 2 && Name[0].isHighSurrogate() && Name[1].isLowSurrogate() ? 2 : 1;
    if (Name.size() <= First) {
        return Name;
    }
    return Name.left(First) + Name.mid(First).toLower();
}
