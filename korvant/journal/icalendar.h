#pragma once
// Due dates as an iCalendar file (RFC 5545) that calendar programs import:
// one VTODO with a DUE date a loan still out, and an alarm the day before.
#include <cstdint>
#include <string>
#include <vector>

namespace skelvora {

struct DueItem {
    std::string Uid;          // unique and stable: the same loan gives the same UID
    std::string Summary;      // UTF-8
    std::string Description;  // UTF-8
    int Year = 0, Month = 0, Day = 0;
};

// The UID of a loan: the same in every export, so that a calendar that
// imports the file again updates the loan instead of adding it twice.
std::string LoanUid(int32_t recordId, int32_t rentTime, const std::string& occupierKey);

// stampUtc is the moment of the export in UTC, "20261212T140506Z".
std::string ICalendarOf(const std::vector<DueItem>& items, const std::string& stampUtc);

// A TEXT value with \ ; , and line breaks escaped.
std::string EscapeICalText(const std::string& text);
// Lines longer than 75 octets folded, never inside a UTF-8 character.
std::string FoldICalLine(const std::string& line);

}  // namespace skelvora
