// The windows on a dark palette with a 16 pt font, as a desktop theme gives them:
// texts stay whole and readable, and screen readers get names.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/fake/fake_window_system.h"
#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "support/temp_home.h"
#include "ui/app/TFormMain.h"
#include "ui/common/StatusBars.h"
#include "ui/common/TStatusBarPanels.h"
#include "ui/filer/TFormSelectFiler.h"
#include "ui/filer/WindowSystemAccess.h"
#include "ui/keys/TFormKeyBoard.h"
#include "ui/launcher/TFormLauncher.h"

namespace {

using vorntest::qpath;
using vornui::TFormMain;

// Relative luminance as WCAG defines it: each channel is scaled to 0..1, made linear and weighted.
// The weights add up to 1, so black gives 0, white 1 and pure blue 0.0722.
double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Takes the colours in either order, as the lighter one always goes on top. The 0.05 keeps black
// from dividing by zero and bounds the result to 1..21: white on black is 1.05 / 0.05 = 21, blue
// on white 1.05 / 0.1222, about 8.6.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours a widget paints in `area`: the fill is the commonest pixel, the text the
// pixel that stands out from it most (the inside of a glyph, not its smoothed edge).
struct Painted {
    QColor fill;
    QColor text;
};
// Counts every pixel of the grabbed area, then searches the counts twice, as the text can only be
// found once the fill is known. An area of a single colour gives text equal to fill, a contrast of
// 1, which fails the readability checks instead of passing unnoticed.
Painted paintedColours(QWidget* w, const QRect& area) {
    const QImage img = w->grab(area).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    Painted p;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        // The map is sorted by colour value and the comparison is strict, so of two equally common
        // colours the lower value becomes the fill, the same one on each run.
        if (n > most) {
            most = n;
            p.fill = QColor::fromRgb(rgb);
        }
    }
    double best = 0;
    for (const auto& [rgb, n] : counts) {
        const double c = contrast(p.fill, QColor::fromRgb(rgb));
        if (c > best) {
            best = c;
            p.text = QColor::fromRgb(rgb);
        }
    }
    return p;
}

// Light text on dark grounds: 230 on 53 has a contrast of nearly 10, so the theme itself is
// readable and a poor result comes from a colour that a widget mixes in. Only the active and
// inactive groups are set; disabled widgets keep the default colours.
QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), light(230, 230, 230);
    for (auto g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, light);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, light);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, light);
        p.setColor(g, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// Palette, font and window system are global to the process, so each test sets them before it
// builds a window and the destructor puts them back for the tests that follow.
class Themes : public testing::Test {
  protected:
    Themes() {
        QApplication::setPalette(darkPalette());
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 16));
        vornui::setWindowSystem(&ws);
    }
    ~Themes() override {
        // Members are destroyed after this body, so the global pointer is cleared while ws still
        // exists.
        vornui::setWindowSystem(nullptr);
        QApplication::setFont(font_);
        QApplication::setPalette(palette_);
    }
    // The wait's result is dropped: a window that never becomes active does not fail the test
    // here, but may show in the checks that follow.
    static void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
    }

    // Initialised before the constructor's body runs, so these two hold the look from before the
    // dark theme. Setting them in the body after setPalette would save the wrong one.
    const QFont font_ = QApplication::font();
    const QPalette palette_ = QApplication::palette();
    vorntest::TempHome home;
    vorntest::FakeDialogs dialogs;
    vorn::platform::FakeWindowSystem ws;
};

