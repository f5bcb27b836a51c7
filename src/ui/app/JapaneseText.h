#pragma once
// The viewer speaks Japanese whatever the system locale: Qt's own texts and the
// font names its settings carry from the original platform.

class QCoreApplication;
class QTranslator;

namespace vornui {

// Loads Qt's Japanese translations (message-box buttons, standard dialogs, edit
// menus) into the application. The translator belongs to `app`; nullptr when the
// translations are not installed.
QTranslator* installQtJapanese(QCoreApplication& app);

// Font names of the original platform ("ＭＳ ゴシック", "MS UI Gothic", ...) resolve to
// installed Japanese fonts of the same kind. The settings keep the names.
void substituteJapaneseFonts();

}  // namespace vornui
