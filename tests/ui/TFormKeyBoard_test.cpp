// The keyboard settings dialog driven by key presses, and the main window's rebind.

#include "ui/keys/TFormKeyBoard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <tuple>

#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_file.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/QtText.h"
#include "ui/keys/TFormHelp.h"
#include "ui/keys/TFormKeyMap.h"

namespace {

// The line of command `id` among a key map's lines, wherever commands added put it.
std::u16string lineOf(const vorn::StringList& lines, std::u16string_view id) {
    for (const auto& l : lines) {
        if (l.ends_with(std::u16string(u"\t") + std::u16string(id)))
            return l;
    }
    return u"<none>";
}

using vorntest::FakeDialogs;
using vorntest::TempHome;
using vornui::TFormKeyBoard;
using vornui::TFormMain;

const QString kDiffSaved = QStringLiteral("ファイルが保存されました\r\nVornCsv-KeyDiff.txt");
const QString kQuestionInit = QStringLiteral("設定を初期化して保存します。初期化を実行しますか？");

// Key presses reach shortcuts through the active window; the activation of a
// window shown over another arrives a little later than its show.
void activate(QWidget* w) {
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
}

// Runs `steps` on the modal window of type W as soon as it is up.
template <class W>
void whenModal(std::function<void(W&)> steps) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, steps] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            steps(*w);
        }
    });
    poll->start(5);
}

class KeyBoardDialog : public testing::Test {
  protected:
    KeyBoardDialog() { QApplication::setKeyboardInputInterval(20); }
    ~KeyBoardDialog() override { QApplication::setKeyboardInputInterval(typeAhead); }

    const int typeAhead = QApplication::keyboardInputInterval();
    TempHome home;
    FakeDialogs dialogs;
    std::unique_ptr<TFormMain> main = vorntest::startMainWindow();

    std::unique_ptr<TFormKeyBoard> open() {
        auto dlg = std::make_unique<TFormKeyBoard>(*main, main->state());
        dlg->show();
        activate(dlg.get());
        return dlg;
    }
    vorn::StringList fileLines(const std::u16string& name = u"VornCsv-KeyMap.txt") {
        auto r = vorn::readKeyMapFile(home.path() / std::filesystem::path(name));
        EXPECT_TRUE(r.ok());
        return r.ok() && r.value() ? *r.value() : vorn::StringList{};
    }
    // A default key set with the captions the main window's menus hold.
    vorn::StringList catalogue(int exeType) {
        return vorn::InitKeyMap(exeType, [this](std::u16string_view name) {
            return vornui::u16(main->menuItem(vornui::qs(name))->text());
        });
    }
    static QStringList rows(const TFormKeyBoard& d) {
        QStringList out;
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
            const auto* it = d.ListView1->topLevelItem(i);
            out << it->text(0) + QLatin1Char('|') + it->text(1) + QLatin1Char('|') + it->text(2);
        }
        return out;
    }
    static QString current(const TFormKeyBoard& d) {
        const auto* it = d.ListView1->currentItem();
        return it ? it->text(0) + QLatin1Char('|') + it->text(1) : QString();
    }
    static QString boxes(const TFormKeyBoard& d) {
        return d.ComboBox2->currentText() + QLatin1Char(',') + d.ComboBox3->currentText() +
               QLatin1Char(',') + d.ComboBox4->currentText() + QLatin1Char(',') +
               d.ComboBox5->currentText();
    }
    // Down in the category box until it shows `name`.
    static void chooseCategory(TFormKeyBoard& d, const QString& name) {
        d.ComboBox1->setFocus();
        for (int i = 0; i < 9 && d.ComboBox1->currentText() != name; ++i)
            QTest::keyClick(d.ComboBox1, Qt::Key_Down);
        ASSERT_EQ(d.ComboBox1->currentText(), name);
    }
    // Alt and the button's mnemonic; the button clicks once its press has shown.
    static void press(QPushButton* button, Qt::Key key) {
        QTest::keyClick(button->window(), key, Qt::AltModifier);
        EXPECT_TRUE(button->isDown()) << button->objectName().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
    }
    // A key press in a box; spaced out so that the box's type-ahead starts afresh.
    static void type(QComboBox* box, Qt::Key key) {
        box->setFocus();
        QTest::keyClick(box, key, Qt::NoModifier, QApplication::keyboardInputInterval() + 10);
    }
    static void downInList(TFormKeyBoard& d, int times) {
        d.ListView1->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(d.ListView1, Qt::Key_Down);
    }
};

