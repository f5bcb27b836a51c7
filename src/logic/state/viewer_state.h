#pragma once
// The record the main window carries beside its controls. One instance, touched
// only on the UI thread. Field names are the ones the whole program uses.
//
// The record is made of parts, one per owner: a feature is handed the part it writes
// and a const view of the few it reads, never the whole. The parts are bases, so the
// fields keep their names on the whole record too (`state.StrLoadFileName`).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/loading/line_store.h"
#include "logic/loading/text_codes.h"
#include "logic/state/row_view.h"
#include "logic/table/csv_split.h"

namespace vorn {

using StringList = std::vector<std::u16string>;
class HighLightMatcher;
using WindowHandle = std::uint64_t;  // 0 = none

// Where the main window was and how: read at the start, used at the first show.
struct MainWindowPlacement {
    std::u16string StrFormState = u"NORMAL";
    int FormPosLeft = 0;
    int FormPosTop = 0;
    int FormPosWidth = 800;
    int FormPosHeight = 480;
    // FormPosRight, FormPosButtom and the Monitor* bounds are written at the start and
    // the first show and read by nothing: placing the window takes the four above.
    int FormPosRight = 800;
    int FormPosButtom = 480;
    int MonitorTop = 0;
    int MonitorLeft = 0;
    int MonitorRight = 0;
    int MonitorButtom = 0;
    int MonitorWidth = 0;
    int MonitorHeight = 0;
};

// The file on display: its name, the codes it was read in and its lines.
struct FileOnDisplay {
    std::u16string StrLoadFileName;
    std::u16string StrLoadChar;
    std::u16string StrLoadReturn;
    CharCode IntReadEncode1 = CharCode::Detect;
    LineEnding IntReadReturn1 = LineEnding::CrLf;
    CharCode IntLoadCharIndex = CharCode::Detect;
    bool BoolFileReadOnly = false;
    bool BoolUnKnownCharCode = false;
    bool BoolLfInLine = false;
    LineStore StrListLoadFile;  // every decoded line of the file on display
};

// Which lines the list shows (the page or all of them) and how a line is cut into the
// list's fields.
struct ListedLines {
    int IntLineStart = 0;  // first line of the page, 0-based
    int IntLineEnd = 0;    // last line of the page, inclusive
    int IntMoveNum = 0;
    bool BoolLoadAll = false;
    bool BoolStrLengthOver = false;
    CsvMode IntStrToCsvIndex = CsvMode::Automatic;
    std::u16string StrReturnMark;
    // The line whose cells are the column captions; -1 for none. A sort keeps it on top.
    std::int64_t headerLine = -1;
    // The field columns the list shows (96 ... 1024): search, marks, fit, the captions
    // and copy see a line's fields up to there.
    int fieldColumns = 96;
};

// The search: the word and where the last hit was.
struct SearchPlace {
    std::u16string StrSearchValue;
    int IntSearchRow = 0;
    int IntSearchCol = -1;  // -1: the next search starts at field 0
};

// The highlight words and the file they come from.
struct HighLightWords {
    std::u16string StrHighLightFileName;
    StringList StrListHighLight;
    // The automaton for StrListHighLight and the fingerprint of the list it was built
    // from: a page move must not rebuild it for a word file of a million words.
    std::shared_ptr<const HighLightMatcher> highLightMatcherCache;
    std::uint64_t highLightMatcherKey = 0;
};

// The files opened before: the folder of the open dialog, the recent files, the
// history and the names of a drop.
struct OpenedFiles {
    std::u16string StrLoadFolderFile;
    StringList StrListRecent;
    StringList StrListHistory;
    StringList StrListDropName;
};

// The program paths of the five launcher slots.
struct LauncherSlots {
    std::u16string StrLauncherFolderFile1;
    std::u16string StrLauncherFolderFile2;
    std::u16string StrLauncherFolderFile3;
    std::u16string StrLauncherFolderFile4;
    std::u16string StrLauncherFolderFile5;
};

// The file manager that started the viewer and the windows found beside it.
struct FilerLink {
    WindowHandle OlviHandle = 0;
    bool BoolSelectOlviFMcsv = false;
    // Every top-level window seen, kept beside the filtered lists; nothing reads it.
    StringList StrListWindowName3, StrListWindowHwnd3;
    StringList StrListWindowName2, StrListWindowHwnd2;
    StringList StrListWindowName, StrListWindowHwnd;
    StringList StrListOlviFMcsv;
};

// The file manager's folder, where its look is read from.
struct CompanionFolder {
    std::u16string StrOlviFMPath;
};

// The key map in force, the catalogue it is checked against and the check's result.
struct KeyMaps {
    bool BoolKeyMapSame = false;
    StringList StrListKeyMapCheck1;
    StringList StrListKeyMapCheck2;
    StringList StrListKeyMapOriginal;
    StringList StrListKeyMap;
};

// The log the log viewer shows.
struct Logs {
    StringList StrListLog;
    // What the run told later, shown after the start-up log, which is written again
    // while the window manager takes the window on.
    StringList laterLog;
};

struct ViewerState : MainWindowPlacement,
                     FileOnDisplay,
                     ListedLines,
                     SearchPlace,
                     HighLightWords,
                     OpenedFiles,
                     LauncherSlots,
                     FilerLink,
                     CompanionFolder,
                     KeyMaps,
                     Logs {
    // The filter and sort display, when on.
    RowView rowView;
};

}  // namespace vorn
