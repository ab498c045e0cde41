// The analysis of the modules' links: the problems an author is shown, the rooms and ways a map is
// drawn from, and the map of one module built from them.
#include "PlayFixtures.h"

#include "core/analysis/ModuleAnalysis.h"
#include "core/analysis/ModuleScheme.h"
#include "core/modules/ItemInfo.h"
#include "core/text/Cp1251.h"

#include <filesystem>

namespace ovr {
namespace {

using test::TPlayTest;
using Strings = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

// Builds the module "m" beside "other", loads both, and analyses the list.
class ModuleAnalysisTest : public TPlayTest {
protected:
    // The module "m" (description and locations, 1251 text), beside the module "other" whose
    // entrance room "door" leads to `target`; every module loaded.
    TModuleAnalysis Analyse(const std::string& description, const Files& locations,
                            const std::string& target = "m.a") {
        AddModule("m", description, locations);
        // The only room of "other" has one choice pointing at target. That is how tests make a
        // room of "m" reachable from outside, or, with "#end", reach nothing in "m".
        AddModule(
            "other", "[НАЗВАНИЕ]\nДругой\n[ВХОД]\ndoor\n"_cp,
            {{"door.room", "[НАЗВАНИЕ]\nДверь\n[ТЕКСТ]\nДверь.\n[ВАРИАНТ = "_cp + target + "]\nНазад\n"_cp}});
        // Rooms are read when a module is loaded, so each module must finish loading before the
        // analysis sees its links.
        for (const auto& module : modules)
            EXPECT_TRUE(LoadRooms(*module));
        return AnalyseModules(modules);
    }
    // ProblemLine gives 1251, so lines are converted to UTF-8 to match the expectations.
    static Strings Lines(const TModuleAnalysis& analysis) {
        Strings lines;
        for (const TAnalysisProblem& problem : analysis.Problems)
            lines.push_back(Cp1251ToUtf8(ProblemLine(problem)));
        return lines;
    }
};

// The text is UTF-8 and is converted to 1251 where it is used.
const std::string kModule = "[НАЗВАНИЕ]\nМодуль\n[ВХОД]\na\n";

// Expected lines read "module/room: problem: target". The clean case shows targets the analysis
// accepts: a room, room.part, #gameover, #end, a part of the current room, module.room, a bare
// module and room.#end. Bad targets include non-Latin idents, four-part names, unknown # words and
// an empty one. Rooms reached only from unreachable rooms are unreachable, and the unlinked parts
// of an unreachable room are not reported again.
TEST_F(ModuleAnalysisTest, ProblemsOfSmallModules) {
    struct Case {
        const char* name;
        std::string description; // of the module "m"
        Files locations;
        Strings expected;
        std::string target = "m.a"; // of the other module's choice
    } cases[] = {
        {"clean: variants, go links, a part, an include, a note, an item, another module's room",
         kModule + "[РИСУНОК]\npic.png\n[КАРТЫ]\nplan.map = План, pic.png = Рисунок\n",
         {{"a.room", "[НАЗВАНИЕ]\nА\n[ТЕКСТ]\nА <go=b.more>дальше</go> <item=thing> <img=pic.png>\n"
                     "[ВАРИАНТ = b]\nВ Б\n[ВАРИАНТ = #gameover]\nКонец\n[ВАРИАНТ = other.door]\nДругой\n"},
          {"b.room", "[НАЗВАНИЕ]\nБ\n[ТЕКСТ]\nБ. <go=#end>уйти</go> <go=back>назад</go>\n[ТЕКСТ = "
                     "more]\n<inc=piece> <note=secret>\n"
                     "[ТЕКСТ = piece]\nКусок\n[ТЕКСТ = secret]\nТайна <inc=deep>\n[ТЕКСТ = deep]\nГлубже\n"},
          {"back.room",
           "[НАЗВАНИЕ]\nНазад\n[ТЕКСТ]\nВернулись. <go=a.#end>к списку</go> <go=other>модуль</go>\n"},
          {"thing.ITEM", "[НАЗВАНИЕ]\nВещь\n"},
          {"pic.png", "png"},
          {"plan.map", "[НАЗВАНИЕ]\nПлан\n[ИЗОБРАЖЕНИЕ]\npic.png\n"}},
         {}},
        {"missing target",
         kModule,
         {{"a.room", "[ТЕКСТ]\nА <go=nowhere>x</go> <go=other.nowhere>y</go>\n[ВАРИАНТ = m.a.nopart]\nz\n"}},
         {"m/a: missing target: nowhere", "m/a: missing target: other.nowhere",
          "m/a: missing target: m.a.nopart"}},
        {"bad target",
         kModule,
         {{"a.room", "[ТЕКСТ]\nА <go=зал>x</go> <go=a.b.c.d>y</go> <go=#nothing>z</go> <go=>w</go>\n"
                     "[ВАРИАНТ = не.цель]\nv\n"}},
         {"m/a: bad target: не.цель", "m/a: bad target: зал", "m/a: bad target: a.b.c.d",
          "m/a: bad target: #nothing", "m/a: bad target"}},
        {"unreachable part, and an unlinked part of an unreachable room is not one",
         kModule,
         {{"a.room", "[ТЕКСТ]\nА\n[ТЕКСТ = lost]\nНикто не ведёт\n"},
          {"b.room", "[ТЕКСТ]\nБ\n[ТЕКСТ = lost]\nТоже\n"}},
         {"m/a: unreachable part: lost", "m/b: unreachable room"}},
        {"unreachable rooms: linked only from each other, or from themselves",
         kModule,
         {{"a.room", "[ТЕКСТ]\nА\n"},
          {"b.room", "[ТЕКСТ]\nБ\n[ВАРИАНТ = c]\nв В\n"},
          {"c.room", "[ТЕКСТ]\nВ <go=b>в Б</go> <go=c>снова</go>\n"}},
         {"m/b: unreachable room", "m/c: unreachable room"}},
        {"no entrances: nothing is reached",
         "[НАЗВАНИЕ]\nМодуль\n",
         {{"a.room", "[ТЕКСТ]\nА\n"}},
         {"m/a: unreachable room"},
         "#end"},
        {"missing include, note and item",
         kModule,
         {{"a.room",
           "[ТЕКСТ]\nА <inc=nothing> <note=nobody> <note=не_имя> <hidden=label>метка</hidden> <item=ghost>\n"
           "[ВАРИАНТ = #end]\nс <ITEM=ghost2>\n"}},
         {"m/a: missing include: nothing", "m/a: missing note: nobody", "m/a: missing note: не_имя",
          "m/a: missing item: ghost", "m/a: missing item: ghost2"}},
        {"missing pictures of the module, its maps and a room",
         kModule + "[РИСУНОК]\nnone.png\n[КАРТЫ]\nplan.map = План, gone.png = Нет, lost.map = Нет\n",
         {{"a.room", "[ТЕКСТ]\nА <img=nopic.png>\n"},
          {"plan.map", "[НАЗВАНИЕ]\nПлан\n[ИЗОБРАЖЕНИЕ]\nplan.png\n"}},
         {"m: missing picture: none.png", "m: missing picture: plan.png", "m: missing picture: gone.png",
          "m: missing picture: lost.map", "m/a: missing picture: nopic.png"}},
        {"missing entrance room",
         "[НАЗВАНИЕ]\nМодуль\n[ВХОД]\na, ghost = Призрак\n",
         {{"a.room", "[ТЕКСТ]\nА\n"}},
         {"m: missing entrance room: ghost"}},
        {"a part reached through an included part's link; a revealed note's include is used",
         kModule,
         {{"a.room", "[ТЕКСТ]\nА <inc=hub> <hidden=gm>!</hidden>\n[ТЕКСТ = hub]\n<go=far>дальше</go>\n"
                     "[ТЕКСТ = far]\nДалеко\n[ТЕКСТ = gm]\n<inc=stats>\n[ТЕКСТ = stats]\nЧисла\n"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing. The module list, registered items and the module folder
        // are cleared so files of an earlier case cannot satisfy links of this one.
        modules.clear();
        ClearItemRegistry();
        std::filesystem::remove_all(dir.Path() + "Modules");
        Files locations;
        for (const auto& [file, text] : c.locations)
            locations.emplace_back(file, file.ends_with(".png") ? text : Utf8ToCp1251(text));
        const TModuleAnalysis analysis = Analyse(Utf8ToCp1251(c.description), locations, c.target);
        EXPECT_EQ(Lines(analysis), c.expected);
        // The map's worker analyses a copy of the modules: it finds the same.
        EXPECT_EQ(Lines(AnalyseModules(CopyModulesForAnalysis(modules))), c.expected);
    }
}

// Room a is hidden through [СКРЫТЬ] and is the entrance. b is reached but has a problem from its
// "nowhere" variant. Both parts of b are used, the second through "b.x". Ways are listed in the
// order their first link is met. Captions lose their tags, and a repeated caption ("Идти в Б" from
// both b and b.x) appears once. A room's link to itself is kept as a way.
TEST_F(ModuleAnalysisTest, RoomsAndWaysOfTheMap) {
    const TModuleAnalysis analysis = Analyse(
        Utf8ToCp1251(kModule),
        {{"a.room",
          Utf8ToCp1251("[НАЗВАНИЕ]\nЗал\n[СКРЫТЬ]\nда\n[ТЕКСТ]\nЗал <go=b>в <b>Б</b></go> <go=a>сюда</go>\n"
                       "[ВАРИАНТ = b]\nИдти в Б\n[ВАРИАНТ = b.x]\nИдти в Б\n"
                       "[ВАРИАНТ = other.door]\nДругой модуль\n")},
         {"b.room", Utf8ToCp1251("[ТЕКСТ]\nБ\n[ТЕКСТ = x]\nИкс\n[ВАРИАНТ = nowhere]\nникуда\n")},
         {"back.room", Utf8ToCp1251("[ТЕКСТ]\nНазад\n")}},
        "m.back");
    // Finds the analysed entry of a room by module and ident. at() throws if the index falls
    // outside Rooms.
    const auto room = [&](const char* module, const char* ident) -> const TAnalysedRoom& {
        const TModuleInfo* owner = FindModuleByIdent(modules, module);
        return analysis.Rooms.at(analysis.IndexOf(owner->FindRoom(ident)));
    };
    const TAnalysedRoom& a = room("m", "a");
    EXPECT_TRUE(a.Room->Hidden);
    EXPECT_EQ(a.Room->Name, "Зал"_cp);
    EXPECT_TRUE(a.Entrance && a.Reached && !a.HasProblems);
    EXPECT_TRUE(room("m", "b").Reached && room("m", "b").HasProblems && !room("m", "b").Entrance);
    EXPECT_EQ(room("m", "b").PartsUsed, (std::vector<bool>{true, true}));
    EXPECT_TRUE(room("m", "back").Reached); // only the other module leads there
    Strings ways;
    for (const TAnalysedWay& way : analysis.Ways) {
        std::string line = analysis.Rooms[way.From].Module->Ident + "/" +
                           analysis.Rooms[way.From].Room->Ident + " -> " +
                           analysis.Rooms[way.To].Module->Ident + "/" + analysis.Rooms[way.To].Room->Ident;
        for (const std::string& caption : way.Captions)
            line += " | " + Cp1251ToUtf8(caption);
        ways.push_back(line);
    }
    EXPECT_EQ(ways, (Strings{"m/a -> m/b | в Б | Идти в Б", "m/a -> m/a | сюда",
                             "m/a -> other/door | Другой модуль", "other/door -> m/back | Назад"}));
}

// The map of "m" as "id flags: label" per box and "from > to: caption; ..." per arrow; flags: h hidden,
// e entrance, p problem, f another module's room.
Strings Scheme(const TSchemeGraph& graph) {
    Strings lines;
    for (const TSchemeNode& node : graph.Nodes)
        lines.push_back(node.Id + " " + (node.Hidden ? "h" : "") + (node.Entrance ? "e" : "") +
                        (node.Problem ? "p" : "") + (node.Foreign ? "f" : "") + ": " +
                        Cp1251ToUtf8(node.Label));
    for (const TSchemeEdge& edge : graph.Edges) {
        // Edge ends are indices into Nodes and are cast for indexing.
        std::string line = graph.Nodes[static_cast<size_t>(edge.From)].Id + " > " +
                           graph.Nodes[static_cast<size_t>(edge.To)].Id + ":";
        for (const std::string& caption : edge.Captions)
            line += " " + Cp1251ToUtf8(caption) + ";";
        lines.push_back(line);
    }
    return lines;
}

// Only the rooms of "m" and the foreign room they lead to become boxes. The foreign box is
// labelled with its module title and room name. a's link to itself from its talk part, its #end
// variant and the way back from other/door are not drawn. Captions of one pair of rooms join in
// one edge, the go link before the variant. c is flagged for its missing target.
TEST_F(ModuleAnalysisTest, MapOfAModuleFromVariantsAndGoLinks) {
    Analyse(
        Utf8ToCp1251(kModule),
        {{"a.room", Utf8ToCp1251("[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтена <b>и</b> ворота. <go=b.x>В обход</go>\n"
                                 "[ВАРИАНТ = b]\nВойти\n[ВАРИАНТ = talk]\nПоговорить\n"
                                 "[ВАРИАНТ = other.door]\nУйти\n[ВАРИАНТ = #end]\nКонец\n"
                                 "[ТЕКСТ = talk]\nСтраж молчит. <go=a>ещё</go>\n")},
         {"b.room", Utf8ToCp1251("[НАЗВАНИЕ]\nЗал\n[СКРЫТЬ]\nда\n[ТЕКСТ]\nПусто. <go=c>дальше</go>\n"
                                 "[ТЕКСТ = x]\nТихо.\n")},
         {"c.room", Utf8ToCp1251("[НАЗВАНИЕ]\nЯма\n[ТЕКСТ]\nТупик. <go=nowhere>вверх</go>\n")}},
        "m.b");
    const TModuleAnalysis analysis = AnalyseModules(modules);
    const TSchemeGraph graph = ModuleScheme(analysis, *modules[0]);
    EXPECT_EQ(Scheme(graph), (Strings{"a e: Ворота", "b h: Зал", "c p: Яма", "other.door f: Другой: Дверь",
                                      "a > b: В обход; Войти;", "a > other.door: Уйти;", "b > c: дальше;"}));
    // The preview is the main text with tags stripped.
    EXPECT_EQ(Cp1251ToUtf8(graph.Nodes[0].Preview), "Стена и ворота. В обход");

    // A module not loaded yet: nothing to map, and no box for its rooms in the others' maps.
    const TModuleList copies = [&] {
        TModuleList list = CopyModulesForAnalysis(modules);
        // Stands for "other" before loading: same ident, no rooms.
        list[1] = std::make_unique<TModuleInfo>();
        list[1]->Ident = "other";
        return list;
    }();
    const TModuleAnalysis partial = AnalyseModules(copies);
    // An unloaded module gives an empty map. In the map of "m", a's variant to other.door now
    // counts as a problem ("ep"), and neither the foreign box nor its edge is drawn.
    EXPECT_TRUE(ModuleScheme(partial, *copies[1]).Nodes.empty());
    EXPECT_EQ(Scheme(ModuleScheme(partial, *copies[0])),
              (Strings{"a ep: Ворота", "b h: Зал", "c p: Яма", "a > b: В обход; Войти;", "b > c: дальше;"}));
}

TEST_F(ModuleAnalysisTest, ACopyMadeInStepsStartsAgainWhenAModuleChangesMeanwhile) {
    Analyse(Utf8ToCp1251(kModule),
            {{"a.room", "[ТЕКСТ]\nА <go=b>дальше</go>\n"_cp}, {"b.room", "[ТЕКСТ]\nБ\n"_cp}});
    // Step(n) copies n more locations and reports whether the copy is whole.
    TAnalysisCopier copier(modules);
    // Two steps cover the two locations of "m", so the copy is not yet whole.
    EXPECT_FALSE(copier.Step(2)); // both locations of "m"; the other module's still to come

    // "b" goes (its file was removed and the module read again) before the copy is whole.
    std::vector<std::unique_ptr<TRoomInfo>>& rooms = modules[0]->Rooms;
    std::erase_if(rooms, [](const auto& room) { return room->Ident == "b"; });
    // The room index is rebuilt after the removal so lookups by ident match the new list.
    modules[0]->ReindexRooms();

    // Because the module changed, the copier starts again from the beginning, so this loop may
    // take more steps than the locations left.
    while (!copier.Step(1)) {
    }
    // The copy reflects the change: a now links to a room that is gone.
    EXPECT_EQ(Lines(AnalyseModules(copier.Take())), (Strings{"m/a: missing target: b"}));
}

} // namespace
} // namespace ovr
