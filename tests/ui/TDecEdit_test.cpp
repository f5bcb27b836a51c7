/*
 * Sends simulated key events to a numeric line edit and compares the resulting text with what its
 * numeric type lets through. The tests rest on one split: typed characters go through the filter,
 * while setText and paste put text in whole, so any starting text can be set up first. What a key
 * does depends on the text, caret and selection at that moment, so the order of calls inside a
 * test matters. Each test builds its own control and shares no state with the others except the
 * application's clipboard.
 */
#include "ui/controls/TDecEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using vornui::TDecEdit;
using Type = TDecEdit::TNumericalType;
using namespace Qt::Literals::StringLiterals;

// Types each character as a key of its own, as a user would.
void typeChars(QWidget* w, const QString& chars) {
    for (const QChar c : chars) {
        if (c.unicode() < 128) {
            // Control characters take this branch too: "\b" arrives as a Backspace press, which is
            // how the filter cases delete text.
            QTest::keyClick(w, c.toLatin1());
        } else {
            // Such a character has no key code here, so it travels as the event's text alone and
            // the filter has to judge it by that text.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

TEST(TDecEdit, Defaults) {
    TDecEdit edit;
    EXPECT_EQ(edit.NumericType(), Type::DecimalUnSigned);
    EXPECT_EQ(edit.Alignment(), Qt::AlignLeft);
    EXPECT_EQ(edit.property("NumericType").value<Type>(), Type::DecimalUnSigned);

    edit.SetAlignment(Qt::AlignRight);
    // QLineEdit keeps vertical flags in the same value; without the mask they would make the
    // comparison fail.
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    edit.setProperty("Alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter)));
    EXPECT_EQ(edit.Alignment(), Qt::AlignHCenter);
    edit.setProperty("NumericType", QVariant::fromValue(Type::DoubleSigned));
    EXPECT_EQ(edit.NumericType(), Type::DoubleSigned);
}

// In the signed types a minus passes only where it would land at the start: "5" with the caret at
// 1 stays "5", with the caret at 0 it becomes "-5". The Double types accept one point at a time:
// "1" plus ".5.6" gives "1.56", but after two Backspaces have removed the point from "1.5", a new
// one is taken and gives "1.".
TEST(TDecEdit, FiltersTypedCharacters) {
    const struct {
        Type type;
        QString before;
        int caret;
        QString typed;
        QString after;
    } cases[] = {
        {Type::DecimalUnSigned, u""_s, 0, u"0123456789"_s, u"0123456789"_s},
        {Type::DecimalUnSigned, u""_s, 0, u"1a -.Z+,2"_s, u"12"_s},
        {Type::DecimalUnSigned, u"123"_s, 3, u"\b\b4"_s, u"14"_s},
        {Type::DecimalUnSigned, u""_s, 0, u"１あ\u00e9\u00b2\u200c\ue000"_s, u""_s},
        {Type::DecimalSigned, u""_s, 0, u"-5"_s, u"-5"_s},
        {Type::DecimalSigned, u"5"_s, 1, u"-"_s, u"5"_s},
        {Type::DecimalSigned, u"-5"_s, 0, u"-"_s, u"--5"_s},
        {Type::DecimalSigned, u"5"_s, 0, u"-"_s, u"-5"_s},
        {Type::DecimalSigned, u"1"_s, 1, u"."_s, u"1"_s},
        {Type::DoubleUnSigned, u"1"_s, 1, u".5.6"_s, u"1.56"_s},
        {Type::DoubleUnSigned, u""_s, 0, u"-"_s, u""_s},
        {Type::DoubleUnSigned, u"1.5"_s, 0, u"."_s, u"1.5"_s},
        {Type::DoubleUnSigned, u"1.5"_s, 3, u"\b\b."_s, u"1."_s},
        {Type::DoubleSigned, u""_s, 0, u"-1.5.-"_s, u"-1.5"_s},
        {Type::DoubleSigned, u"2"_s, 0, u"-."_s, u"-.2"_s},
    };
    for (const auto& c : cases) {
        TDecEdit edit;
        edit.SetNumericType(c.type);
        edit.setText(c.before);
        // Has to follow setText, which moves the caret to the end.
        edit.setCursorPosition(c.caret);
        typeChars(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.after) << static_cast<int>(c.type) << " " << c.before.toStdString()
                                        << " + " << c.typed.toStdString();
    }
}

// Selecting "12" leaves the caret at 2, where a minus would be dropped if the caret alone decided.
// The typed text replaces the selection, so the selection's start is the position that counts.
TEST(TDecEdit, MinusReplacingASelectionFromTheStartIsTyped) {
    TDecEdit edit;
    edit.SetNumericType(Type::DecimalSigned);
    edit.setText(u"12"_s);
    edit.selectAll();  // the caret sits at the end, the selection starts at 0
    typeChars(&edit, u"-"_s);
    EXPECT_EQ(edit.text(), u"-"_s);
}

// The text runs "123", "9123" with the caret at 1, then Right and Delete remove the 2 and leave
// "913".
TEST(TDecEdit, EditingKeysKeepWorking) {
    TDecEdit edit;
    edit.setText(u"123"_s);
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Home);
    typeChars(&edit, u"9"_s);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), u"913"_s);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Left);
    typeChars(&edit, u"0"_s);
    EXPECT_EQ(edit.text(), u"9103"_s);

    QTest::keySequence(&edit, QKeySequence::SelectAll);
    QTest::keySequence(&edit, QKeySequence::Copy);
    // End drops the selection, so the paste appends to "9103" instead of replacing it.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), u"91039103"_s);
    QTest::keySequence(&edit, QKeySequence::SelectAll);
    typeChars(&edit, u"7"_s);
    EXPECT_EQ(edit.text(), u"7"_s);
}

// Even the default unsigned type takes letters, a space and a minus this way, so code reading the
// text cannot assume it holds only digits.
TEST(TDecEdit, PastedTextIsNotFiltered) {
    TDecEdit edit;
    QApplication::clipboard()->setText(u"ab -1"_s);
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), u"ab -1"_s);
}

TEST(TDecEdit, TabMovesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TDecEdit(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(edit->text(), QString());
}

}  // namespace
