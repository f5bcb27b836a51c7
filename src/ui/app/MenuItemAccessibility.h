#pragma once
// Screen readers read a menu item by its caption without the access-key marks. Qt's
// own reading keeps one "&" too many where a caption shows a literal "&" before an
// access key ("終了(&Q && &X)" would be read "終了(Q & &X)"): such items get a reading
// of their own.

namespace vornui {

// Once per program; later calls do nothing.
void installMenuItemReading();

}  // namespace vornui
