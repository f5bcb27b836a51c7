/*
 * Checks a small dialog that asks for a line number, starting from the value saved in the settings
 * file and writing the text back when it is accepted. The saved value is read while the dialog is
 * constructed, so a test must store its number before creating one. Results are seen from three
 * sides: the dialog's result code, the text it returns, and what a new read of the settings file
 * finds. Messages to the user are caught by a fake, so a failed write shows up as a recorded
 * message.
 */
#include "ui/table/TFormJump.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <optional>
#include <string>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "support/fake_dialogs.h"
#include "support/temp_home.h"
#include "ui/controls/TDecEdit.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vornui::TDecEdit;
using vornui::TFormJump;

// Members are built in order and destroyed in reverse, so the temporary home exists before the
// fake dialogs and outlives them, as well as every dialog a test body creates.
class TFormJumpTest : public testing::Test {
  protected:
    // Opens the file anew on each call, so the answer does not come from an IniFile used earlier.
    std::u16string savedJump() const {
        return vorn::IniFile(vorn::settingsFilePath()).read(vorn::keys::Editor::Jump);
    }
    void saveJump(std::u16string_view text) const {
        // The result of write converts to true on failure. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_FALSE(vorn::IniFile(vorn::settingsFilePath()).write(vorn::keys::Editor::Jump, text));
    }

    vorntest::TempHome home;
    vorntest::FakeDialogs fakeDialogs;
};

TEST_F(TFormJumpTest, CaptionsAndSize) {
    TFormJump dlg;
    EXPECT_EQ(dlg.windowTitle(), u"行へ移動"_s);
    EXPECT_EQ(dlg.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dlg.minimumSize(), QSize(329, 106));
    EXPECT_EQ(dlg.maximumSize(), QSize(329, 106));
    dlg.show();
    EXPECT_EQ(dlg.size(), QSize(329, 106));
    EXPECT_EQ(dlg.Label1->text(), u"行番号(&N)"_s);
    EXPECT_EQ(dlg.Label1->buddy(), dlg.DecEdit1);
    EXPECT_EQ(dlg.ButtonOk->text(), u"OK(&O)"_s);
    EXPECT_EQ(dlg.ButtonCancel->text(), u"ｷｬﾝｾﾙ(&C)"_s);
    EXPECT_EQ(dlg.DecEdit1->NumericType(), TDecEdit::TNumericalType::DecimalUnSigned);
}

// With nothing saved the dialog offers "1". A saved number comes up selected, so the first key
// typed replaces it: "7x" over "42" leaves "7", the x being filtered out.
TEST_F(TFormJumpTest, OffersTheSavedNumberSelected) {
    {
        TFormJump fresh;
        EXPECT_EQ(fresh.DecEdit1->text(), u"1"_s);
    }
    saveJump(u"42");
    TFormJump dlg;
    EXPECT_EQ(dlg.DecEdit1->text(), u"42"_s);
    dlg.show();
    // Asks the dialog for its own focus widget, which does not depend on the window being active.
    EXPECT_EQ(dlg.focusWidget(), dlg.DecEdit1);
    EXPECT_EQ(dlg.DecEdit1->selectedText(), u"42"_s);
    QTest::keyClicks(dlg.DecEdit1, u"7x"_s);
    EXPECT_EQ(dlg.DecEdit1->text(), u"7"_s);
}

TEST_F(TFormJumpTest, OkWritesTheTextUnchanged) {
    // Pasted or emptied text is stored as it is; converting it is the caller's job.
    for (const QString& text : {u"0025"_s, u""_s, u"-3"_s, u"12ab"_s, u"99999999999"_s}) {
        // Puts a known value back each round, so text left by the round before cannot pass for
        // this round's write.
        saveJump(u"42");
        TFormJump dlg;
        dlg.show();
        // setText goes round the key filter, as a paste does, so "-3" and "12ab" can reach the OK
        // button.
        dlg.DecEdit1->setText(text);
        QTest::mouseClick(dlg.ButtonOk, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << text.toStdString();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.lineText(), text);
        EXPECT_EQ(savedJump(), text.toStdU16String()) << text.toStdString();
    }
    EXPECT_TRUE(fakeDialogs.messages.isEmpty());
}

