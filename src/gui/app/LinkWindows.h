#pragma once
// Links opened in a window of their own (Ctrl+click, a middle click, the link's context menu in
// any page): a creature opens its creature window, a spell or a character class its card window.
// Every such window is listed under "Закладки".
#include "core/app/ContentFamilies.h"
#include "gui/ui/HtmlViewer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <string>

namespace ovr {

class TPageHost;
class TBestiaryPage;
class TGameInfo;

class TLinkWindows : public QObject, public TApartLinkOpener {
    Q_OBJECT
public:
    // `arrived`: whether a content family has arrived (before that a link opens nothing). The
    // opener serves every viewer while it exists.
    TLinkWindows(TPageHost& main, TBestiaryPage& bestiary, std::function<bool(TContentFamily)> arrived);
    ~TLinkWindows() override;

    bool CanOpenApart(const QString& link) const override;
    void OpenApart(const QString& link, bool encoded) override;

private:
    void OpenCard(const TGameInfo& record, const QString& title, const std::string& html1251);

    TPageHost& Main;
    TBestiaryPage& Bestiary;
    std::function<bool(TContentFamily)> Arrived;
};

} // namespace ovr
