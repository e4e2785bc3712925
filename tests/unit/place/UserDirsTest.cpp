#include "LinuxPlaceSystem.h"
#include "UserDirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fig::place {
namespace {

TEST(UserDirs, PicturesFolderAsTheDesktopWritesIt)
{
    // The home is only text for the parser here: no file or folder of this machine is read or
    // made, so the name need not exist; it holds a space and accents, as homes may.
    const std::string home = "/home/núria pérez";
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a Spanish desktop", "# Written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n"
                              "XDG_PICTURES_DIR=\"$HOME/Imágenes\"\n",
         home + "/Imágenes"},
        {"braces around HOME", "XDG_PICTURES_DIR=\"${HOME}/Fotos\"\n", home + "/Fotos"},
        {"a full path with a space", "XDG_PICTURES_DIR=\"/srv/fotos del colegio/\"\n", "/srv/fotos del colegio"},
        {"escaped quote and dollar", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", home + "/a \"b\" $c"},
        {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/Uno\"\nXDG_PICTURES_DIR=\"$HOME/Dos\"\n", home + "/Dos"},
        {"bare, with a comment", "XDG_PICTURES_DIR=$HOME/Fotos # mine\n", home + "/Fotos"},
        {"turned off: the home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        {"a relative path", "XDG_PICTURES_DIR=\"Imágenes\"\n", std::nullopt},
        {"not set", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n", std::nullopt},
        {"an empty value", "XDG_PICTURES_DIR=\"\"\n", std::nullopt},
        // The file is never run: a command in it stays text.
        {"a command", "XDG_PICTURES_DIR=\"$(touch /tmp/x)\"\n", std::nullopt},
        {"another name that ends alike", "MY_XDG_PICTURES_DIR=\"/otra\"\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesInUserDirs(c.text, home), c.expected) << c.what;
}

TEST(UserDirs, InstalledDataIsFoundBesideTheProgram)
{
    EXPECT_EQ(basesBesideProgram("/usr/libexec/figuretas/FIGURETAS", "../../share/figuretas"),
              "/usr/share/figuretas/bases");
    EXPECT_EQ(basesBesideProgram("/opt/it's a prefix/usr/libexec/figuretas/FIGURETAS", "../../share/figuretas"),
              "/opt/it's a prefix/usr/share/figuretas/bases");
}

} // namespace
} // namespace fig::place
