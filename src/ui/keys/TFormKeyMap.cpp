/*
 * Shows key map lines in a five-column list and copies them in the order on display. Each show
 * that the program itself causes picks one of two files by an ini setting, reads it into
 * StrListKeyMap, builds groups_ from those lines and shows them in file order. Both sort commands
 * go through fillList, which also records the lines for the copy button, so list and clipboard
 * text stay in step. groups_ is derived from StrListKeyMap, so GetKeySort1 has to run after that
 * list changes and before SetKeySort1 shows the result.
 */
#include "ui/keys/TFormKeyMap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "logic/keys/key_board_rules.h"
#include "logic/keys/key_map_file.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "ui/common/DialogFont.h"
#include "ui/common/Dialogs.h"
#include "ui/common/QtText.h"

namespace vornui {

TFormKeyMap::TFormKeyMap(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("キーボードマップ"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("カテゴリ"), QStringLiteral("コマンド"),
                                QStringLiteral("現在のキー"), QStringLiteral("機能"), QString()});

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ButtonSort0 = button("ButtonSort0", QStringLiteral("ソート無(&N)"));
    ButtonSort1 = button("ButtonSort1", QStringLiteral("ソート有(&K)"));
    ButtonCopyToClip = button("ButtonCopyToClip", QStringLiteral("ｸﾘｯﾌﾟへｺﾋﾟｰ(&L)"));
    ButtonCancel = button("ButtonCancel", QStringLiteral("閉じる(&C)"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonSort0);
    buttons->addWidget(ButtonSort1);
    buttons->addWidget(ButtonCopyToClip);
    buttons->addStretch(1);
    buttons->addWidget(ButtonCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ListView1, 1);
    v->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    Timer1->stop();

    connect(ButtonSort0, &QPushButton::clicked, this, &TFormKeyMap::SetKeySort0);
    connect(ButtonSort1, &QPushButton::clicked, this, &TFormKeyMap::SetKeySort1);
    connect(ButtonCopyToClip, &QPushButton::clicked, this, &TFormKeyMap::ButtonCopyToClipClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, &TFormKeyMap::Timer1Timer);

    // The smallest window is larger than the designed client area, so it decides.
    setMinimumSize(844, 441);
    resize(844, 441);
}

void TFormKeyMap::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // skipping them keeps the chosen sort order and avoids reading the file again.
    if (!e->spontaneous())
        FormShow();
}

void TFormKeyMap::FormShow() {
    const bool all = vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::ShowKeyMapItem::All);
    const auto path = all ? vorn::keyMapFilePath() : vorn::sideFilePath(vorn::kKeyDiffFileName);
    // Three outcomes matter below: an error, success without a value when the file is missing, and
    // success with its lines. Only the last fills StrListKeyMap, so the other two leave an empty
    // list and not the lines of an earlier show.
    auto read = vorn::readKeyMapFile(path);
    StrListKeyMap.clear();
    BoolFileExist = read.ok() && read.value().has_value();
    if (BoolFileExist) {
        StrListKeyMap = std::move(*read.value());
    }
    GetKeySort1();
    SetKeySort0();
    if (!read.ok()) {
        dialogs().showMessage(this, qs(read.error().message));
    } else if (!BoolFileExist) {
        // The show event returns first and the message follows about 100 ms later; a read error is
        // reported while the event is still being handled.
        Timer1->start();
    }
}

void TFormKeyMap::Timer1Timer() {
    Timer1->stop();
    dialogs().showMessage(this, QStringLiteral("キーボード設定のファイルが在りませんでした"));
}

void TFormKeyMap::fillList(const vorn::StringList& lines) {
    ListView1->clear();
    for (const auto& line : lines) {
        const vorn::KeyMapLineFields f = vorn::splitKeyMapLine(line);
        new QTreeWidgetItem(ListView1,
                            {qs(f.category), qs(f.caption), qs(f.keyText), qs(f.id), QString()});
    }
    // An empty list has no first row to select, and the focus then stays where it was.
    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->setFocus(Qt::OtherFocusReason);
    }
    // Keeps the lines as passed in, before splitting, so the copy is not rebuilt from the cells.
    StrListKeyMapClip = lines;
}

void TFormKeyMap::SetKeySort0() {
    fillList(StrListKeyMap);
}

void TFormKeyMap::GetKeySort1() {
    groups_ = vorn::GetKeySort1(StrListKeyMap);
}

void TFormKeyMap::SetKeySort1() {
    fillList(vorn::sortedKeyMapLines(groups_));
}

void TFormKeyMap::ButtonCopyToClipClick() {
    QStringList lines;
    for (const auto& line : StrListKeyMapClip)
        lines << qs(line);
    // The separator goes between lines only, so the text has no trailing line break; with no lines
    // the clipboard is given an empty string.
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

void TFormKeyMap::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The second column takes what the fixed ones leave: at the starting width of 844 it gets 394,
    // and the five add up to 804.
    const int widths[] = {140, std::max(width() - 450, 50), 200, 60, 10};
    for (int c = 0; c < 5; ++c)
        ListView1->setColumnWidth(c, widths[c]);
}

void TFormKeyMap::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        reject();
        return;
    }
    // Enter closes nothing here; QDialog would take it for the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

}  // namespace vornui
