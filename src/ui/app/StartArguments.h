#pragma once
// What the program hands to Qt at start, and the arguments it keeps for itself.

#include <QStringList>
#include <string>
#include <vector>

namespace vornui {

// The arguments Qt is built with. Qt takes any argument it knows (-reverse, -style,
// -platform ...) from the list it is given, so it is given the program name only and a
// file named like one of its options stays a file. Where an X server is reachable
// (DISPLAY) and the user chose no platform (QT_QPA_PLATFORM), Qt runs on xcb: on a
// Wayland session with XWayland the viewer's window and the file manager's windows then
// live in one window system. Wayland stays the fallback when X cannot be reached.
class QtArguments {
  public:
    QtArguments(const char* program, const char* display, const char* waylandDisplay,
                const char* platform);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    // Both stay valid for the life of this object, as QApplication requires.
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

// The arguments after the program path, from their bytes: a name that is not UTF-8
// keeps its bytes (vorn::nameFromBytes) and opens as it is.
QStringList programArguments(int argc, char** argv);

}  // namespace vornui
