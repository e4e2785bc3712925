#include "Theme.h"

#include <QImageReader>
#include <QPixmap>

namespace fig::toolkit {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
}

QIcon programIcon()
{
    // With the format named and no guessing, the image reader does not ask every image
    // plugin whether it can read the file, which would load each of them and the libraries
    // behind them before the window is up.
    static const QIcon icon = [] {
        QImageReader reader(QStringLiteral(":/icon/icon32.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return QIcon(QPixmap::fromImage(reader.read()));
    }();
    return icon;
}

QFont windowFont(int pixelSize, bool bold, Face face)
{
    const QString named = face == Face::Serif ? QStringLiteral("MS Serif") : QStringLiteral("MS Sans Serif");
    // The installed substitutes come first, so the font is found without first looking for
    // the named face, which is never installed, and asking for the fallbacks of a face that
    // is missing, which costs about as much again as loading the font.
    QFont font;
    font.setFamilies(QFont::substitutes(named) << named);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace fig::toolkit