TEST_F(Themes, PositionBoxAndMarkedRowsKeepTheirColoursReadable) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", "x,y\r\n"))});
    QLineEdit* box = testView(*w).Edit1;
    // Three pixels are cut from each side so that the box's frame does not count as fill or text.
    const Painted position = paintedColours(box, box->rect().adjusted(3, 3, -3, -3));
    // Blue on the theme's base of 35 would reach only about 1.8, so the 4.5 below also demands
    // that the box does not take its fill from the dark palette.
    EXPECT_EQ(position.text, QColor(Qt::blue));
    EXPECT_GE(contrast(position.fill, position.text), 4.5);

    // The theme's light text on this fill has a contrast of about 1.0, black about 16.7, so a
    // marked row has to bring its own text colour too.
    const QColor aqua(0, 255, 255);
    // Checks a row while the focus is on another widget, where a style may paint the selection
    // differently. A failed ASSERT leaves only this lambda, so the remaining dialogs are still
    // checked.
    auto markedRow = [&](QAbstractItemView* list, QRect row, QWidget* focusElsewhere,
                         const char* dialog) {
        SCOPED_TRACE(dialog);
        focusElsewhere->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(list->hasFocus());
        // visualItemRect is in viewport coordinates, so the viewport is grabbed and not the list
        // with its frame and header.
        const Painted p = paintedColours(list->viewport(), row);
        EXPECT_EQ(p.fill, aqua);
        EXPECT_GE(contrast(p.fill, p.text), 4.5) << p.text.name().toStdString();
    };

    vornui::TFormLauncher launcher;
    activate(&launcher);
    markedRow(launcher.ListView1,
              launcher.ListView1->visualItemRect(launcher.ListView1->topLevelItem(0)),
              launcher.Edit1, "launcher");

    vornui::TFormKeyBoard keys(*w, w->state());
    activate(&keys);
    keys.ListView1->setCurrentItem(keys.ListView1->topLevelItem(2));
    markedRow(keys.ListView1, keys.ListView1->visualItemRect(keys.ListView1->topLevelItem(2)),
              keys.findChildren<QComboBox*>().front(), "keyboard");

    // Opened before the picker is built, so that it is there to be listed as the picker's only
    // row.
    ws.open(1, u"C:\\work - olviFM");
    vornui::TFormSelectFiler picker;
    activate(&picker);
    ASSERT_EQ(picker.ListBox1->count(), 1);
    markedRow(picker.ListBox1, picker.ListBox1->visualItemRect(picker.ListBox1->item(0)),
              picker.Edit[0], "picker");
    // The picker's rows are as high as the font's text.
    EXPECT_GE(picker.ListBox1->visualItemRect(picker.ListBox1->item(0)).height(),
              picker.ListBox1->fontMetrics().height());
}

TEST_F(Themes, StatusPanelsAndDialogRowsHoldTheirTextsWhole) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", "x,y\r\n"))});
    // The default width, widened for the menus as far as the screen allows (the
    // offscreen platform's screen is 800 wide).
    const int menus = w->menuBar()->sizeHint().width();
    const int screen = w->screen()->virtualGeometry().width();
    // With menus 950 wide, a screen of 1280 gives 950 and one of 800 gives 800; menus of 600 still
    // give 800. The inner max keeps the upper bound from falling below the lower, which std::clamp
    // forbids.
    ASSERT_EQ(w->width(), std::clamp(menus, 800, std::max(screen, 800)));
    EXPECT_EQ(w->statusBars().bottom().panelText(7), QStringLiteral("Cr+Lf(Windows) "));
    for (vornui::TStatusBarPanels* bar : {&w->statusBars().top(), &w->statusBars().bottom()}) {
        const auto labels = bar->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), vornui::TStatusBarPanels::kPanels);
        for (int i = 0; i < labels.size(); ++i) {
            // An unset indent is -1; it counts as 0 below, or the needed width would come out a
            // pixel short.
            const QLabel* l = labels[i];
            SCOPED_TRACE(l->text().toStdString());
            // The text is drawn after the label's indent, inside its frame.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()) + std::max(l->indent(), 0),
                      l->contentsRect().width());
            EXPECT_LE(l->fontMetrics().height(), l->contentsRect().height());
            if (i > 0) {
                // right() is the last pixel column inside the label, so panels may touch (99, then
                // 100) but not share a column.
                EXPECT_LT(labels[i - 1]->geometry().right(), l->geometry().left());
            }
        }
    }
    // Every menu in view at the default width, none behind the extension "»".
    for (QAction* menu : menus <= screen ? w->menuBar()->actions() : QList<QAction*>{}) {
        // On a screen narrower than the menus the loop gets an empty list, as they cannot all be
        // in view there.
        SCOPED_TRACE(menu->text().toStdString());
        const QRect r = w->menuBar()->actionGeometry(menu);
        EXPECT_FALSE(r.isEmpty());
        EXPECT_LE(r.right(), w->menuBar()->width());
    }

    vornui::TFormLauncher launcher;
    activate(&launcher);
    // Measures the text in the widget's own font. An "&" in it would count as a drawn character,
    // so captions are passed without their shortcut marks.
    auto whole = [](const QWidget* w, const QString& text, int padding) {
        EXPECT_LE(w->fontMetrics().horizontalAdvance(text) + padding, w->width())
            << text.toStdString();
    };
    whole(launcher.Label3, QStringLiteral("ファイル名(N)"), 0);
    whole(launcher.Label1, launcher.Label1->text(), 0);
    whole(launcher.Label2, QStringLiteral("引数(A)"), 0);
    whole(launcher.ButtonOpenFile, QStringLiteral("参照(B)"), 8);
    // A text that fits its own widget can still lie under its neighbour, so the widgets must also
    // follow one another from left to right.
    EXPECT_LT(launcher.Label3->geometry().right(), launcher.ButtonOpenFile->geometry().left());
    EXPECT_LT(launcher.ButtonOpenFile->geometry().right(), launcher.Label1->geometry().left());
    EXPECT_LT(launcher.Label2->geometry().right(),
              launcher.findChild<QComboBox*>()->geometry().left());
}

