#pragma once
#include "registry_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelvora {

// The catalogue program's settings, each with its default: what the setup
// utility writes and what a missing value falls back to. The first six are
// read and written in this order; later ones follow them.
struct Settings {
    bool AutoSave = false;
    int32_t Time = 10;  // autosave period, minutes
    bool Hint = true;
    bool ShortCut = false;
    bool AutoOpen = false;
    std::string LastUsed;
    // Added later; registry files written before lack them.
    int32_t LoanPeriod = 14;    // days until a loan is due back; 0: no due date
    bool OverdueNotice = true;  // say so when a catalogue with overdue items opens
    int32_t BackupsToKeep = 5;  // of each catalogue, beside it; 0: none
    // One reminder a borrower of every overdue item (UTF-8), with the fields
    // {name}, {items} and {today}; empty is the default text.
    std::string ReminderSubject;
    std::string ReminderBody;
    // The user's own key for TMDb, the film source; empty: films are not looked up.
    std::string TmdbApiKey;
    // One server that answers for every lookup source instead of their own
    // (a mirror, or a test's); empty: each source's own.
    std::string LookupServer;

    bool operator==(const Settings&) const = default;
};

constexpr const char* kSettingsKey = "SOFTWARE\\Skelvora";

// Reads every value on its own. A value that is missing or of another type
// keeps its default; the names of those the setup utility always writes are
// returned (values added by later versions may be missing without a word,
// and so may all of them when the key is not there at all: a first start).
// A registry file that cannot be read at all throws RegistryError.
std::vector<std::string> ReadSettings(Registry& registry, Settings& settings);
void WriteSettings(Registry& registry, const Settings& settings);

// "The registry value "Time" of HKEY_LOCAL_MACHINE\SOFTWARE\Skelvora is
// missing or damaged; its default is used", for one name or several.
std::string SettingsProblemText(const std::vector<std::string>& names);

}  // namespace skelvora
