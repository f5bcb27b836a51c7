/*
 * Drops four kinds of drag message when their source window lies in this connection's own id
 * range. install reads that range and the message atoms from the X connection, then registers one
 * filter that compares each native event with them.
 */
#include "filer/ForgedDragGuard.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace vornui {

// The flag is set after the checks, so a call made before the application exists does nothing and
// a later one can still install.
void ForgedDragGuard::install() {
    static bool installed = false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (installed || x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    installed = true;
    xcb_connection_t* c = x11->connection();
    // Lives as long as the application: native filters cannot outlive it anyway.
    auto* guard = new ForgedDragGuard;
    const xcb_setup_t* setup = xcb_get_setup(c);
    guard->idBase_ = setup->resource_id_base;
    guard->idMask_ = setup->resource_id_mask;
    const char* names[] = {"XdndEnter", "XdndPosition", "XdndDrop", "XdndLeave"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i) {
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    for (int i = 0; i < 4; ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
        guard->dndAtoms_[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
    }
    qGuiApp->installNativeEventFilter(guard);
}

bool ForgedDragGuard::ours(std::uint32_t window) const {
    // With base 0x4000000 and mask 0x1FFFFF, window 0x4000007 gives the base and is ours;
    // 0x6000007 gives 0x6000000 and is not.
    return window != XCB_NONE && (window & ~idMask_) == idBase_;
}

bool ForgedDragGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client: 0xA1 becomes 0x21, the client message code.
    if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
    for (std::uint32_t atom : dndAtoms_) {
        // The first word of these four messages names the drag's source window.
        if (atom != XCB_ATOM_NONE && cm->type == atom && cm->format == 32 &&
            ours(cm->data.data32[0])) {
            return true;
        }
    }
    return false;
}

}  // namespace vornui