TEST_F(Themes, ScreenReadersGetNames) {
    auto w = vorntest::startMainWindow({qpath(home.write("a.csv", "x,y\r\n"))});
    // An object without an accessible interface yields "(none)", so the check fails with a
    // readable value instead of following a null pointer.
    auto name = [](QObject* o) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        return i ? i->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    EXPECT_EQ(name(w->list()), QStringLiteral("ファイルの内容"));
    EXPECT_EQ(name(testView(*w).Edit1), QStringLiteral("検索位置"));
    EXPECT_EQ(name(&w->statusBars().top()), QStringLiteral("上部ステータスバー"));
    EXPECT_EQ(name(&w->statusBars().bottom()), QStringLiteral("下部ステータスバー"));
    const QStringList panels = {QStringLiteral("進行状況"),     QStringLiteral("桁"),
                                QStringLiteral("表示の先頭行"), QStringLiteral("表示の最終行"),
                                QStringLiteral("行数"),         QStringLiteral("書き換え禁止"),
                                QStringLiteral("文字コード"),   QStringLiteral("改行コード"),
                                QStringLiteral("お知らせ")};
    const auto labels = w->statusBars().bottom().findChildren<QLabel*>();
    // Stops the test on a wrong count, since the loop and labels[7] index the labels unchecked.
    ASSERT_EQ(labels.size(), panels.size());
    for (int i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(name(labels[i]), panels[i]);
    }
    // What a panel holds is its description.
    QAccessibleInterface* lineEnd = QAccessible::queryAccessibleInterface(labels[7]);
    EXPECT_EQ(lineEnd->text(QAccessible::Description), QStringLiteral("Cr+Lf(Windows) "));

    QAction* close = w->menuItem(QStringLiteral("MenuCsvListClose"));
    QMenu* fileMenu = w->menuBar()->actions().front()->menu();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(fileMenu);
    ASSERT_NE(menu, nullptr);
    QString closeName;
    // The entry is found by its action, not its text, so a wrong name still reaches the
    // comparison. If the action is not in the first menu, closeName stays empty and the last check
    // fails.
    for (int i = 0; i < menu->childCount(); ++i) {
        if (menu->child(i)->object() == close)
            closeName = menu->child(i)->text(QAccessible::Name);
    }
    // A single "&" marks a shortcut letter and "&&" stands for a drawn one, so the spoken name
    // loses the marks before Q and X and keeps one "&" between them.
    EXPECT_EQ(close->text(), QStringLiteral("終了(&Q && &X)"));
    EXPECT_EQ(closeName, QStringLiteral("終了(Q & X)"));
}

}  // namespace
