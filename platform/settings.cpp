#include "settings.h"

#include <variant>

namespace skelvora {

namespace {

// One row a setting, in the order they are read and written.
struct Field {
    const char* name;
    std::variant<bool Settings::*, int32_t Settings::*, std::string Settings::*> member;
    bool alwaysWritten;  // by every version of the setup utility
};

// The first six are read and written by every version; the rest were added later.
const Field kFields[] = {
    {"AutoSave", &Settings::AutoSave, true},                 // DWORD 0 or 1
    {"Time", &Settings::Time, true},                         // DWORD, minutes
    {"Hint", &Settings::Hint, true},                         // DWORD 0 or 1
    {"ShortCut", &Settings::ShortCut, true},                 // DWORD 0 or 1
    {"AutoOpen", &Settings::AutoOpen, true},                 // DWORD 0 or 1
    {"LastUsed", &Settings::LastUsed, true},                 // string
    {"LoanPeriod", &Settings::LoanPeriod, false},            // DWORD, days
    {"OverdueNotice", &Settings::OverdueNotice, false},      // DWORD 0 or 1
    {"BackupsToKeep", &Settings::BackupsToKeep, false},      // DWORD
    {"ReminderSubject", &Settings::ReminderSubject, false},  // string, UTF-8
    {"ReminderBody", &Settings::ReminderBody, false},        // string, UTF-8
    {"TmdbApiKey", &Settings::TmdbApiKey, false},            // string
    {"LookupServer", &Settings::LookupServer, false},        // string, a URL
};

}  // namespace

std::vector<std::string> ReadSettings(Registry& reg, Settings& s)
{
    const Settings defaults;
    std::vector<std::string> problems;
    reg.OpenKey(RegistryRoot::LocalMachine, kSettingsKey, true);
    for (const Field& f : kFields) {
        try {
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(s.*member)>;
                    if constexpr (std::is_same_v<T, bool>)
                        s.*member = reg.ReadBool(f.name);
                    else if constexpr (std::is_same_v<T, int32_t>)
                        s.*member = reg.ReadInteger(f.name);
                    else
                        s.*member = reg.ReadString(f.name);
                },
                f.member);
        } catch (const RegistryError&) {
            std::visit([&](auto member) { s.*member = defaults.*member; }, f.member);
            // No key at all is a first start without the setup utility: the
            // defaults are what it would have written.
            if (reg.KeyExisted() && (f.alwaysWritten || reg.HasValue(f.name)))
                problems.push_back(f.name);
        }
    }
    reg.CloseKey();
    return problems;
}

void WriteSettings(Registry& reg, const Settings& s)
{
    reg.OpenKey(RegistryRoot::LocalMachine, kSettingsKey, true);
    for (const Field& f : kFields) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    reg.WriteBool(f.name, s.*member);
                else if constexpr (std::is_same_v<T, int32_t>)
                    reg.WriteInteger(f.name, s.*member);
                else
                    reg.WriteString(f.name, s.*member);
            },
            f.member);
    }
    reg.CloseKey();
}

std::string SettingsProblemText(const std::vector<std::string>& names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += "\"" + names[i] + "\"";
    }
    const bool one = names.size() == 1;
    return std::string(one ? "The registry value " : "The registry values ") + list + " of HKEY_LOCAL_MACHINE\\" +
           kSettingsKey +
           (one ? " is missing or damaged; its default is used" : " are missing or damaged; their defaults are used");
}

}  // namespace skelvora
