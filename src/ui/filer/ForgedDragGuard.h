#pragma once
// Drops drag-and-drop messages that claim to come from one of this program's own
// windows. Qt hands a drag between its own windows over directly, never through the
// X server, so such a message is forged; Qt's drag handling would wait on itself for
// good. Installed once, for the whole application, when Qt runs on X11.

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace vornui {

class ForgedDragGuard final : public QAbstractNativeEventFilter {
  public:
    // Installs the guard when the application runs on X11; later calls do nothing.
    static void install();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    ForgedDragGuard() = default;
    bool ours(std::uint32_t window) const;

    std::uint32_t idBase_ = 0;  // the window ids this connection creates: base | (n & mask)
    std::uint32_t idMask_ = 0;
    std::uint32_t dndAtoms_[4] = {};  // XdndEnter, XdndPosition, XdndDrop, XdndLeave
};

}  // namespace vornui
