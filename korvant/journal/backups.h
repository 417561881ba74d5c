#pragma once
// Backups of a catalogue: before a save replaces the file, the file being
// replaced is kept, with its loan journal, in a folder beside it
// ("films.fmd.backups/films 2026-12-12 15.30.07.fmd" and ".fmd.loans"),
// named by the moment of the save. The newest few are kept.
#include "packed_time.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvora {

struct Backup {
    std::string Path;  // the catalogue file in the backup folder
    Moment When;       // the save that replaced it
    int Sequence = 1;  // the second save within that second is 2, and so on
    Moment Written;    // when the kept file itself was saved (its modification time)
    bool operator==(const Backup&) const = default;
};

std::string BackupFolderFor(const std::string& cataloguePath);

// The backups of a catalogue, oldest first.
std::vector<Backup> ListBackups(const std::string& cataloguePath);

enum class BackupReason { Save, Autosave };

// Keeps the file at cataloguePath and its journal as a backup of the moment
// now. The file is linked where the file system allows (the save then renames
// a new file over the old name); otherwise both are copied completely or not
// at all. An autosave makes one at most an hour after the newest backup.
// Returns the backup's path, or "" when none was needed: no file yet, keep 0,
// the newest backup holds this file already, or an autosave within the hour.
// Throws FileError naming the real cause; a failed backup leaves nothing
// behind, and the file at cataloguePath is left as it was in any case.
std::string MakeBackup(const std::string& cataloguePath, const Moment& now, int keep, BackupReason reason);

// Takes a backup out again, with its journal (the save it was made for failed).
void DiscardBackup(const std::string& backupPath);

// Takes out the oldest backups beyond keep, each with its journal; done only
// after a save succeeded, or when the setting is lowered. The backup whose
// journal is at inUse (a restore not yet saved reads it) stays.
void PruneBackups(const std::string& cataloguePath, int keep, const std::string& inUse = {});

// What a backup holds, read whole: a backup that was cut short or cannot be
// read is no backup to offer.
struct BackupContents {
    int Items = 0;
    int Lent = 0;
    std::string Problem;         // why its catalogue cannot be restored; "" when it can
    std::string JournalProblem;  // why its loan journal cannot; "" when it can (or has none)
};
BackupContents CheckBackup(const std::string& backupPath);

}  // namespace skelvora
