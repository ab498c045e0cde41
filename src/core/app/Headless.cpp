#include "Headless.h"

#include "app/ContentLibrary.h"
#include "app/Folders.h"
#include "app/ListRules.h"
#include "app/Log.h"
#include "content/Bestiary.h"
#include "text/Cp1251.h"
#include "text/FileAccess.h"

namespace ovr {
namespace {

std::ostream* gEchoStream = nullptr;

void EchoLogLine(const std::string& line) {
    *gEchoStream << Cp1251ToUtf8(line) << '\n';
}

// Echoes every log line to a stream while it lives.
class TLogEcho {
public:
    explicit TLogEcho(std::ostream& out) {
        gEchoStream = &out;
        SetLogObserver(&EchoLogLine);
    }
    ~TLogEcho() {
        SetLogObserver(nullptr);
        gEchoStream->flush();
        gEchoStream = nullptr;
    }
    TLogEcho(const TLogEcho&) = delete;
    TLogEcho& operator=(const TLogEcho&) = delete;
};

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

// The kinds of --render; module records add theirs here.
const struct {
    const char* kind;
    TRenderFunction render;
} kRenderKinds[] = {
    {"creature", &RenderCreature},
    {"character", &RenderCharacter},
    {"spell", &RenderSpell},
};

} // namespace

int RunCheck(std::ostream& out) {
    TLogEcho echo(out);
    int status = 0;
    TContentLibrary library;
    TStartupObserver quiet;
    try {
        library.RunStartup(quiet);
    } catch (const EFileOpenError& error) {
        Log(std::string("Exception: ") + error.what());
        status = 1;
    }
    Log("Finalization");
    return status;
}

int RunRender(const std::string& kind, const std::string& name, std::ostream& out, std::ostream& err) {
    for (const auto& entry : kRenderKinds) {
        if (kind != entry.kind)
            continue;
        TContentLibrary library;
        std::string html;
        try {
            if (!entry.render(library, name, html)) {
                err << "No " << kind << " named \"" << Cp1251ToUtf8(name) << "\"\n";
                return 2;
            }
        } catch (const EFileOpenError& error) {
            Log(std::string("Exception: ") + error.what());
            err << "Exception: " << Cp1251ToUtf8(error.what()) << '\n';
            return 1;
        }
        out << Cp1251ToUtf8(html) << '\n';
        out.flush();
        return 0;
    }
    err << "Unknown kind \"" << kind << "\", use one of:";
    for (const auto& entry : kRenderKinds)
        err << ' ' << entry.kind;
    err << '\n';
    return 2;
}

} // namespace ovr
