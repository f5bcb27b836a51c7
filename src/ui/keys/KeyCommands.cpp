#include "keys/KeyCommands.h"

#include "app/TFormMain.h"
#include "keys/TFormHelp.h"
#include "keys/TFormKeyBoard.h"
#include "keys/key_map_file.h"

namespace vornui {

KeyCommands::KeyCommands(TFormMain& main) : QObject(&main), main_(main) {}

void KeyCommands::MenuCsvListKeyBoardClick() {
    {
        TFormKeyBoard dlg(main_);
        dlg.exec();
    }
    // Whatever closed the dialog: the file is what holds the keys now.
    vorn::ViewerState& st = main_.state();
    main_.applyKeyBinding(vorn::rebindAfterKeyBoardDialog(
        st.StrListKeyMap, st.StrListKeyMapOriginal, vorn::keyMapFilePath()));
    main_.ListView1->setFocus();
}

void KeyCommands::MenuCsvListShowHelpClick() {
    {
        TFormHelp help(&main_);
        help.exec();
    }
    main_.ListView1->setFocus();
}

}  // namespace vornui
