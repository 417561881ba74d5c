#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace skelvora {

// The borrowers the rent dialog offers, sorted as the user's language sorts
// names: the program's own value, which the dialog's box shows and a save
// writes to the occupier file in this order.
class OccupierList {
public:
    // Whether a sorts before b, as the user's language sorts names.
    using SortsBefore = std::function<bool(const std::string& a, const std::string& b)>;

    // The list the file at path holds, sorted in as Add sorts; throws
    // FileError as LoadOccupierFile does, and then holds what it held.
    void Load(const std::string& path, const SortsBefore& sortsBefore);
    void Save(const std::string& path) const;

    const std::vector<std::string>& Entries() const { return entries_; }
    // Puts name before the first entry it sorts before (after its equals)
    // and returns where it went.
    int Add(const std::string& name, const SortsBefore& sortsBefore);
    // Takes out the entry at index; an index out of range changes nothing.
    void Remove(int index);

private:
    std::vector<std::string> entries_;
};

}  // namespace skelvora
