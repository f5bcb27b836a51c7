/*
 * Gives a Qt application Japanese texts and fonts whatever the system locale is. One function
 * installs a translator into the application, the other fills QFont's process-wide substitution
 * table; they share no state and do not depend on each other's order.
 */
#include "ui/app/JapaneseText.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace vornui {

QTranslator* installQtJapanese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // The fixed locale replaces the system's; load also tries shorter names such as qtbase_ja. If
    // loading fails, installing is not attempted.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleted at once, as it would otherwise stay a child of the application until exit.
        delete translator;
        return nullptr;
    }
    return translator;
}

void substituteJapaneseFonts() {
    const QString mono = QStringLiteral("Noto Sans Mono CJK JP");
    const QString sans = QStringLiteral("Noto Sans CJK JP");
    const QString serif = QStringLiteral("Noto Serif CJK JP");
    // The fixed-pitch faces first take the fixed-pitch font; the serif faces fall back
    // to the sans faces when no serif font is installed.
    const struct {
        const char16_t* name;
        QStringList families;
    } table[] = {
        {u"ＭＳ ゴシック", {mono, sans}},
        {u"MS Gothic", {mono, sans}},
        {u"ＭＳ Ｐゴシック", {sans, mono}},
        {u"MS PGothic", {sans, mono}},
        {u"MS UI Gothic", {sans, mono}},
        {u"メイリオ", {sans, mono}},
        {u"Meiryo", {sans, mono}},
        {u"Meiryo UI", {sans, mono}},
        {u"ＭＳ 明朝", {serif, mono, sans}},
        {u"MS Mincho", {serif, mono, sans}},
        {u"ＭＳ Ｐ明朝", {serif, sans, mono}},
        {u"MS PMincho", {serif, sans, mono}},
    };
    // List order is preference: MS Mincho tries serif, then mono, then sans.
    for (const auto& entry : table) {
        QFont::insertSubstitutions(QString::fromUtf16(entry.name), entry.families);
    }
}

}  // namespace vornui
