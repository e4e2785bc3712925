#include "Theme.h"

namespace fig::toolkit {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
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
