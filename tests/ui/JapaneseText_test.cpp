// Qt's own texts and the original platform's font names, in Japanese.

#include "ui/app/JapaneseText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// Checks that Qt's standard buttons appear in Japanese and that Japanese platform font names
// resolve to the Noto CJK families. The translator has to be installed before the message box is
// created, because the buttons get their texts at that time. Both tests depend on the machine
// having the translations and fonts.
TEST(JapaneseText, MessageBoxButtonsSpeakJapanese) {
    QTranslator* translator = vornui::installQtJapanese(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations are not installed";
    QMessageBox box(QMessageBox::Information, QStringLiteral("VornCsv"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text();
    const QString no = box.button(QMessageBox::No)->text();
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    // The translator acts on the whole application, so it is removed and deleted before the
    // checks; a failing check then cannot leave it installed for later tests.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_TRUE(yes.contains(QStringLiteral("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.contains(QStringLiteral("いいえ"))) << no.toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("キャンセル"))) << cancel.toStdString();
}

TEST(JapaneseText, PlatformFontNamesResolveToInstalledJapaneseFonts) {
    vornui::substituteJapaneseFonts();
    const struct {
        const char* name;
        const char* family;
        bool fixedPitch;
    } cases[] = {
        {"ＭＳ ゴシック", "Noto Sans Mono CJK JP", true},
        {"MS Gothic", "Noto Sans Mono CJK JP", true},
        {"ＭＳ Ｐゴシック", "Noto Sans CJK JP", false},
        {"MS UI Gothic", "Noto Sans CJK JP", false},
        {"ＭＳ 明朝", "Noto Serif CJK JP", false},
        {"ＭＳ Ｐ明朝", "Noto Serif CJK JP", false},
    };
    for (const auto& c : cases) {
        const QFont font(QString::fromUtf8(c.name), 12);
        // Substitution leaves the requested name in the QFont. The family really used is visible
        // through QFontInfo.
        EXPECT_EQ(font.family(), QString::fromUtf8(c.name)) << "the name itself is kept";
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromUtf8(c.family)) << c.name;
        if (c.fixedPitch) {
            const QFontMetrics metrics(font);
            // A fixed-pitch font gives a narrow and a wide letter the same advance, measured here
            // on the resolved font.
            EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
                      metrics.horizontalAdvance(QLatin1Char('W')))
                << c.name;
        }
    }
}

}  // namespace
