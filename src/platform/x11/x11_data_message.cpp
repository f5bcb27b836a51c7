#include "platform/x11/x11_data_message.h"

#include <cstdlib>
#include <cstring>

namespace vorn::platform::x11 {

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        DroppedError());
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

// Waits for the server's verdict, so the cookie must come from a _checked request. The pointer is
// only compared with null after the free, not read.
bool succeeded(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* e = xcb_request_check(c, cookie);
    std::free(e);
    return e == nullptr;
}

}  // namespace

DataAtoms internDataAtoms(xcb_connection_t* c) {
    return {intern(c, kDataPropertyName), intern(c, kDataTypeName)};
}

bool sendDataMessage(xcb_connection_t* c, const DataAtoms& atoms, xcb_window_t target,
                     xcb_window_t from, std::uint32_t tag, std::span<const std::uint8_t> payload) {
    if (atoms.property == XCB_ATOM_NONE || atoms.type == XCB_ATOM_NONE) {
        return false;
    }
    // The property has to be in place before the message goes out, because the receiver may read
    // it as soon as it is notified. Format 8 makes the length a count of bytes.
    if (!succeeded(c, xcb_change_property_checked(
                          c, XCB_PROP_MODE_REPLACE, from, atoms.property, atoms.type, 8,
                          static_cast<std::uint32_t>(payload.size()), payload.data()))) {
        return false;
    }
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = target;
    ev.type = atoms.type;
    ev.data.data32[0] = tag;
    ev.data.data32[1] = from;
    ev.data.data32[2] = atoms.property;
    ev.data.data32[3] = static_cast<std::uint32_t>(payload.size());
    // No event mask: the message goes to the client that created the target window.
    const bool sent = succeeded(c, xcb_send_event_checked(c, 0, target, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&ev)));
    xcb_flush(c);
    return sent;
}

bool dataPending(xcb_connection_t* c, const DataAtoms& atoms, xcb_window_t from) {
    if (atoms.property == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, from, atoms.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        DroppedError());
    const bool pending = r != nullptr && r->type != XCB_ATOM_NONE;
    std::free(r);
    return pending;
}

std::optional<ReceivedData> readDataMessage(xcb_connection_t* c, const DataAtoms& atoms,
                                            const xcb_client_message_event_t& event) {
    if (event.type != atoms.type || event.format != 32 || atoms.type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    ReceivedData out;
    out.tag = event.data.data32[0];
    out.from = event.data.data32[1];
    const xcb_atom_t property = event.data.data32[2];
    const std::uint32_t size = event.data.data32[3];
    // Length is counted in 32-bit units; one more than needed shows a longer property.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 1, out.from, property, atoms.type, 0, size / 4 + 1), DroppedError());
    if (r == nullptr || r->type != atoms.type || r->format != 8) {
        std::free(r);
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(r));
    out.payload.assign(bytes, bytes + xcb_get_property_value_length(r));
    std::free(r);
    return out;
}

}  // namespace vorn::platform::x11
