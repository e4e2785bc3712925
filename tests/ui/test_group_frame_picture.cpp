#include "../../src/toolkit/Containers.h"
#include "../../src/toolkit/Theme.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace fig::test {
namespace {

// Whether any image plugin other than GIF, which the swatches need, is mapped into the process.
bool otherImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") && !line.contains("/imageformats/libqgif"))
            return true;
    return false;
}

// A group frame looks the same whether the style finds its picture read ahead or reads the
// file itself, and reading it ahead loads no image plugin. Should a Qt release keep its
// pictures under other keys, the first check fails and says the plugins are back.
TEST(GroupFramePicture, ReadAheadItDrawsTheSamePixelsWithoutLoadingImagePlugins)
{
    toolkit::preloadStylePictures();
    toolkit::GroupFrame frame(nullptr, "RadioGroup1", {0, 0, 209, 193}, "Posiciones base");
    frame.setFont(toolkit::windowFont(13, true));
    const QImage readAhead = frame.grab().toImage();
    EXPECT_FALSE(otherImagePluginLoaded());

    QPixmapCache::clear();
    const QImage readByTheStyle = frame.grab().toImage();
    // The check above would see the plugins the style's own reading loads.
    EXPECT_TRUE(otherImagePluginLoaded());
    EXPECT_EQ(readAhead, readByTheStyle);
}

} // namespace
} // namespace fig::test
