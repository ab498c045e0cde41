#pragma once
// The window side a page needs, without the rest of the window: the benchmarks of a single page
// host it here.
#include "core/app/ContentLibrary.h"
#include "gui/ui/PageHost.h"

#include <QWidget>

#include <string>

namespace ovr::bench {

class TPageHostStub : public TPageHost {
public:
    QWidget* HostWindow() override { return &Window; }
    TContentLibrary& Library() override { return Content; }
    bool RouteLink(const QString&, bool) override { return false; }
    void OpenDocument(const std::string&) override {}
    void SetPage(int) override {}
    void ShowBookEntry(const std::string&) override {}
    void ShowSpellSheet() override {}
    void AddBookmarkWindow(QWidget*) override {}
    void LogDiceThrow(TDiceLogEntry) override {}
    void AddToFight(const std::string&, int) override {}

    QWidget Window;
    TContentLibrary Content;
};

} // namespace ovr::bench
