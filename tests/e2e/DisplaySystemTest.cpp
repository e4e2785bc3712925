// How the program chooses to reach the screen, from what the session's environment offers:
// through Xwayland on GNOME and KDE Plasma when an X server is there, otherwise Qt's own
// choice; no EGL for native windows on KDE; a user's own settings always kept.

#include "../../src/toolkit/DisplaySystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace fig::test {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

const char* const kVariables[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY", "XDG_CURRENT_DESKTOP",
                                  "QT_QPA_PLATFORM", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"};

std::optional<std::string> variable(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name).toStdString();
}

// Sets exactly the given variables of kVariables for one case, and puts the process's own
// values back afterwards.
class SessionEnvironment {
public:
    explicit SessionEnvironment(const Environment& env)
    {
        for (const char* name : kVariables) {
            saved_[name] = variable(name);
            const auto it = env.find(name);
            if (it != env.end() && it->second)
                qputenv(name, QByteArray::fromStdString(*it->second));
            else
                qunsetenv(name);
        }
    }
    ~SessionEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? qputenv(name.c_str(), QByteArray::fromStdString(*value)) : qunsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct Case {
    const char* what;
    Environment env;
    std::optional<std::string> platform;  // QT_QPA_PLATFORM while the application is made
    std::optional<std::string> buffers;   // QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
};

const std::string kThroughX = "xcb;wayland";
const Environment kWayland = {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}};

Environment with(Environment env, const Environment& more)
{
    for (const auto& [name, value] : more)
        env[name] = value;
    return env;
}

TEST(DisplaySystem, ChoosesXwaylandOnGnomeAndKdeOnlyWhereAnXServerIsOfferedAndKeepsTheUsersSettings)
{
    const Case cases[] = {
        {"GNOME on Wayland", with(kWayland, {{"XDG_CURRENT_DESKTOP", "GNOME"}}), kThroughX, std::nullopt},
        {"Ubuntu's GNOME", with(kWayland, {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}), kThroughX, std::nullopt},
        {"KDE on Wayland", with(kWayland, {{"XDG_CURRENT_DESKTOP", "KDE"}}), kThroughX, "none"},
        {"KDE with no X server", with(kWayland, {{"XDG_CURRENT_DESKTOP", "KDE"}, {"DISPLAY", std::nullopt}}),
         std::nullopt, "none"},
        {"GNOME with no X server", with(kWayland, {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DISPLAY", std::nullopt}}),
         std::nullopt, std::nullopt},
        {"the user's platform on KDE", with(kWayland, {{"XDG_CURRENT_DESKTOP", "KDE"}, {"QT_QPA_PLATFORM", "wayland"}}),
         "wayland", "none"},
        {"the user's buffers on KDE",
         with(kWayland, {{"XDG_CURRENT_DESKTOP", "KDE"}, {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "wayland-egl"}}),
         kThroughX, "wayland-egl"},
        {"another compositor", with(kWayland, {{"XDG_CURRENT_DESKTOP", "weston"}}), std::nullopt, std::nullopt},
        {"GNOME on X11", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "GNOME"}},
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SessionEnvironment session(c.env);
        toolkit::chooseDisplaySystem();
        EXPECT_EQ(variable("QT_QPA_PLATFORM"), c.platform) << c.what;
        EXPECT_EQ(variable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), c.buffers) << c.what;
        // Once the application object has chosen, the platform the program set is taken back,
        // and the user's own stays.
        toolkit::forgetDisplaySystemChoice();
        const auto users = c.env.count("QT_QPA_PLATFORM") ? c.env.at("QT_QPA_PLATFORM") : std::nullopt;
        EXPECT_EQ(variable("QT_QPA_PLATFORM"), users) << c.what;
    }
}

} // namespace
} // namespace fig::test