TEST_F(KeyBoardDialog, ListsCategoriesAndShowsTheKeyOfTheChosenCommand) {
    auto d = open();
    ASSERT_EQ(d->ComboBox1->count(), 9);
    EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("ファイル"));
    EXPECT_EQ(d->ComboBox1->itemText(8), QStringLiteral("ヘルプ"));
    EXPECT_EQ(d->ComboBox5->count(), 63);
    EXPECT_EQ(QApplication::focusWidget(), d->ComboBox1);
    EXPECT_EQ(d->ListView1->topLevelItemCount(), 18);  // the ファイル commands
    EXPECT_EQ(current(*d), QStringLiteral("開く(&O)... |"));
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , , "));

    chooseCategory(*d, QStringLiteral("検索"));
    EXPECT_EQ(rows(*d),
              (QStringList{QStringLiteral("検索(&F)|F|1101"), QStringLiteral("次を検索(&N)|V|1102"),
                           QStringLiteral("前を検索(&P)|T|1103"),
                           QStringLiteral("検索語を含む行だけ表示(&R)||1111"),
                           QStringLiteral("現在の列に検索語を含む行だけ表示(&L)||1112"),
                           QStringLiteral("検索語を含まない行だけ表示(&X)||1113"),
                           QStringLiteral("ページを越えて検索(&B)||1121"),
                           QStringLiteral("現在のセルの値で絞り込み(&V)||1131")}));
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , ,F"));
    downInList(*d, 1);
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , ,V"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The selected row is painted aqua while the focus is elsewhere, as usual in the list.
TEST_F(KeyBoardDialog, TheSelectedRowStaysVisibleWithoutFocus) {
    auto d = open();
    auto selectedColour = [&d] {
        const QRect r = d->ListView1->visualItemRect(d->ListView1->currentItem());
        return d->ListView1->viewport()->grab().toImage().pixelColor(r.left() + 2, r.center().y());
    };
    const QColor aqua(0, 255, 255);
    d->ComboBox5->setFocus();
    EXPECT_EQ(selectedColour(), aqua);
    d->ListView1->setFocus();
    EXPECT_NE(selectedColour(), aqua);
}

TEST_F(KeyBoardDialog, AssignsByKeyPressesAndRefusesWithTheThreeMessages) {
    auto d = open();
    chooseCategory(*d, QStringLiteral("検索"));

    // V is held by the next search: refused, naming its category.
    type(d->ComboBox5, Qt::Key_V);
    EXPECT_EQ(d->ComboBox5->currentText(), QStringLiteral("V"));
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("「検索」\r\nで既に使用済みですので設定できません")});
    EXPECT_EQ(current(*d), QStringLiteral("検索(&F)|F"));
    EXPECT_EQ(d->keyMap(), catalogue(0));

    // Moving in the list shows the row's key again; choosing it once more is refused.
    downInList(*d, 1);
    QTest::keyClick(d->ListView1, Qt::Key_Up);
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , ,F"));
    d->ComboBox5->setFocus();
    d->ComboBox5->showPopup();
    QTest::keyClick(d->ComboBox5->view(), Qt::Key_Return);
    activate(d.get());  // the closed list may leave another window active
    EXPECT_EQ(dialogs.messages.value(1), QStringLiteral("同一の設定です"));
    // Shift: Shift+F.
    type(d->ComboBox2, Qt::Key_Down);
    EXPECT_EQ(current(*d), QStringLiteral("検索(&F)|Shift+F"));
    EXPECT_EQ(d->keyMap()[18], u"検索\t検索(&F)\tShift+F\t1101");

    // 3 belongs to a character-code command.
    downInList(*d, 2);
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , ,T"));
    type(d->ComboBox5, Qt::Key_3);
    EXPECT_EQ(dialogs.messages.value(2),
              QStringLiteral("「文字コード」\r\nで既に使用済みですので設定できません"));
    EXPECT_EQ(current(*d), QStringLiteral("前を検索(&P)|T"));

    // A modifier without a key on a command that has none.
    chooseCategory(*d, QStringLiteral("移動"));
    type(d->ComboBox3, Qt::Key_Down);
    EXPECT_EQ(
        dialogs.messages.value(3),
        QStringLiteral("Shift,Ctrl,Altのキーが設定されていますが\r\nキーが設定されていません"));
    // Then a key: Ctrl+G.
    type(d->ComboBox5, Qt::Key_G);
    EXPECT_EQ(current(*d), QStringLiteral("行へ移動(&G)...|Ctrl+G"));
    EXPECT_EQ(dialogs.messages.size(), 4);

    // Clear takes it off again, and on a command without a key says nothing.
    press(d->ButtonClear, Qt::Key_R);
    EXPECT_EQ(current(*d), QStringLiteral("行へ移動(&G)...|"));
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , , "));
    press(d->ButtonClear, Qt::Key_R);
    EXPECT_EQ(dialogs.messages.size(), 4);

    // Nothing reached the file.
    EXPECT_EQ(fileLines(), catalogue(0));
}

