// Waits for a top-level window whose title starts with the given text and asks it to close,
// as a window manager's close button does (WM_DELETE_WINDOW).
//
//   close-window TITLE-PREFIX [SECONDS]   exit 0 when asked, 1 when no such window appeared

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Depth-first search from `window`, checking a parent before its children; returns the first
// window whose name starts with `prefix`, or 0. An empty prefix matches the first named window.
Window Find(Display* display, Window window, const std::string& prefix) {
    char* name = nullptr;
    // The name is freed before any return, whether it matches or not.
    if (XFetchName(display, window, &name) && name != nullptr) {
        const bool match = std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
        XFree(name);
        if (match)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // A window that cannot be queried, such as one already destroyed, counts as having no match
    // below it.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // The search stops at the first child subtree that yields a match.
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = Find(display, children[i], prefix);
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    // With no title prefix the exit code is 2, apart from the 1 that means no window.
    if (argc < 2)
        return 2;
    const std::string prefix = argv[1];
    // atoi gives 0 for text that is not a number; the deadline is then now, the loop never runs,
    // and the exit is 1.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close-window: no display\n");
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    // The window tree is searched again every 100 ms until the deadline.
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
        window = Find(display, DefaultRootWindow(display), prefix);
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window == 0) {
        std::fprintf(stderr, "close-window: no window titled %s...\n", prefix.c_str());
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // A WM_PROTOCOLS message whose first word is WM_DELETE_WINDOW; the window's own client decides
    // what to do with it.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    // Exit 0 means only that the request was sent, not that the window closed.
    return 0;
}
