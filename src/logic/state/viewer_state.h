#pragma once
// The record the main window carries beside its controls. One instance, touched
// only on the UI thread. Field names are the ones the whole program uses.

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

struct ViewerState {
    // Window placement.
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
    // The line whose cells are the column captions; -1 for none. A sort keeps it on top.
    std::int64_t headerLine = -1;
    // The field columns the list shows (96 ... 1024): search, marks, fit, the captions
    // and copy see a line's fields up to there.
    int fieldColumns = 96;

    // Flags.
    bool BoolStrLengthOver = false;
    bool BoolLoadAll = false;
    bool BoolFileReadOnly = false;
    bool BoolUnKnownCharCode = false;
    bool BoolLfInLine = false;
    bool BoolSelectOlviFMcsv = false;
    bool BoolKeyMapSame = false;

    // Texts.
    std::u16string StrSearchValue;
    std::u16string StrHighLightFileName;
    std::u16string StrLoadChar;
    std::u16string StrLoadReturn;
    std::u16string StrReturnMark;
    std::u16string StrLauncherFolderFile1;
    std::u16string StrLauncherFolderFile2;
    std::u16string StrLauncherFolderFile3;
    std::u16string StrLauncherFolderFile4;
    std::u16string StrLauncherFolderFile5;
    std::u16string StrLoadFileName;
    std::u16string StrLoadFolderFile;
    std::u16string StrOlviFMPath;

    // Numbers.
    int IntSearchRow = 0;
    int IntSearchCol = -1;  // -1: the next search starts at field 0
    int IntMoveNum = 0;
    int IntLineStart = 0;  // first line of the page, 0-based
    int IntLineEnd = 0;    // last line of the page, inclusive
    CharCode IntReadEncode1 = CharCode::Detect;
    LineEnding IntReadReturn1 = LineEnding::CrLf;
    CharCode IntLoadCharIndex = CharCode::Detect;
    CsvMode IntStrToCsvIndex = CsvMode::Automatic;
    WindowHandle OlviHandle = 0;

    // String lists.
    StringList StrListEditorLines;
    StringList StrListRecent;
    StringList StrListHistory;
    StringList StrListKeyMapCheck1;
    StringList StrListKeyMapCheck2;
    StringList StrListDropName;
    LineStore StrListLoadFile;  // every decoded line of the file on display
    // Every top-level window seen, kept beside the filtered lists; nothing reads it.
    StringList StrListWindowName3, StrListWindowHwnd3;
    StringList StrListWindowName2, StrListWindowHwnd2;
    StringList StrListWindowName, StrListWindowHwnd;
    StringList StrListOlviFMcsv;
    StringList StrListKeyMapOriginal;
    StringList StrListKeyMap;
    StringList StrListLog;
    // What the run told later, shown after the start-up log, which is written again
    // while the window manager takes the window on.
    StringList laterLog;
    StringList StrListHighLight;

    // The filter and sort display, when on.
    RowView rowView;

    // The automaton for StrListHighLight and the fingerprint of the list it was built
    // from: a page move must not rebuild it for a word file of a million words.
    std::shared_ptr<const HighLightMatcher> highLightMatcherCache;
    std::uint64_t highLightMatcherKey = 0;
};

}  // namespace vorn