TEST_F(KeyBoardDialog, EscClosesWithoutWritingAndSaveWritesTheWorkingCopy) {
    {
        auto d = open();
        chooseCategory(*d, QStringLiteral("ヘルプ"));
        d->ComboBox5->setFocus();
        QTest::keyClicks(d->ComboBox5, QStringLiteral("F1"));
        QTest::keyClick(d->ComboBox5, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(fileLines(), catalogue(0));
    }
    auto d = open();
    chooseCategory(*d, QStringLiteral("ヘルプ"));
    d->ComboBox5->setFocus();
    QTest::keyClicks(d->ComboBox5, QStringLiteral("F1"));
    // Enter in a key box is swallowed: no button runs.
    QTest::keyClick(d->ComboBox5, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    press(d->ButtonOK, Qt::Key_O);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The category's first command; the about box follows it.
    EXPECT_EQ(fileLines().end()[-2], u"ヘルプ\tヘルプ表示(&C)...\tF1\t1801");
}

// Two viewers' dialogs open on one key map, each saving its own change: both stay.
TEST_F(KeyBoardDialog, TwoDialogsSavingAtOnceKeepBothChanges) {
    auto first = open();
    auto second = open();
    chooseCategory(*first, QStringLiteral("ヘルプ"));
    first->ComboBox5->setFocus();
    QTest::keyClicks(first->ComboBox5, QStringLiteral("F1"));
    activate(second.get());
    chooseCategory(*second, QStringLiteral("移動"));
    type(second->ComboBox3, Qt::Key_Down);  // refused: no key yet
    type(second->ComboBox5, Qt::Key_G);
    EXPECT_EQ(current(*second), QStringLiteral("行へ移動(&G)...|Ctrl+G"));

    press(second->ButtonOK, Qt::Key_O);
    activate(first.get());
    press(first->ButtonOK, Qt::Key_O);
    EXPECT_EQ(first->result(), QDialog::Accepted);
    const vorn::StringList lines = fileLines();
    ASSERT_EQ(lines.size(), catalogue(0).size());
    EXPECT_EQ(lineOf(lines, u"1201"), u"移動\t行へ移動(&G)...\tCtrl+G\t1201");
    EXPECT_EQ(lines.end()[-2], u"ヘルプ\tヘルプ表示(&C)...\tF1\t1801");
}

TEST_F(KeyBoardDialog, ChangeFileSaveAndApply) {
    auto d = open();
    // Apply without a change file.
    press(d->ButtonButtonLoadFromFile, Qt::Key_A);
    EXPECT_EQ(dialogs.questions.value(0),
              QStringLiteral("変更分のファイルを反映して、ファイルに保存しますか？"));
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("ファイルがありません\r\nVornCsv-KeyDiff.txt"));
    EXPECT_FALSE(d->savedToFile());

    chooseCategory(*d, QStringLiteral("移動"));
    d->ComboBox3->setFocus();
    QTest::keyClick(d->ComboBox3, Qt::Key_Down);  // refused: no key yet
    d->ComboBox5->setFocus();
    type(d->ComboBox5, Qt::Key_G);
    press(d->ButtonDiffToFile, Qt::Key_S);
    EXPECT_EQ(dialogs.questions.value(1), QStringLiteral("変更分をファイルに上書で保存しますか？"));
    EXPECT_EQ(dialogs.messages.value(2), kDiffSaved);
    EXPECT_EQ(fileLines(u"VornCsv-KeyDiff.txt"),
              vorn::StringList{u"移動\t行へ移動(&G)...\tCtrl+G\t1201"});

    // Back to the olviFM set, then the change file brings Ctrl+G back.
    press(d->ButtonInitOlviFM, Qt::Key_I);
    EXPECT_EQ(dialogs.questions.value(2), kQuestionInit);
    EXPECT_TRUE(d->savedToFile());
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("ファイル"));
    EXPECT_EQ(d->keyMap(), catalogue(0));
    press(d->ButtonButtonLoadFromFile, Qt::Key_A);
    EXPECT_EQ(dialogs.messages.value(3),
              QStringLiteral("ファイルを読み込み反映しました\r\nVornCsv-KeyDiff.txt"));
    EXPECT_EQ(lineOf(fileLines(), u"1201"), u"移動\t行へ移動(&G)...\tCtrl+G\t1201");

    // No on a question changes nothing.
    dialogs.answerYes = false;
    press(d->ButtonInitOlviFM, Qt::Key_I);
    EXPECT_EQ(lineOf(fileLines(), u"1201"), u"移動\t行へ移動(&G)...\tCtrl+G\t1201");
}

