/*
 * Implements the windowless commands: throwing one dice expression, printing a creature's combat
 * numbers as JSON, checking and linting all content, and printing one record's page HTML. Each
 * command that needs content builds its own TContentLibrary and reads only what it needs. A caught
 * exception becomes a logged "Exception: " line plus a message on the error stream and status 1,
 * while an unknown name or kind gives 2. RunCheck keeps a TLogEcho alive for its whole run, and
 * the flag its observer sets decides the exit status. --render looks up its kind word in a table
 * of functions that each read one family, find the record and make its HTML.
 */
#include "core/app/Headless.h"

#include "core/analysis/ModuleAnalysis.h"
#include "core/app/ContentLibrary.h"
#include "core/content/Bestiary.h"
#include "core/content/CombatStats.h"
#include "core/content/DiceLog.h"
#include "core/content/ListRules.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/MapInfo.h"
#include "core/modules/ModuleLoader.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace ovr {
namespace {

// The log observer is a plain function pointer, so its stream and flag live here; they are set
// only while a TLogEcho exists.
std::ostream* gEchoStream = nullptr;
bool gExceptionLogged = false; // an "Exception: " line went through the echo

// Runs for each log line while the echo is installed; lines are 1251 text and are converted to
// UTF-8 before printing.
void EchoLogLine(const std::string& line) {
    if (line.starts_with("Exception: "))
        gExceptionLogged = true;
    *gEchoStream << Cp1251ToUtf8(line) << '\n';
}

// Reports the exception being handled, out of memory too (never an abort): to the log and to
// `err`. Call only inside a catch block.
void ReportException(std::ostream& err) {
    // Kept when the exception does not derive from std::exception.
    std::string what = "unknown error";
    try {
        // Rethrowing the exception being handled lets the inner catch clauses sort it by type; a
        // bare throw outside a catch block calls std::terminate instead.
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    // Under RunCheck this line also passes through the echo and sets gExceptionLogged, so a caught
    // exception still fails the check.
    Log("Exception: " + what);
    err << "Exception: " << Cp1251ToUtf8(what) << '\n';
}

// Echoes every log line to a stream while it lives.
class TLogEcho {
public:
    explicit TLogEcho(std::ostream& out) {
        gEchoStream = &out;
        gExceptionLogged = false;
        // The stream and flag are set before the observer is installed, so the first echoed line
        // finds a valid stream.
        SetLogObserver(&EchoLogLine);
    }
    ~TLogEcho() {
        // The observer is removed before the stream pointer is cleared, so no late line writes
        // through a null pointer.
        SetLogObserver(nullptr);
        gEchoStream->flush();
        gEchoStream = nullptr;
    }
    TLogEcho(const TLogEcho&) = delete;
    TLogEcho& operator=(const TLogEcho&) = delete;
};

// Gives the finder raw pointers in the list's stored order; creatures go through ListedCreatures
// instead, to match a link's sorted search.
template <class TRecord>
std::vector<TRecord*> InListOrder(const std::vector<std::unique_ptr<TRecord>>& list) {
    std::vector<TRecord*> records;
    records.reserve(list.size());
    for (const auto& record : list)
        records.push_back(record.get());
    return records;
}

// Each kind reads only its own family (with the log lines start-up writes for it), finds the
// record as a link would and makes the page its page makes. False when no record is named.
using TRenderFunction = bool (*)(TContentLibrary& library, const std::string& name, std::string& html);

bool RenderCreature(TContentLibrary& library, const std::string& name, std::string& html) {
    TStartupObserver quiet;
    library.ReadCreatures(quiet);
    // A link searches the bestiary's list, sorted by name, with every category let in.
    TCreatureInfo* creature = FindNamedRecord(ListedCreatures(library.Creatures, kAllCategories), name);
    if (creature)
        html = creature->MakeHtml(AppDir() + "creatures");
    // The pointer converts to bool: true only when a record was found and html was filled.
    return creature;
}

bool RenderCharacter(TContentLibrary& library, const std::string& name, std::string& html) {
    TStartupObserver quiet;
    library.ReadCharacters(quiet);
    TCharacterInfo* character = FindNamedRecord(InListOrder(library.Characters), name);
    if (character)
        html = character->MakeHtml(AppDir() + "Characters");
    return character;
}

bool RenderSpell(TContentLibrary& library, const std::string& name, std::string& html) {
    TStartupObserver quiet;
    library.ReadSpells(quiet);
    TSpellInfo* spell = FindNamedRecord(InListOrder(library.Spells), name);
    if (spell)
        html = spell->MakeHtml(AppDir() + "Spells");
    return spell;
}

// "MODULE.REST": the module named by the text before the first full stop, and the rest.
TModuleInfo* FindModulePart(TContentLibrary& library, const std::string& name, std::string& rest) {
    // Splits at the first full stop only: "M.A.MAP" gives module "M" and rest "A.MAP". A name
    // without a dot returns null before any module is read.
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return nullptr;
    TStartupObserver quiet;
    library.ReadModules(quiet);
    // rest is set even when no module matches; callers use it only when a module was returned.
    rest = name.substr(dot + 1);
    return FindModuleByIdent(library.Modules, name.substr(0, dot));
}

bool RenderModule(TContentLibrary& library, const std::string& name, std::string& html) {
    TStartupObserver quiet;
    library.ReadModules(quiet);
    TModuleInfo* module = FindModuleByIdent(library.Modules, name);
    if (module)
        html = module->MakeHtml(module->Dir);
    return module;
}

bool RenderItem(TContentLibrary& library, const std::string& name, std::string& html) {
    TStartupObserver quiet;
    library.ReadModules(quiet); // registers the item files
    TItemInfo* item = FindItem(name);
    if (item)
        html = item->MakeHtml(item->Dir);
    return item;
}

bool RenderMap(TContentLibrary& library, const std::string& name, std::string& html) {
    std::string file;
    TModuleInfo* module = FindModulePart(library, name, file);
    if (!module)
        return false;
    const auto& files = module->MapFiles;
    // Only a file listed in the module's MapFiles with a .MAP extension is opened; the extension
    // is upper-cased first, so ".map" matches too. Anything else counts as not found.
    if (std::find(files.begin(), files.end(), file) == files.end() ||
        UpperCase1251(ExtractFileExt(file)) != ".MAP")
        return false;
    TMapInfo map;
    map.LoadFromFile(module->Dir + file);
    html = map.MakeHtml(module->Dir);
    return true;
}

bool RenderRoom(TContentLibrary& library, const std::string& name, std::string& html) {
    std::string ident;
    TModuleInfo* module = FindModulePart(library, name, ident);
    if (!module)
        return false;
    // Rooms exist only once the module has loaded; its reports are then flushed as start-up would
    // write them, before the room is searched.
    LoadModuleAndWait(*module);
    library.FlushModuleLogs();
    TRoomInfo* room = module->FindRoom(ident);
    if (room)
        html = MakeRoomPageHtml(*room);
    return room;
}

// The kinds of --render.
const struct {
    const char* kind;
    TRenderFunction render;
} kRenderKinds[] = {
    {"creature", &RenderCreature}, {"character", &RenderCharacter}, {"spell", &RenderSpell},
    {"module", &RenderModule},     {"item", &RenderItem},           {"map", &RenderMap},
    {"room", &RenderRoom},
};

// A JSON string of 1251 text, in UTF-8.
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const char c : Cp1251ToUtf8(text)) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[(c >> 4) & 0xF];
            json += kHex[c & 0xF];
        } else {
            json += c;
        }
    }
    return json + '"';
}

