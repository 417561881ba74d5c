#include "occupier_list.h"
#include "occupier_file.h"

namespace skelvora {

void OccupierList::Load(const std::string& path, const SortsBefore& sortsBefore)
{
    const std::vector<std::string> read = LoadOccupierFile(path);
    entries_.clear();
    for (const std::string& name : read)
        Add(name, sortsBefore);
}

void OccupierList::Save(const std::string& path) const
{
    SaveOccupierFile(path, entries_);
}

int OccupierList::Add(const std::string& name, const SortsBefore& sortsBefore)
{
    size_t at = entries_.size();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (sortsBefore(name, entries_[i])) {
            at = i;
            break;
        }
    entries_.insert(entries_.begin() + std::ptrdiff_t(at), name);
    return int(at);
}

void OccupierList::Remove(int index)
{
    if (index >= 0 && size_t(index) < entries_.size())
        entries_.erase(entries_.begin() + index);
}

}  // namespace skelvora