TEST_F(KeyBoardDialog, TheNotepadSetBecomesTheBaseline) {
    auto d = open();
    press(d->ButtonInitMemo, Qt::Key_J);
    EXPECT_EQ(fileLines(), catalogue(1));
    press(d->ButtonDiffToFile, Qt::Key_S);
    EXPECT_EQ(home.read("VornCsv-KeyDiff.txt"), std::string("\xFF\xFE", 2));
    // Closed with the close button after an initialisation: reported as saved.
    press(d->ButtonCancel, Qt::Key_C);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// The main window's command: the dialog runs modally, the keys are bound anew after.
TEST_F(KeyBoardDialog, TheMainWindowRebindsAfterTheDialog) {
    QAction* jump = main->menuItem(QStringLiteral("MenuCsvListJump"));
    QAction* find = main->menuItem(QStringLiteral("MenuCsvListSearchWord"));
    auto runDialog = [&](const std::function<void(TFormKeyBoard&)>& steps) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFormKeyBoard*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            activate(d);
            ran = true;
            steps(*d);
        });
        main->menuItem(QStringLiteral("MenuCsvListKeyBoard"))->trigger();
        EXPECT_TRUE(ran);
    };

    // Edits closed with Esc: the keys stay as they were.
    runDialog([](TFormKeyBoard& d) {
        chooseCategory(d, QStringLiteral("移動"));
        d.ComboBox5->setFocus();
        type(d.ComboBox5, Qt::Key_G);
        QTest::keyClick(d.ComboBox5, Qt::Key_Escape);
    });
    EXPECT_TRUE(jump->shortcut().isEmpty());

    runDialog([](TFormKeyBoard& d) {
        chooseCategory(d, QStringLiteral("移動"));
        d.ComboBox5->setFocus();
        type(d.ComboBox5, Qt::Key_G);
        d.ButtonOK->click();
    });
    EXPECT_EQ(jump->shortcut(), QKeySequence(Qt::Key_G));
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::Key_F));

    // The Notepad set, closed with the close button; with the file gone it is rebuilt
    // from the catalogue, which now holds the Notepad set.
    runDialog([this](TFormKeyBoard& d) {
        d.ButtonInitMemo->click();
        std::filesystem::remove(home.path() / "VornCsv-KeyMap.txt");
        d.ButtonCancel->click();
    });
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(jump->shortcut().isEmpty());
    EXPECT_EQ(fileLines(), catalogue(1));
}

