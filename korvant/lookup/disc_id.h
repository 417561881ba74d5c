#pragma once
// An audio CD's MusicBrainz disc ID, worked out from its table of contents.
#include <QString>
#include <optional>
#include <vector>

namespace skelvora {

struct DiscToc {
    int First = 1, Last = 0;
    int LeadOut = 0;           // in frames, with the two seconds before track 1
    std::vector<int> Offsets;  // each track's start, First to Last
};

// "1 4 55370 150 11563 25174 45863": first and last track, the lead-out and
// every track's offset, as MusicBrainz's "toc" parameter writes them. Nothing
// when the text is no table of contents a disc could have.
std::optional<DiscToc> ParseToc(const QString& text);
QString TocText(const DiscToc& toc);

// The 28 characters MusicBrainz knows the disc by.
QString DiscIdOf(const DiscToc& toc);

}  // namespace skelvora