std::string JsonNumber(const std::optional<int32_t>& number) {
    // An absent number is written as the JSON literal null.
    return number ? std::to_string(*number) : "null";
}

// Reads the bestiary and finds the creature as a link would; null when none is named so.
TCreatureInfo* FindCreature(TContentLibrary& library, const std::string& name) {
    TStartupObserver quiet;
    library.ReadCreatures(quiet);
    return FindNamedRecord(ListedCreatures(library.Creatures, kAllCategories), name);
}

std::string CombatStatsJson(const TCreatureInfo& creature) {
    const TCombatStats stats = CombatStatsOf(creature);
    std::string json = "{\"name\": " + JsonString(creature.Name);
    json += ", \"title\": " + JsonString(Trim(PlainCardText(creature.Title, false)));
    // Life is quoted dice text such as "2к6+3", or null when the card gives none.
    json += ", \"life\": " + (stats.Life ? JsonString(DiceExpressionText(*stats.Life)) : std::string("null"));
    json += ", \"armour_class\": " + JsonNumber(stats.ArmourClass);
    json += ", \"protection\": " + JsonNumber(stats.Protection);
    json += ", \"morale\": " + JsonNumber(stats.Morale);
    json += ", \"attacks\": [";
    for (size_t i = 0; i < stats.Attacks.size(); ++i)
        json += (i ? ", " : "") + JsonString(DiceExpressionText(stats.Attacks[i]));
    return json + "]}";
}

