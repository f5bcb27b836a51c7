// The search dialog's options in the main window: what they change in the search and
// the filter, that the settings keep them over a restart, a bad pattern's message, and
// the filters by the current column and of the rows without the word.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/search/TFormFind.h"
#include "ui/table/CsvTableModel.h"

namespace {

using vorntest::FakeDialogs;
using vorntest::qpath;
using vorntest::TempHome;
using vorntest::trigger;
using vornui::TFormFind;
using vornui::TFormMain;

// Runs `step` on the modal dialog once it is up.
void whenFindIsUp(std::function<void(TFormFind&)> step) {
    // The zero timer is queued before the caller opens the dialog, so it fires inside the dialog's
    // own event loop, while the triggering call is still waiting. A failed ASSERT here only leaves
    // this lambda, which is why the tests also check a `ran` flag.
    QTimer::singleShot(0, [step] {
        auto* dlg = qobject_cast<TFormFind*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        step(*dlg);
    });
}

QString captions(TFormMain& w) {
    QStringList out;
    for (int r = 0; r < w.listModel()->rowCount(); ++r)
        out << QString::number(w.listModel()->cellText(r, 0).toInt());
    return out.join(QLatin1Char(' '));
}

// Members are built in declaration order: `home` must come before `ini`, whose path is asked for
// during construction.
class SearchOptionsInTheWindow : public testing::Test {
  protected:
    TempHome home;
    FakeDialogs dialogs;
    vorn::IniFile ini{vorn::settingsFilePath()};

    std::unique_ptr<TFormMain> open() {
        const std::string text =
            "id,name\r\n1,りんご\r\n2,ﾘﾝｺﾞ\r\n3,123-4567\r\n4,Apple\r\n5,apple りんご\r\n";
        auto w = vorntest::startMainWindow({qpath(home.write("t.csv", text))}, false);
        w->resize(800, 480);
        QApplication::processEvents();
        return w;
    }
    QString hit(TFormMain& w) { return testView(w).Edit1->text(); }
    // Stores the word without the dialog; the search-next and filter commands then pick it up from
    // the settings.
    void setWord(const std::u16string& word) { ini.write(vorn::keys::Options::SearchWord, word); }
};

TEST_F(SearchOptionsInTheWindow, ChangeWhatIsFoundAndAreKeptAfterARestart) {
    {
        auto w = open();
        bool ran = false;
        // Must be set up before the menu command, which returns only after ButtonCancelClick has
        // ended the dialog.
        whenFindIsUp([&](TFormFind& d) {
            for (QCheckBox* b :
                 {d.CheckRegex, d.CheckMatchCase, d.CheckIgnoreWidth, d.CheckIgnoreKana}) {
                EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
            }
            d.ComboBox1->setEditText(QStringLiteral("リンゴ"));
            d.ButtonNextClick();
            EXPECT_TRUE(dialogs.messages.value(0).startsWith(QStringLiteral("検索しましたが")));
            d.CheckIgnoreKana->click();
            d.ButtonNextClick();
            EXPECT_EQ(hit(*w), QStringLiteral("行:00002 桁:02"));
            d.CheckIgnoreWidth->click();
            d.ButtonNextClick();
            EXPECT_EQ(hit(*w), QStringLiteral("行:00003 桁:02"));

            d.ComboBox1->setEditText(QStringLiteral("apple"));
            d.CheckMatchCase->click();
            // Without a selection or current cell, the next search does not depend on the previous
            // hit.
            w->list()->clearSelection();
            w->list()->setCurrentIndex({});
            d.ButtonNextClick();
            EXPECT_EQ(hit(*w), QStringLiteral("行:00006 桁:02"));  // not "Apple"
            ran = true;
            d.ButtonCancelClick();
        });
        trigger(*w, "MenuCsvListSearchWord");
        ASSERT_TRUE(ran);
    }
    EXPECT_TRUE(ini.read(vorn::keys::Options::SearchIgnoreKana));
    EXPECT_FALSE(ini.read(vorn::keys::Options::SearchRegex));

    // A new start: the dialog shows the options kept, and the search goes by them.
    auto w = open();
    setWord(u"りんご");
    trigger(*w, "MenuCsvListSearchNext");
    EXPECT_EQ(hit(*w), QStringLiteral("行:00002 桁:02"));
    bool ran = false;
    whenFindIsUp([&](TFormFind& d) {
        EXPECT_FALSE(d.CheckRegex->isChecked());
        EXPECT_TRUE(d.CheckMatchCase->isChecked());
        EXPECT_TRUE(d.CheckIgnoreWidth->isChecked());
        EXPECT_TRUE(d.CheckIgnoreKana->isChecked());
        ran = true;
        d.ButtonCancelClick();
    });
    trigger(*w, "MenuCsvListSearchWord");
    EXPECT_TRUE(ran);
}

TEST_F(SearchOptionsInTheWindow, APatternFindsByItsRuleAndABadOneShowsItsMessage) {
    auto w = open();
    bool ran = false;
    whenFindIsUp([&](TFormFind& d) {
        d.CheckRegex->click();
        d.ComboBox1->setEditText(QStringLiteral("^\\d{3}-\\d{4}$"));
        d.ButtonNextClick();
        EXPECT_EQ(hit(*w), QStringLiteral("行:00004 桁:02"));
        EXPECT_TRUE(dialogs.messages.isEmpty());

        // An unclosed bracket in a pattern of four characters; the message below reports position
        // 4.
        d.ComboBox1->setEditText(QStringLiteral("(りんご"));
        d.ButtonNextClick();
        EXPECT_EQ(dialogs.messages.value(0),
                  QStringLiteral("正規表現が正しくありません：括弧 ( ) の対応が取れていません"
                                 "（4 文字目） [U_REGEX_MISMATCHED_PAREN]"));
        EXPECT_EQ(hit(*w), QStringLiteral("行:00004 桁:02"));  // nothing was searched
        ran = true;
        d.ButtonCancelClick();
    });
    trigger(*w, "MenuCsvListSearchWord");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ini.read(vorn::keys::Options::SearchRegex));
    // The bad pattern is not the stored word: the good one stays.
    EXPECT_EQ(ini.read(vorn::keys::Options::SearchWord), u"^\\d{3}-\\d{4}$");

