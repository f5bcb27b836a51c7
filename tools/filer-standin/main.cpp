// vorncsv-filer-standin: a stand-in file manager for trying the viewer's link by hand.
// It opens an X11 window titled "<folder> - olviFM", starts the viewer with
// "hwnd=<its window id>" and a file, and prints every file-name message it receives.
//
//   vorncsv-filer-standin [VIEWER FILE]
//
// Without arguments it only opens the window and prints its id.

#include <spawn.h>
#include <sys/wait.h>
#include <unicode/ustring.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/x11/x11_data_message.h"

// Works in one thread over one xcb connection: main sets up the window, optionally spawns the
// program named in its arguments, then blocks on events until the window is closed or the
// connection breaks. The window comes first because its id goes on the child's command line.
// Incoming client messages pass through readDataMessage, and pathOf turns a file-name payload into
// UTF-8 for printing.
extern char** environ;

namespace {

// Waits for the server's answer, so each call costs a round trip. An atom that does not exist yet
// is created, and a missing reply gives XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

// The payload of a file name: UTF-16 little-endian units ended by a zero unit.
std::string pathOf(const std::vector<std::uint8_t>& payload) {
    std::u16string units;
    // Stopping at i + 1 drops an odd last byte: 5 bytes give at most two units.
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
        // Low byte first: 0x42, 0x30 becomes 0x3042.
        const char16_t u = static_cast<char16_t>(payload[i] | (payload[i + 1] << 8));
        if (u == 0)
            break;
        units.push_back(u);
    }
    // One UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair 4 for its two units, so
    // two units reserve 7 bytes with the terminator.
    std::string out(units.size() * 3 + 1, '\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    // An unpaired surrogate becomes U+FFFD instead of failing the whole conversion.
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len,
                       reinterpret_cast<const UChar*>(units.data()),
                       static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(len) : 0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::cerr << "cannot open the display\n";
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;

    const xcb_window_t window = xcb_generate_id(c);
    // The values must stand in the order of their mask bits: back pixel before event mask.
    const std::uint32_t values[2] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 480, 240, 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string title = std::filesystem::current_path().string() + " - olviFM";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_NAME"),
                        intern(c, "UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    const xcb_atom_t protocols = intern(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = intern(c, "WM_DELETE_WINDOW");
    // Announces that the window handles its own closing; the window manager then sends a client
    // message instead of cutting the connection.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                        &deleteWindow);
    xcb_map_window(c, window);
    // Requests are buffered, so without this the map could still be unsent when the child starts.
    xcb_flush(c);
    std::cout << "window " << window << " \"" << title << "\"" << std::endl;

    if (argc >= 3) {
        std::string hwnd = "hwnd=" + std::to_string(window);
        char* args[] = {argv[1], hwnd.data(), argv[2], nullptr};
        pid_t pid = 0;
        // Returns an error number, not -1, and does not search PATH. A failure is only reported;
        // the event loop still runs.
        if (posix_spawn(&pid, argv[1], nullptr, nullptr, args, environ) != 0) {
            std::cerr << "cannot start " << argv[1] << "\n";
        } else {
            std::cout << "started " << argv[1] << " " << hwnd << " " << argv[2] << std::endl;
        }
    }

    const auto atoms = vorn::platform::x11::internDataAtoms(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        bool quit = false;
        // The top bit marks events sent by another client: 161 & 0x7F is 33, XCB_CLIENT_MESSAGE.
        if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* cm = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (cm->type == protocols && cm->data.data32[0] == deleteWindow) {
                quit = true;
            } else if (auto data = vorn::platform::x11::readDataMessage(c, atoms, *cm)) {
                if (data->tag == 32816) {
                    std::cout << "file name from " << data->from << ": " << pathOf(data->payload)
                              << " (" << data->payload.size() << " bytes)" << std::endl;
                } else {
                    std::cout << "data " << data->tag << " from " << data->from << ": "
                              << data->payload.size() << " bytes" << std::endl;
                }
            }
        }
        // cm points into e, so this must follow its last use; quit is a flag so that closing also
        // passes through here.
        std::free(e);
        // Reap a viewer that has ended.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (quit)
            break;
    }
    xcb_disconnect(c);
    return 0;
}
