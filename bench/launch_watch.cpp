// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// Starts a program and prints how many milliseconds pass until a window whose title begins with
// the given text is mapped on the X server. Run without a window manager, so windows map at the
// root.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Tries _NET_WM_NAME as UTF8_STRING first, then WM_NAME as STRING, and returns the first non-empty
// text. An empty string means neither property held text. At most 256 32-bit units, 1024 bytes,
// are asked for, which is enough for a prefix test.
std::string title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    for (const auto& [atom, type] : { std::pair<xcb_atom_t, xcb_atom_t> { netWmName, utf8 },
             std::pair<xcb_atom_t, xcb_atom_t> { XCB_ATOM_WM_NAME, XCB_ATOM_STRING } }) {
        auto cookie = xcb_get_property(c, 0, window, atom, type, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply)
            continue;
        std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
            xcb_get_property_value_length(reply));
        free(reply);
        if (!text.empty())
            return text;
    }
    return {};
}

// Interns the atom, creating it if the server lacks it. It gives XCB_ATOM_NONE when no reply
// comes.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch_watch TITLE_PREFIX PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "launch_watch: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notify on the root delivers MapNotify for the root's children. With no window
    // manager, top-level windows are those children.
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    // The clock starts before fork, so the time includes the program's own start.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // execv does not search PATH, so PROGRAM must be given as a path; argv from PROGRAM onward
        // becomes the child's argv.
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The 0x80 bit marks events sent by SendEvent; masking it counts those map events too.
        const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        const xcb_window_t window
            = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        free(event);
        // rfind(prefix, 0) == 0 tests that the title starts with the prefix. The title is read
        // only when the window maps, so a window titled later is not matched.
        if (mapped && title(c, window, netWmName, utf8).rfind(prefix, 0) == 0) {
            const auto ms = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - start)
                                .count();
            std::printf("%.1f\n", ms);
            status = 0;
            break;
        }
    }
    // The child is killed both once the window is found and when the event loop ends. status stays
    // 1 if the connection ends first.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    return status;
}
