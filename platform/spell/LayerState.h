// The spell checker's state: one record, `platspell`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/spell/Spell.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct str_enchant_broker;
struct str_enchant_dict;

// One spell document: its own broker (so that each of its dictionaries is a session of its own) and
// the dictionaries it has opened by language, holding its ignored words in their sessions.
struct SpellDocument {
    str_enchant_broker* broker = nullptr;
    std::map<std::string, str_enchant_dict*> dicts;
    std::vector<std::string> ignored;
    uint32_t learned = 0;  // the checker's `learned` its dictionaries were opened at
};

struct SpellDocuments {
    std::map<int32_t, SpellDocument> documents{{kSpellStartTag, SpellDocument{}}};  // the start one open
    int32_t lasttag = kSpellStartTag;
    // The checker's own broker and dictionaries, for what no document holds (guesses, learned words).
    str_enchant_broker* broker = nullptr;
    std::map<std::string, str_enchant_dict*> dicts;
    std::string language;  // empty until first asked
    // Counts the changes of the learned words made here. Enchant reads a personal list again only when
    // its file's time has changed, which a change within the same second does not show, so documents
    // whose dictionaries are older open them afresh.
    uint32_t learned = 0;
    // The time (in nanoseconds) of each language's personal list when last seen: a list that another
    // program (or the host, writing the file itself) changed has every dictionary opened afresh.
    std::map<std::string, int64_t> listtimes;
    ~SpellDocuments();
};

struct PlatSpellState {
    FirstUse<SpellDocuments> checker;
};
extern constinit PlatSpellState platspell;
