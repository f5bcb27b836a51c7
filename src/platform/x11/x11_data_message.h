#pragma once
// The file-name message on X11, for both ends.
//
// The sender puts the payload into the property VORNCSV_FILE_NAME (type
// VORNCSV_COPYDATA, format 8) of its own window, then sends the receiver's window a
// ClientMessage of type VORNCSV_COPYDATA, format 32, with
//   data32[0] = the tag (32816 for a file name),
//   data32[1] = the sender's window (where the property is),
//   data32[2] = the property's atom,
//   data32[3] = the payload's size in bytes.
// The receiver reads the property with delete = true. A second message sent before
// the first was read replaces the property's content. A sender about to close waits
// (briefly) for that delete, since its window takes the property with it.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include <xcb/xcb.h>

namespace vorn::platform::x11 {

inline constexpr char kDataPropertyName[] = "VORNCSV_FILE_NAME";
inline constexpr char kDataTypeName[] = "VORNCSV_COPYDATA";

// Where a reply's error is of no interest: it is taken with the reply and freed at the
// end of the statement. Left unasked for, it would come with the connection's events,
// which are the toolkit's when the connection is the toolkit's.
class DroppedError {
  public:
    DroppedError() = default;
    DroppedError(const DroppedError&) = delete;
    DroppedError& operator=(const DroppedError&) = delete;
    ~DroppedError() { std::free(e_); }
    operator xcb_generic_error_t**() { return &e_; }

  private:
    xcb_generic_error_t* e_ = nullptr;
};

struct DataAtoms {
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
};

DataAtoms internDataAtoms(xcb_connection_t* c);

// Puts the payload on `from` and sends the message to `target`; flushes. False when
// the server refused either step (a window that does not exist, for example).
bool sendDataMessage(xcb_connection_t* c, const DataAtoms& atoms, xcb_window_t target,
                     xcb_window_t from, std::uint32_t tag, std::span<const std::uint8_t> payload);

struct ReceivedData {
    std::uint32_t tag = 0;
    xcb_window_t from = 0;
    std::vector<std::uint8_t> payload;
};

// For a sender: whether the payload put on `from` is still there, unread. False also
// when `from` has gone or the server cannot be asked.
bool dataPending(xcb_connection_t* c, const DataAtoms& atoms, xcb_window_t from);

// For a receiver: the data of a ClientMessage of this kind, read from the sender's
// property, which is deleted; nullopt for any other message or a property gone.
std::optional<ReceivedData> readDataMessage(xcb_connection_t* c, const DataAtoms& atoms,
                                            const xcb_client_message_event_t& event);

}  // namespace vorn::platform::x11
