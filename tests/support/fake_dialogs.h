/*
 * Stands in for the program's dialogs while an instance lives: construction registers it through
 * setDialogs, and destruction unregisters it. Tests set the answer fields beforehand, the
 * overrides return them at once without opening a window, and the recorded calls are read
 * afterwards.
 */
#pragma once
// Answers the program's dialogs in tests and records what they were asked.

#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <vector>

#include "ui/common/Dialogs.h"

namespace vorntest {

class FakeDialogs final : public vornui::Dialogs {
  public:
    FakeDialogs() { vornui::setDialogs(this); }
    // Sets null instead of restoring an earlier instance, so lifetimes must not overlap; declare
    // it before the window that uses it.
    ~FakeDialogs() override { vornui::setDialogs(nullptr); }

    void showMessage(QWidget* parent, const QString& text) override {
        messages << text;
        // Pushed together with the text, so both lists share indexes; a null parent counts as not
        // shown. Recording precedes the loop, so timers running in it already see this message.
        overShownWindow.push_back(parent != nullptr && parent->window()->isVisible());
        if (messageOpenMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(messageOpenMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    bool askYesNo(QWidget*, const QString& text) override {
        questions << text;
        return answerYes;
    }
    std::optional<vornui::FontChoice> chooseFont(QWidget*, const vornui::FontChoice&) override {
        return fontAnswer;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return colourAnswer; }
    std::optional<QString> openFileName(QWidget*, const QString& folder, const QString& fileName,
                                        const QString& filter) override {
        // One string per call: folder "/d", name "a.csv" and filter "*.csv" give "/d|a.csv|*.csv".
        openCalls << (folder + QLatin1Char('|') + fileName + QLatin1Char('|') + filter);
        return openAnswer;
    }

    std::optional<vornui::FolderChoice> chooseFolder(QWidget*,
                                                     const vornui::FolderRequest& r) override {
        folderRequests.push_back(r);
        return folderAnswer;
    }

    QStringList messages;
    std::vector<bool> overShownWindow;  // per message: its window was on the screen
    // A real message box is modal: the window's timers run while it is open.
    int messageOpenMs = 0;
    QStringList questions;
    QStringList openCalls;
    bool answerYes = true;
    // Empty unless a test sets it, so the chooser returns no choice by default.
    std::optional<vornui::FontChoice> fontAnswer;
    std::optional<QColor> colourAnswer;
    std::optional<QString> openAnswer;
    std::vector<vornui::FolderRequest> folderRequests;
    std::optional<vornui::FolderChoice> folderAnswer;
};

}  // namespace vorntest
