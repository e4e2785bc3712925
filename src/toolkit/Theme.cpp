#include "Theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstddef>

namespace fig::toolkit {

void useOwnLook()
{
    // Fusion is what Qt picks where no desktop theme speaks; KDE's theme would pick the
    // desktop's style when one is installed, and both desktops' themes bring their colours.
    // The palette is the style's own, so the theme's colours reach no control.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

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

namespace {

// The key under which QPixmap keeps a picture it read from a file: the path, the file's time
// and size and the kind of pixmap, the numbers written byte by byte, low digit first.
template <typename T>
QString hexBytes(T value)
{
    static constexpr char digits[] = "0123456789abcdef";
    QString text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        text += QLatin1Char(digits[bytes[i] & 0xf]);
        text += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return text;
}

QString pixmapCacheKey(const QFileInfo& info)
{
    constexpr unsigned kPixmapType = 0;
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
           + hexBytes(unsigned(info.lastModified().toSecsSinceEpoch())) + hexBytes(quint64(info.size()))
           + hexBytes(kPixmapType);
}

} // namespace

void preloadStylePictures()
{
    // Every group frame is drawn from this picture, opened by name alone; the image reader
    // then asks every image plugin whether it can read the file before reading it
    // as PNG itself, loading each plugin and the libraries behind it. Read once as PNG and
    // kept where the style looks first, it is the same picture without the plugins. Should the
    // key ever differ, the style reads the file as before.
    const QFileInfo info(QString::fromLatin1(kGroupFramePicture));
    if (!info.exists())
        return;
    QImageReader reader(info.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(pixmapCacheKey(info), QPixmap::fromImage(picture));
}

namespace {

// The first installed substitute of the named face, alone, so the font is found without first
// looking for the named face, which is never installed. One family rather than the whole list:
// Qt asks fontconfig for the fallbacks of every font given more than one family as soon as
// it is loaded, where for one family it asks only when a character is missing from it. With
// no substitute installed the list is kept and the font database picks as before.
QStringList installedFamilies(const QString& named)
{
    // The database's own list, read as it is: asking whether each family exists would have
    // fontconfig resolve it as an alias first, a whole match for every name.
    const QStringList installed = QFontDatabase::families();
    QStringList families = QFont::substitutes(named);
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return {family};
    return families << named;
}

} // namespace

QFont windowFont(int pixelSize, bool bold, Face face)
{
    static const QStringList sans = installedFamilies(QStringLiteral("MS Sans Serif"));
    static const QStringList serif = installedFamilies(QStringLiteral("MS Serif"));
    QFont font;
    font.setFamilies(face == Face::Serif ? serif : sans);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace fig::toolkit