TEST_F(TFormJumpTest, CancelButtonWritesNothing) {
    saveJump(u"42");
    TFormJump dlg;
    dlg.show();
    dlg.DecEdit1->setText(u"7"_s);
    QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(savedJump(), u"42");
}

// Only Enter and Esc without Shift, Ctrl or Alt close the dialog; the keypad modifier does not
// count as one of these. Cases that stay open must keep both the typed text and the saved number.
TEST_F(TFormJumpTest, EnterAndEscKeys) {
    enum class Outcome { Ok, Cancel, StillOpen };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool inEdit;  // else on the OK button
        Outcome outcome;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true, Outcome::Ok},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true, Outcome::Ok},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true, Outcome::StillOpen},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true, Outcome::StillOpen},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, true, Outcome::StillOpen},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, true, Outcome::Cancel},
        {"Esc on a button", Qt::Key_Escape, Qt::NoModifier, false, Outcome::Cancel},
        {"Shift+Esc", Qt::Key_Escape, Qt::ShiftModifier, true, Outcome::StillOpen},
    };
    for (const auto& c : cases) {
        saveJump(u"42");
        TFormJump dlg;
        dlg.show();
        // Counts how often the dialog finishes, so a single Enter that accepted it twice would be
        // noticed.
        QSignalSpy finished(&dlg, &QDialog::finished);
        // Replaces the selected "42", so the file shows which way the dialog closed: "7" after OK,
        // "42" after a cancel.
        QTest::keyClicks(dlg.DecEdit1, u"7"_s);
        // The two pointers have different types, so one needs the cast to give the conditional a
        // common type.
        QWidget* target = c.inEdit ? static_cast<QWidget*>(dlg.DecEdit1) : dlg.ButtonOk;
        QTest::keyClick(target, c.key, c.mods);
        switch (c.outcome) {
            case Outcome::Ok:
                EXPECT_EQ(finished.count(), 1) << c.name;
                EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.name;
                EXPECT_EQ(savedJump(), u"7") << c.name;
                break;
            case Outcome::Cancel:
                EXPECT_EQ(finished.count(), 1) << c.name;
                EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.name;
                EXPECT_EQ(savedJump(), u"42") << c.name;
                break;
            case Outcome::StillOpen:
                EXPECT_EQ(finished.count(), 0) << c.name;
                EXPECT_TRUE(dlg.isVisible()) << c.name;
                EXPECT_EQ(savedJump(), u"42") << c.name;
                EXPECT_EQ(dlg.DecEdit1->text(), u"7"_s) << c.name;
                break;
        }
    }
}

// A failed write does not hold the user back: the dialog still closes as accepted and returns
// "25", after one message. The failed read at construction gives the default "1" and adds no
// message of its own.
TEST_F(TFormJumpTest, FailedWriteIsReportedAndTheTextStillReturned) {
    // A folder where the settings file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(vorn::settingsFilePath());
    TFormJump dlg;
    EXPECT_EQ(dlg.DecEdit1->text(), u"1"_s);
    dlg.show();
    QTest::keyClicks(dlg.DecEdit1, u"25"_s);
    QTest::keyClick(dlg.DecEdit1, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.lineText(), u"25"_s);
    // Must be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(fakeDialogs.messages.size(), 1);
    EXPECT_FALSE(fakeDialogs.messages.front().isEmpty());
}

// Here the file itself is sound and the value is what gets refused, since a line break would split
// the entry. The dialog still accepts, one message appears, and the earlier "42" stays in the
// file.
TEST_F(TFormJumpTest, PastedLineBreakIsRefusedByTheSettingsFile) {
    saveJump(u"42");
    TFormJump dlg;
    dlg.show();
    dlg.DecEdit1->setText(u"1\n2"_s);
    QTest::mouseClick(dlg.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(fakeDialogs.messages.size(), 1);
    EXPECT_EQ(savedJump(), u"42");
}

}  // namespace
