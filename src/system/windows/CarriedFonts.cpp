#include "toolkit/CarriedFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace fig::toolkit {

void addCarriedFonts()
{
    // A font that cannot be read is left out: Qt then substitutes an installed face (Arial for
    // the sans-serif texts), as it would for a user who deleted the file.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

} // namespace fig::toolkit
