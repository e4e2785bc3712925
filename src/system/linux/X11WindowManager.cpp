#include "toolkit/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace fig::toolkit {
namespace {

// Window managers answer within a few milliseconds; this only bounds the wait for one that
// never does, which costs the program a window placed as though it had no frame.
constexpr auto kAnswerWait = std::chrono::milliseconds(500);
constexpr auto kPollInterval = std::chrono::milliseconds(2);

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window property of the given type; empty when it is not set.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

// A window manager announces itself by a window on the root that names itself in turn; a
// root property left behind by a manager that has gone names a window that no longer does.
bool windowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto fromRoot = values(c, root, check, XCB_ATOM_WINDOW);
    if (fromRoot.size() != 1)
        return false;
    const auto fromItself = values(c, fromRoot.front(), check, XCB_ATOM_WINDOW);
    return fromItself.size() == 1 && fromItself.front() == fromRoot.front();
}

std::optional<QMargins> extentsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    // The property lists left, right, top and bottom.
    const auto v = values(c, window, extents, XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

void requestExtents(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t request)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Every window of the program asks for a border and a title bar, so an empty frame tells
// nothing: gnome-shell 48 draws the frames of X11 windows in a client of its own, answers the
// request with an empty frame at once, and sets the real one only once that client has framed
// the mapped window.
bool isFrame(const std::optional<QMargins>& extents) { return extents && !extents->isNull(); }

// The frame extents the manager sets on the window, waited for a moment; an empty frame ends
// the wait only where it is a manager's answer, not the frame it draws.
std::optional<QMargins> awaitExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, bool emptyAnswers)
{
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    do {
        if (auto answer = extentsOf(c, window, extents); isFrame(answer) || (answer && emptyAnswers))
            return answer;
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A connection of the program's own to $DISPLAY, for a start that has no Qt yet; root is 0
// when no X server could be reached.
struct OwnConnection {
    OwnConnection()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        int screenNumber = 0;
        connection.reset(xcb_connect(display, &screenNumber));
        if (xcb_connection_has_error(connection.get()))
            return;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem)
            root = screens.data->root;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection{nullptr, &xcb_disconnect};
    xcb_window_t root = 0;
};

// The fields of _MOTIF_WM_HINTS that say which functions and decorations the window wants.
constexpr std::uint32_t kMotifFunctions = 1, kMotifDecorations = 2;
constexpr std::uint32_t kFunctionMove = 4, kFunctionClose = 32;
constexpr std::uint32_t kDecorationBorder = 2, kDecorationTitle = 8, kDecorationMenu = 16;

} // namespace

void askForCloseBoxOnly(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
    const std::uint32_t values[5] = {kMotifFunctions | kMotifDecorations, kFunctionMove | kFunctionClose,
                                     kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), hints, hints, 32, 5, values);
    xcb_flush(c);
}

void nameDesktopEntry(QWidget* window)
{
    xcb_connection_t* c = connection();
    const QByteArray name = QGuiApplication::desktopFileName().toUtf8();
    if (!c || name.isEmpty())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    for (const char* property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, property), utf8, 8, std::uint32_t(name.size()),
                            name.constData());
    xcb_flush(c);
}

std::optional<QMargins> frameExtentsInAdvance(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    if (!windowManagerRuns(c, root))
        return QMargins();

    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (auto known = extentsOf(c, id, extents); isFrame(known))
        return known;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const auto supported = values(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;

    requestExtents(c, root, id, request);
    auto answer = awaitExtents(c, id, extents, true);
    return isFrame(answer) ? answer : std::nullopt;
}

bool requestActivation(QWidget* window, std::uint32_t time)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const auto id = xcb_window_t(window->winId());
    ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry || !windowManagerRuns(c, geometry->root))
        return false;
    const xcb_window_t root = geometry->root;
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    const auto supported = values(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), activeWindow) == supported.end())
        return false;

    // Qt keeps the user time on a window of its own that the top-level window names.
    const auto timeWindow = values(c, id, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    if (time != XCB_CURRENT_TIME)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, timeWindow.size() == 1 ? timeWindow.front() : id,
                            atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = activeWindow;
    message.data.data32[0] = 1;
    message.data.data32[1] = time;
    message.data.data32[2] = XCB_NONE;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

std::optional<std::uint32_t> serverTimeNow()
{
    OwnConnection own;
    xcb_connection_t* c = own.connection.get();
    if (!own.root)
        return std::nullopt;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, own.root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    // The server sends nothing else to a window no one else knows of.
    while (auto* event = xcb_wait_for_event(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == window)
                return change->time;
        }
    }
    return std::nullopt;
}

