/*
 * Writes loan due dates as iCalendar text. ICalendarOf emits one to-do with an alarm per item,
 * passing every line through FoldICalLine, which also ends it with CRLF, and free text through
 * EscapeICalText. LoanUid derives each UID from the loan's record ID, its rent time and a hash of
 * the occupier key.
 */
#include "icalendar.h"

#include <cstdio>

namespace skelvora {

std::string EscapeICalText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        // A CR LF pair and a lone CR each give one escaped break, never two.
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n': out += "\\n"; break;
        default:
            // Other control characters have no place in a TEXT value.
            if ((unsigned char)c >= 0x20 && c != 0x7F)
                out += c;
        }
    }
    return out;
}

std::string FoldICalLine(const std::string& line)
{
    std::string out;
    size_t width = 0;  // octets on the current line
    for (size_t i = 0; i < line.size();) {
        // A UTF-8 character stays whole: its length from its first byte.
        const unsigned char c = (unsigned char)line[i];
        // Lead bytes 110, 1110 and 11110 in their top bits give 2, 3 and 4. Any other byte, a
        // stray continuation byte included, goes on its own.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (width + len > 75) {
            out += "\r\n ";
            // The folded line begins with the space, which counts as its first octet: 80 ASCII
            // octets give 75, then a space and the other 5.
            width = 1;
        }
        out.append(line, i, len);
        width += len;
        i += len;
    }
    return out + "\r\n";
}

std::string LoanUid(int32_t recordId, int32_t rentTime, const std::string& occupierKey)
{
    // FNV-1a of the name: the same on every machine and in every version.
    uint32_t hash = 2166136261u;
    for (const unsigned char c : occupierKey)
        hash = (hash ^ c) * 16777619u;
    char uid[96];
    // The rent time is printed unsigned, so it never shows a minus sign, and the hash always takes
    // eight hex digits.
    std::snprintf(uid, sizeof uid, "loan-%d-%u-%08x@skelvora", recordId, unsigned(uint32_t(rentTime)), unsigned(hash));
    return uid;
}

std::string ICalendarOf(const std::vector<DueItem>& items, const std::string& stampUtc)
{
    std::string out;
    auto line = [&](const std::string& text) { out += FoldICalLine(text); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Skelvora//Korvant//EN");
    line("CALSCALE:GREGORIAN");
    for (const DueItem& item : items) {
        char due[16];
        std::snprintf(due, sizeof due, "%04d%02d%02d", item.Year, item.Month, item.Day);
        line("BEGIN:VTODO");
        line("UID:" + item.Uid);
        // Every item carries the same export stamp.
        line("DTSTAMP:" + stampUtc);
        line(std::string("DUE;VALUE=DATE:") + due);
        line("SUMMARY:" + EscapeICalText(item.Summary));
        if (!item.Description.empty())
            line("DESCRIPTION:" + EscapeICalText(item.Description));
        line("STATUS:NEEDS-ACTION");
        // A reminder the day before it is due.
        line("BEGIN:VALARM");
        line("ACTION:DISPLAY");
        // RELATED=END ties the trigger to DUE.
        line("TRIGGER;RELATED=END:-P1D");
        line("DESCRIPTION:" + EscapeICalText(item.Summary));
        line("END:VALARM");
        line("END:VTODO");
    }
    line("END:VCALENDAR");
    return out;
}

}  // namespace skelvora
