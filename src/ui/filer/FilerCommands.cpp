#include "ui/filer/FilerCommands.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "logic/common/side_file_lock.h"
#include "logic/filer/viewer_rotation.h"
#include "logic/filer/window_list.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/filer/TFormSelectFiler.h"
#include "ui/filer/WindowSystemAccess.h"

namespace vornui {

FilerCommands::FilerCommands(MainWindowView& form, vorn::FilerLink& link, vorn::Logs& log,
                             const vorn::FileOnDisplay& file)
    : QObject(form.widget()),
      form_(form),
      link_(link),
      log_(log),
      file_(file),
      watch_(new QTimer(this)) {
    watch_->setObjectName(QStringLiteral("Timer8"));
    watch_->setInterval(1000);
}

void FilerCommands::wire() {
    auto on = [this](MenuId item, void (FilerCommands::*handler)()) {
        connect(form_.menuItem(item), &QAction::triggered, this, handler);
    };
    on(MenuId::ParentShow, &FilerCommands::MenuParentShowClick);
    on(MenuId::SendMessageToFiler, &FilerCommands::MenuSendMessageToFilerClick);
    on(MenuId::CloseWithFiler, &FilerCommands::MenuCloseWithFilerClick);
    on(MenuId::FilerSetFocus, &FilerCommands::MenuFilerSetFocusClick);
    on(MenuId::TextSetFocus, &FilerCommands::MenuTextSetFocusClick);
    connect(watch_, &QTimer::timeout, this, &FilerCommands::Timer8Timer);
}

bool FilerCommands::checked(MenuId item) const {
    return form_.menuItem(item)->isChecked();
}

bool FilerCommands::linkCanWork() {
    if (windowSystemReachable()) {
        return true;
    }
    if (!toldNoLink_) {
        toldNoLink_ = true;
        const QString what = QStringLiteral("ファイラーとの連携にはX11が必要です");
        const QString why = QStringLiteral(
            "X11のないWaylandセッションでは、ほかのプログラムのウィンドウを探せないため、"
            "ファイラー連携のコマンドは動作しません");
        const QString text = what + QStringLiteral("\r\n") + why;
        qWarning("%s", qPrintable(text));
        log_.StrListLog.insert(log_.StrListLog.end(), {u16(what), u16(why), u""});
        dialogs().showMessage(form_.widget(), text);
        // Told once; from then on the items say why they are grey instead of doing nothing.
        for (const MenuId id : {MenuId::ParentShow, MenuId::SendMessageToFiler,
                                MenuId::FilerSetFocus, MenuId::TextSetFocus}) {
            QAction* item = form_.menuItem(id);
            item->setEnabled(false);
            item->setToolTip(what);
            for (QObject* o : item->associatedObjects()) {
                if (auto* menu = qobject_cast<QMenu*>(o)) {
                    menu->setToolTipsVisible(true);
                }
            }
        }
    }
    return false;
}

void FilerCommands::MenuParentShowClick() {
    if (!linkCanWork()) {
        return;
    }
    // Restored as at close and in the picker: a file manager made active but left
    // minimised is nothing the user can see or type into.
    if (const auto h = link_.OlviHandle; h != 0) {
        bringToFront(static_cast<std::uint32_t>(h));
    }
}

void FilerCommands::MenuSendMessageToFilerClick() {
    if (!linkCanWork()) {
        return;
    }
    if (link_.OlviHandle != 0 && !file_.StrLoadFileName.empty()) {
        SendMessageToFiler();
    }
}

void FilerCommands::SendMessageToFiler() {
    const auto payload = vorn::fileNamePayload(file_.StrLoadFileName);
    // Whether it arrived is not examined: the link's failures are silent.
    if (windowSystem().sendData(static_cast<std::uint32_t>(link_.OlviHandle),
                                static_cast<std::uint32_t>(form_.widget()->winId()),
                                vorn::kFileNameTag, payload)) {
        sentData_ = true;
    }
}

void FilerCommands::MenuCloseWithFilerClick() {
    if (checked(MenuId::CloseWithFiler)) {
        watch_->start();
    } else {
        watch_->stop();
    }
}

void FilerCommands::watchIfAsked() {
    if (checked(MenuId::CloseWithFiler))
        watch_->start();
}

bool FilerCommands::enumerateWindows(bool viewerWindows) {
    const auto windows = foundWindows();
    vorn::enumerateMain(link_, windows ? *windows : std::vector<vorn::FoundWindow>{},
                        viewerWindows);
    return windows.has_value();
}

void FilerCommands::Timer8Timer() {
    const vorn::FilerLink& st = link_;
    if (st.OlviHandle == 0) {
        return;
    }
    // The window itself is asked, not the list of windows: a file manager that hides
    // its window (into a tray) is still there, and a desktop crowded with windows
    // costs no more. Unable to look is not the same as gone: the viewer stays.
    if (windowSystem().exists(static_cast<std::uint32_t>(st.OlviHandle)) == false) {
        form_.widget()->close();
    }
}

void FilerCommands::closeTimeStep() {
    const auto h = link_.OlviHandle;
    if (sentData_ && windowSystem().exists(static_cast<std::uint32_t>(h)) != false) {
        // The message waits on this window for the file manager to read it; the
        // window must not take it away unread. Bounded: a file manager may never read.
        windowSystem().awaitDataTaken(static_cast<std::uint32_t>(form_.widget()->winId()),
                                      kDataTakenLimit);
    }
    sentData_ = false;
    if (h == 0 || !checked(MenuId::SendTopToFiler)) {
        return;
    }
    bringToFront(static_cast<std::uint32_t>(h));
}

void FilerCommands::takeHandleArgument(const QString& argument) {
    if (argument.left(5).toUpper() == QStringLiteral("HWND=")) {
        link_.OlviHandle = vorn::handleFromArgument(u16(argument.mid(5)));
    }
}

void FilerCommands::writeStartLog(const QStringList& arguments) {
    vorn::Logs& st = log_;
    const int count = static_cast<int>(arguments.size());
    st.StrListLog.clear();
    st.StrListLog.push_back(u"ParamCount");
    st.StrListLog.push_back(u16(QString::number(count)));
    st.StrListLog.push_back(u"");
    for (int i = 0; i < count && count <= 2; ++i) {
        st.StrListLog.push_back(u16(QStringLiteral("ParamStr(%1)").arg(i + 1)));
        st.StrListLog.push_back(u16(arguments[i]));
        st.StrListLog.push_back(u"");
    }
    logWindowsAtStart(st.StrListLog, 20);
}

void FilerCommands::logWindowsAtStart(std::vector<std::u16string> head, int triesLeft) {
    vorn::Logs& st = log_;
    st.StrListLog = head;
    enumerateWindows(false);
    vorn::appendWindowLog(st, link_);
    const std::u16string own =
        vorn::handleText(static_cast<std::uint32_t>(form_.widget()->winId()));
    const bool listed = std::find(st.StrListLog.begin() + static_cast<std::ptrdiff_t>(head.size()),
                                  st.StrListLog.end(), own) != st.StrListLog.end();
    if (!listed && triesLeft > 0 && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // An X11 window manager lists the window only once it manages it, after the
        // first show: look again a moment later, for a second at most.
        QTimer::singleShot(50, this,
                           [this, head, triesLeft] { logWindowsAtStart(head, triesLeft - 1); });
        return;
    }
    // Where settings and lists are kept: beside a portable copy or in the user's config.
    st.StrListLog.insert(st.StrListLog.end(),
                         {u"SideFileFolder", vorn::sideFileFolder().u16string(), u""});
}

void FilerCommands::MenuFilerSetFocusClick() {
    if (!linkCanWork()) {
        return;
    }
    {
        TFormSelectFiler picker(form_.widget());
        picker.exec();
    }
    form_.list()->setFocus();
}

void FilerCommands::MenuTextSetFocusClick() {
    if (!linkCanWork()) {
        return;
    }
    vorn::FilerLink& st = link_;
    enumerateWindows(true);
    st.StrListWindowName = st.StrListWindowName2;
    st.StrListWindowHwnd = st.StrListWindowHwnd2;
    if (st.StrListWindowHwnd.size() < 2) {
        return;
    }
    std::u16string chosen;
    {
        // The rotation and its position are one read-modify-write: viewers take turns.
        const vorn::SideFileLock lock(vorn::followLinks(vorn::rotationFilePath()));
        const vorn::IniFile ini(vorn::settingsFilePath());
        const auto step = vorn::nextViewerWindow(
            vorn::readStringListFile(vorn::rotationFilePath()).value_or(vorn::StringList{}),
            st.StrListWindowHwnd, ini.read(vorn::keys::OlviFMText::Index));
        if (!step) {
            return;
        }
        st.StrListOlviFMcsv = step->rotation;
        chosen = step->chosen;
        // Failing to keep the rotation only costs its order next time: nothing is shown,
        // as with every failure of the link.
        (void)settingsWrites().now(vorn::keys::OlviFMText::Index, step->index);
        (void)vorn::writeStringListFile(vorn::rotationFilePath(), st.StrListOlviFMcsv);
    }
    if (const auto h = vorn::parseHandleText(chosen)) {
        bringToFront(*h);
    }
}

}  // namespace vornui
