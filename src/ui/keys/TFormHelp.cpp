/*
 * Shows a text file in a read-only, unwrapped memo with a one-item menu. The constructor builds
 * the widgets and has FormCreate load the text once; each show by the program then reads the key
 * map file anew to give the close item its shortcut. Escape closes the viewer too, whatever the
 * key map says.
 */
#include "ui/keys/TFormHelp.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "logic/keys/help_text.h"
#include "logic/keys/key_map_file.h"
#include "logic/loading/file_bytes.h"
#include "logic/settings/string_list_file.h"
#include "ui/common/DialogFont.h"
#include "ui/common/QtText.h"
#include "ui/keys/ShortCutBinding.h"

namespace vornui {

TFormHelp::TFormHelp(QWidget* parent, std::filesystem::path helpFile) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ヘルプ表示"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());

    MainMenu1 = new QMenuBar(this);
    // The menu as the main window's: the dialog's large fixed-pitch font is the text's.
    MainMenu1->setFont(QApplication::font(MainMenu1));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    MenuClose = file->addAction(QStringLiteral("終了(&Q && &X)"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    connect(MenuClose, &QAction::triggered, this, &TFormHelp::MenuCloseClick);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setMenuBar(MainMenu1);
    v->addWidget(Memo1);

    // The smallest window is larger than the designed client area, so it decides.
    setMinimumSize(864, 561);
    resize(864, 561);

    // Comes last because FormCreate writes into Memo1.
    FormCreate(helpFile.empty() ? vorn::helpFilePath() : helpFile);
}

void TFormHelp::FormCreate(const std::filesystem::path& helpFile) {
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString text;
    const vorn::FileLookUp look = vorn::lookUpFile(helpFile);
    // A missing file, a directory or a failed read leaves the text empty: the viewer still opens,
    // without a message.
    if (look.exists && !look.isDirectory) {
        if (auto bytes = vorn::readWholeFile(helpFile, look.size)) {
            QStringList lines;
            // The decoded text is split into lines and joined with a bare line feed, so the memo
            // gets one kind of line end.
            for (const auto& line :
                 vorn::splitEntries(vorn::decodeTextFile(bytes.value().bytes()))) {
                lines << qs(line);
            }
            text = lines.join(QLatin1Char('\n'));
        }
    }
    Memo1->setPlainText(text);
    // A dialog unit is a quarter of the average character width.
    Memo1->setTabStopDistance(TabStops / 4.0 * Memo1->fontMetrics().averageCharWidth());
}

void TFormHelp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // does not read the key map again.
    if (!e->spontaneous())
        FormShow();
}

void TFormHelp::FormShow() {
    // Cleared first, so that a failed read or a missing file leaves an empty map and not the one
    // of an earlier show.
    StrListKeyMap.clear();
    if (auto read = vorn::readKeyMapFile(vorn::keyMapFilePath()); read.ok() && read.value()) {
        StrListKeyMap = std::move(*read.value());
    }
    // With an empty map the look-up is skipped and the close item keeps the shortcut it had, which
    // on a first show is none.
    if (!StrListKeyMap.empty())
        SetShortCutNew(StrListKeyMap, u"1031", MenuClose);
}

void TFormHelp::MenuCloseClick() {
    close();
}

void TFormHelp::keyPressEvent(QKeyEvent* e) {
    // Only these three modifiers count; others, such as the keypad flag, do not stop a plain
    // Escape from closing.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    // Return and Enter end here with or without modifiers, so QDialog's handling of a default
    // button never sees them.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

}  // namespace vornui