    // The filter takes the pattern as well, and refuses a bad one the same way.
    trigger(*w, "MenuCsvListFilter");
    EXPECT_EQ(captions(*w), QStringLiteral("4"));
    // The same command switches the filter off again, so the bad pattern is tried on an unfiltered
    // list.
    trigger(*w, "MenuCsvListFilter");
    setWord(u"[a");
    trigger(*w, "MenuCsvListFilter");
    // Index 1, because the dialog's bracket message is already at index 0.
    EXPECT_TRUE(
        dialogs.messages.value(1).startsWith(QStringLiteral("正規表現が正しくありません：")));
    EXPECT_FALSE(w->state().rowView.filtered);
}

TEST_F(SearchOptionsInTheWindow, FiltersByTheCurrentColumnAndKeepsTheRowsWithoutTheWord) {
    // Has no effect on the word "1", but the katakana word further down needs it to match
    // hiragana.
    ini.write(vorn::keys::Options::SearchIgnoreKana, true);
    auto w = open();
    setWord(u"1");
    w->list()->setCurrentIndex(w->listModel()->index(0, 1));  // the "id" column
    trigger(*w, "MenuCsvListFilterColumn");
    EXPECT_EQ(captions(*w), QStringLiteral("2"));  // "123-4567" is in the other column
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListFilterColumn"))->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilter"))->isChecked());
    trigger(*w, "MenuCsvListFilterColumn");  // leaves the filter
    EXPECT_EQ(w->listModel()->rowCount(), 6);
    EXPECT_FALSE(w->menuItem(QStringLiteral("MenuCsvListFilterColumn"))->isChecked());

    setWord(u"リンゴ");
    trigger(*w, "MenuCsvListFilterNot");
    EXPECT_EQ(captions(*w), QStringLiteral("1 3 4 5"));
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListFilterNot"))->isChecked());
    // It combines with the sort as the filter does.
    w->list()->setCurrentIndex(w->listModel()->index(0, 2));
    trigger(*w, "MenuCsvListSortDesc");
    // Descending by name: ﾘﾝｺﾞ, name, Apple, 123-4567. The caption line is sorted along with the
    // rest here.
    EXPECT_EQ(captions(*w), QStringLiteral("3 1 5 4"));
    trigger(*w, "MenuCsvListFilterNot");
    EXPECT_EQ(w->listModel()->rowCount(), 6);
    // Leaving the filter brings back all six lines but must not reset the sort.
    EXPECT_TRUE(w->menuItem(QStringLiteral("MenuCsvListSortDesc"))->isChecked());
}

}  // namespace