void endStartupNotification(const std::string& startupId)
{
    OwnConnection own;
    xcb_connection_t* c = own.connection.get();
    if (!own.root || startupId.empty())
        return;
    // A value with a space, a quote or a backslash in it has each escaped.
    std::string text = "remove: ID=";
    for (const char ch : startupId) {
        if (ch == ' ' || ch == '"' || ch == '\\')
            text += '\\';
        text += ch;
    }
    text += '\0';
    // The message goes in pieces of 20 bytes, the first of one kind and the rest of another,
    // from a window of the sender's own, to every client that watches the root's properties.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, own.root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    for (std::size_t at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = window;
        message.type = at == 0 ? begin : more;
        std::memcpy(message.data.data8, text.data() + at, std::min<std::size_t>(20, text.size() - at));
        xcb_send_event(c, 0, own.root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&message));
    }
    xcb_destroy_window(c, window);
    // Every piece has reached the server before the connection closes.
    ReplyPtr<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
}

bool programPlacesMappedWindows() { return connection() != nullptr; }

void flushWindowRequests()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

std::optional<QMargins> frameExtentsSet(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    auto extents = extentsOf(c, xcb_window_t(window->winId()), atom(c, "_NET_FRAME_EXTENTS"));
    return isFrame(extents) ? extents : std::nullopt;
}

bool windowSystemHasItWherePut(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return true;
    const auto id = xcb_window_t(window->winId());
    ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return true;
    ReplyPtr<xcb_translate_coordinates_reply_t> onRoot(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr), &std::free);
    if (!onRoot)
        return true;
    // Qt keeps the place in device-independent pixels; the server has the screen's own.
    const QPointF put = QPointF(window->geometry().topLeft()) * window->devicePixelRatioF();
    return std::abs(onRoot->dst_x - put.x()) <= 1 && std::abs(onRoot->dst_y - put.y()) <= 1;
}

} // namespace fig::toolkit

namespace fig::toolkit {
namespace {

// Reads the frame-extents changes of the windows followed, as the X server reports them to
// Qt's connection: Qt asks for property changes on every window it makes.
class FrameExtentsFollower final : public QAbstractNativeEventFilter {
public:
    static FrameExtentsFollower& instance(xcb_connection_t* c)
    {
        static FrameExtentsFollower* follower = [c] {
            auto* f = new FrameExtentsFollower(atom(c, "_NET_FRAME_EXTENTS"));
            qApp->installNativeEventFilter(f);
            return f;
        }();
        return *follower;
    }

    void follow(xcb_window_t window, std::function<bool(const QMargins&)> framed)
    {
        followed_[window] = std::move(framed);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || followed_.empty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        const auto it = followed_.find(change->window);
        if (change->atom != extents_ || change->state != XCB_PROPERTY_NEW_VALUE || it == followed_.end())
            return false;
        xcb_connection_t* c = connection();
        const auto frame = c ? extentsOf(c, change->window, extents_) : std::nullopt;
        if (frame) {
            // The call may follow another window, or end this one's following.
            auto framed = it->second;
            if (!framed(*frame))
                followed_.erase(change->window);
        }
        return false;
    }

private:
    explicit FrameExtentsFollower(xcb_atom_t extents) : extents_(extents) {}

    xcb_atom_t extents_;
    std::map<xcb_window_t, std::function<bool(const QMargins&)>> followed_;
};

} // namespace

void followFrameExtents(QWidget* window, std::function<bool(const QMargins&)> framed)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    FrameExtentsFollower::instance(c).follow(xcb_window_t(window->winId()), std::move(framed));
}

} // namespace fig::toolkit