TEST_F(KeyBoardDialog, WithoutAKeyMapFileTheDialogWorksOnTheKeysInForce) {
    std::filesystem::remove(home.path() / "VornCsv-KeyMap.txt");
    auto d = open();
    EXPECT_EQ(d->ComboBox1->count(), 9);
    EXPECT_EQ(d->keyMap(), catalogue(0));
    chooseCategory(*d, QStringLiteral("ヘルプ"));
    type(d->ComboBox5, Qt::Key_G);
    press(d->ButtonOK, Qt::Key_O);
    // The whole map is saved, so the next start keeps the change without a notice.
    vorn::StringList expected = catalogue(0);
    expected.end()[-2] = u"ヘルプ\tヘルプ表示(&C)...\tG\t1801";
    EXPECT_EQ(fileLines(), expected);
}

TEST_F(KeyBoardDialog, ApplyingAChangeFileThatGivesOneKeyTwoCommandsIsRefused) {
    home.write("VornCsv-KeyDiff.txt",
               vorntest::utf16File(u"文字コード\tShift_JIS(&S)\tF\t1301\r\n"));
    auto d = open();
    press(d->ButtonButtonLoadFromFile, Qt::Key_A);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("「検索(&F)」と「Shift_JIS(&S)」\r\nが同じキー (F) "
                                         "になるので反映できません")});
    EXPECT_FALSE(d->savedToFile());
    EXPECT_EQ(d->keyMap(), catalogue(0));
    EXPECT_EQ(fileLines(), catalogue(0));
}

TEST_F(KeyBoardDialog, ClickingTheChosenRowShowsItsKeyAgain) {
    auto d = open();
    chooseCategory(*d, QStringLiteral("検索"));
    type(d->ComboBox5, Qt::Key_V);  // refused: the box keeps V
    ASSERT_EQ(boxes(*d), QStringLiteral(" , , ,V"));
    QTreeWidgetItem* row = d->ListView1->currentItem();
    QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {},
                      d->ListView1->visualItemRect(row).center());
    EXPECT_EQ(d->ListView1->currentItem(), row);
    EXPECT_EQ(boxes(*d), QStringLiteral(" , , ,F"));
}

// The two view buttons tell the viewer which file to show through the settings.
TEST_F(KeyBoardDialog, TheViewButtonsOpenTheKeyMapViewer) {
    auto d = open();
    chooseCategory(*d, QStringLiteral("ヘルプ"));
    type(d->ComboBox5, Qt::Key_G);  // not saved: the viewer shows the files only
    press(d->ButtonDiffToFile, Qt::Key_S);
    for (const auto& [button, key, all, rowCount] :
         {std::tuple{d->ButtonShowAll, Qt::Key_P, true, int(vorn::kCatalogueSize)},
          {d->ButtonShowDiff, Qt::Key_D, false, 1}}) {
        int shown = -1;
        whenModal<vornui::TFormKeyMap>([&shown](vornui::TFormKeyMap& v) {
            shown = v.ListView1->topLevelItemCount();
            v.ButtonCancel->click();
        });
        press(button, key);
        EXPECT_EQ(shown, rowCount);
        EXPECT_EQ(vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::ShowKeyMapItem::All),
                  all);
        activate(d.get());
    }
}

TEST_F(KeyBoardDialog, TheHelpCommandOpensTheHelpViewer) {
    bool shown = false;
    whenModal<vornui::TFormHelp>([&shown](vornui::TFormHelp& help) {
        shown = true;
        QTest::keyClick(help.Memo1, Qt::Key_Escape);
    });
    main->menuItem(QStringLiteral("MenuCsvListShowHelp"))->trigger();
    EXPECT_TRUE(shown);
}

}  // namespace
