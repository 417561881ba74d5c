#include "disc_id.h"

#include <QCryptographicHash>
#include <QStringList>

namespace skelvora {

std::optional<DiscToc> ParseToc(const QString& text)
{
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    std::vector<int> numbers;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0)
            return std::nullopt;
        numbers.push_back(n);
    }
    if (numbers.size() < 4)
        return std::nullopt;
    DiscToc toc{numbers[0], numbers[1], numbers[2], {numbers.begin() + 3, numbers.end()}};
    // At most 99 tracks, each starting after the one before, all before the lead-out.
    if (toc.First < 1 || toc.Last > 99 || toc.First > toc.Last || int(toc.Offsets.size()) != toc.Last - toc.First + 1)
        return std::nullopt;
    for (size_t i = 0; i < toc.Offsets.size(); ++i)
        if ((i > 0 && toc.Offsets[i] <= toc.Offsets[i - 1]) || toc.Offsets[i] >= toc.LeadOut)
            return std::nullopt;
    return toc;
}

QString TocText(const DiscToc& toc)
{
    QStringList parts{QString::number(toc.First), QString::number(toc.Last), QString::number(toc.LeadOut)};
    for (int offset : toc.Offsets)
        parts << QString::number(offset);
    return parts.join(u' ');
}

QString DiscIdOf(const DiscToc& toc)
{
    // The SHA-1 of the numbers as upper-case hex: first and last track, then
    // 100 offsets (the lead-out, each track's, zeros for the tracks a disc
    // does not have), in a Base64 whose "+/=" are "._-" for use in URLs.
    QByteArray text = QByteArray::number(toc.First, 16).toUpper().rightJustified(2, '0') +
                      QByteArray::number(toc.Last, 16).toUpper().rightJustified(2, '0');
    auto add = [&](int n) { text += QByteArray::number(n, 16).toUpper().rightJustified(8, '0'); };
    add(toc.LeadOut);
    for (int i = 1; i < 100; ++i)
        add(i >= toc.First && i <= toc.Last ? toc.Offsets[size_t(i - toc.First)] : 0);
    QByteArray id = QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64();
    id.replace('+', '.').replace('/', '_').replace('=', '-');
    return QString::fromLatin1(id);
}

}  // namespace skelvora
