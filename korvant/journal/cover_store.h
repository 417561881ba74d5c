#pragma once
// The covers of a catalogue's items: one picture a record, kept by the
// record's ID in a folder beside the catalogue ("films.fmd.covers/7.jpg").
// A change waits in memory and reaches the folder with the catalogue's
// save, never before it, as the loan journal does; each change is an edit
// that undo can take back. The pictures come here already made safe (see
// cover_image.h); this code only keeps bytes.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace skelvora {

struct Cover {
    std::string Bytes;
    std::string Suffix;  // "jpg" or "png"
    bool operator==(const Cover&) const = default;
};
using CoverPtr = std::shared_ptr<const Cover>;

class CoverStore {
public:
    static std::string FolderFor(const std::string& cataloguePath);

    // The covers saved with the catalogue at cataloguePath.
    void Open(const std::string& cataloguePath);
    // No catalogue: no covers, nothing waiting.
    void Close();
    // A restore: the covers are those kept with the backup at
    // backupCataloguePath, written over the catalogue's own by the next save.
    void ReadFrom(const std::string& backupCataloguePath);

    // The record's cover, changed or saved; null when it has none. A saved
    // one is read when first asked for.
    CoverPtr CoverOf(int32_t id) const;
    bool Has(int32_t id) const;

    // Gives the record a cover, or takes it away (null).
    void Set(int32_t id, CoverPtr cover);
    bool HasPending() const { return !pending_.empty(); }

    // After the catalogue file holding the records ids was written at
    // cataloguePath: its folder holds their covers and no other. A cover
    // whose record is gone leaves the folder but stays in memory, so that
    // undo can bring the record back with it. Throws FileError; what was
    // not written stays waiting.
    void Commit(const std::string& cataloguePath, const std::vector<int32_t>& ids);
    // Whether that Commit would change what the folder holds.
    bool CommitChanges(const std::string& cataloguePath, const std::vector<int32_t>& ids) const;

    // ---- undo ----
    struct Edit {
        int32_t Id;
        CoverPtr Before, After;
    };
    std::vector<Edit> TakeEdits() { return std::exchange(edits_, {}); }
    void Revert(const Edit& edit) { put(edit.Id, edit.Before); }
    void Reapply(const Edit& edit) { put(edit.Id, edit.After); }
    // While not listening, changes are made but not kept as edits (a replay).
    void SetListening(bool listening) { listening_ = listening; }
    struct Snapshot {
        std::string readFrom;
        std::set<int32_t> saved;
        std::map<int32_t, CoverPtr> pending;
    };
    Snapshot TakeSnapshot() const { return {readFrom_, saved_, pending_}; }
    void PutBack(const Snapshot& s);

    // The folder saved covers are read from: the catalogue's, or a backup's.
    const std::string& readFrom() const { return readFrom_; }

private:
    void put(int32_t id, CoverPtr cover);
    void list();
    std::string fileOf(const std::string& folder, int32_t id) const;

    std::string readFrom_;
    std::set<int32_t> saved_;                   // the IDs with a file in readFrom_
    std::map<int32_t, CoverPtr> pending_;       // changed since; null: taken away
    mutable std::map<int32_t, CoverPtr> read_;  // saved ones read so far
    std::vector<Edit> edits_;
    bool listening_ = true;
};

}  // namespace skelvora
