/*
 * Builds the argument list for Qt and decodes the program's own arguments separately. With DISPLAY
 * set and no platform chosen, argc is 3: name, option, value.
 */
#include "ui/app/StartArguments.h"

#include "logic/common/utf.h"
#include "ui/common/QtText.h"

namespace vornui {

namespace {

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

QtArguments::QtArguments(const char* program, const char* display, const char* waylandDisplay,
                         const char* platform) {
    texts_.emplace_back(isSet(program) ? program : "VornCsv");
    if (isSet(display) && !isSet(platform)) {
        texts_.emplace_back("-platform");
        texts_.emplace_back(isSet(waylandDisplay) ? "xcb;wayland" : "xcb");
    }
    // Only once texts_ is complete: a growing vector moves its strings, which would leave earlier
    // pointers dangling.
    for (std::string& t : texts_) {
        pointers_.push_back(t.data());
    }
    argc_ = static_cast<int>(texts_.size());
    pointers_.push_back(nullptr);
}

QStringList programArguments(int argc, char** argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        out.push_back(qs(vorn::nameFromBytes(argv[i])));
    }
    return out;
}

}  // namespace vornui