// The start-up content, then every module's rooms, one module after another, each module's
// reports written once it has loaded, as the window's timer would.
void LoadEverything(TContentLibrary& library, TStartupObserver& observer) {
    // Modules load one after another; an exception from any step reaches the caller and stops the
    // rest.
    library.RunStartup(observer);
    for (const auto& module : library.Modules) {
        LoadModuleAndWait(*module);
        library.FlushModuleLogs();
    }
}

} // namespace

int RunRoll(const std::string& expression, std::ostream& out, std::ostream& err,
            const TRandomSource& random) {
    TDiceExpression parsed;
    // A non-empty error string means the expression could not be read.
    if (const std::string error = ParseDiceExpression(expression, parsed); !error.empty()) {
        err << Cp1251ToUtf8(error) << '\n';
        return 2;
    }
    const TDiceRoll roll = ThrowExpression(parsed, random);
    std::string values;
    // Values joined with ", ": a throw of 4 and 5 gives "4, 5".
    for (size_t i = 0; i < roll.Values.size(); ++i)
        values += (i ? ", " : "") + std::to_string(roll.Values[i]);
    out << "{\"dice\": " << JsonString(DiceExpressionText(parsed)) << ", \"values\": [" << values
        << "], \"total\": " << roll.Total << "}\n";
    out.flush();
    return 0;
}

int RunCombatStats(const std::string& name, std::ostream& out, std::ostream& err) {
    TContentLibrary library;
    try {
        const TCreatureInfo* creature = FindCreature(library, name);
        if (!creature) {
            err << "No creature named \"" << Cp1251ToUtf8(name) << "\"\n";
            return 2;
        }
        // copy stays alive until the JSON is written, since the reference WithText returns may
        // point into it.
        std::unique_ptr<TGameInfo> copy;
        const auto& withText = static_cast<const TCreatureInfo&>(creature->WithText(copy));
        out << CombatStatsJson(withText) << '\n';
        out.flush();
        return 0;
    } catch (...) {
        ReportException(err);
        return 1;
    }
}

int RunCheck(std::ostream& out) {
    // The echo is created before the library, so lines the library logs while it is built or
    // destroyed are echoed too.
    TLogEcho echo(out);
    TContentLibrary library;
    TStartupObserver quiet;
    try {
        LoadEverything(library, quiet);
    } catch (...) {
        ReportException(std::cerr);
    }
    // Runs after a caught exception as well, so modules loaded before the failure still write
    // their reports.
    library.FlushModuleLogs();
    Log("Finalization");
    // Content with any fault the log reports as an exception fails the check.
    return gExceptionLogged ? 1 : 0;
}

int RunLint(std::ostream& out, std::ostream& err) {
    TContentLibrary library;
    TStartupObserver quiet;
    try {
        LoadEverything(library, quiet);
        library.FlushModuleLogs();
        const TModuleAnalysis analysis = AnalyseModules(library.Modules);
        for (const TAnalysisProblem& problem : analysis.Problems)
            out << Cp1251ToUtf8(ProblemLine(problem)) << '\n';
        out << analysis.Problems.size() << " problem(s)\n";
        out.flush();
        Log("Finalization");
        // Any problem found makes the status 1, as an exception does.
        return analysis.Problems.empty() ? 0 : 1;
    } catch (...) {
        ReportException(err);
    }
    // Reached only after an exception; the run ends with status 1.
    library.FlushModuleLogs();
    Log("Finalization");
    return 1;
}

int RunRender(const std::string& kind, const std::string& name, std::ostream& out, std::ostream& err) {
    // Finds the entry whose word equals kind exactly; a fresh library per call means only the
    // chosen family is read.
    for (const auto& entry : kRenderKinds) {
        if (kind != entry.kind)
            continue;
        TContentLibrary library;
        std::string html;
        try {
            // False means no record has that name, which is status 2, not an error in the content.
            if (!entry.render(library, name, html)) {
                err << "No " << kind << " named \"" << Cp1251ToUtf8(name) << "\"\n";
                return 2;
            }
        } catch (...) {
            ReportException(err);
            return 1;
        }
        out << Cp1251ToUtf8(html) << '\n';
        out.flush();
        return 0;
    }
    // An unknown kind lists every accepted kind word on err, in table order.
    err << "Unknown kind \"" << kind << "\", use one of:";
    for (const auto& entry : kRenderKinds)
        err << ' ' << entry.kind;
    err << '\n';
    return 2;
}

} // namespace ovr
