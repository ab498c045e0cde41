#pragma once
// TovrViewCreatureForm: one creature's card in a window of its own. At most one exists per
// creature; the bestiary opens it and the bookmarks menu lists it; its button "В бой" adds
// the creature to the fight. Closing destroys it;
// minimising hides it instead. A new window takes the size the last one was closed with.
#include <QWidget>

class QPushButton;
#include <string>

namespace ovr {

class TCreatureInfo;
class THtmlViewer;

class TovrViewCreatureForm : public QWidget {
    Q_OBJECT
public:
    // `owner`: the main window, which owns the creature windows.
    explicit TovrViewCreatureForm(QWidget* owner);

    // Binds the record and shows its card; pictures resolve in `programFolder` + "creatures".
    void SetCreature(TCreatureInfo* creature, const std::string& programFolder);

    // True once the window has been closed (it is then about to be destroyed).
    bool IsClosing() const { return Closing_; }

    THtmlViewer* CardViewer = nullptr;
    QPushButton* FightButton = nullptr; // "В бой": the bestiary adds the creature to the fight
    TCreatureInfo* Creature = nullptr;  // not owned
    std::string BaseDir;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool Closing_ = false;
};

} // namespace ovr
