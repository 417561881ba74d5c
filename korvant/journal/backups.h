#pragma once
// Backups of a catalogue: before a save replaces the file, the file being
// replaced is kept, with its loan journal, in a folder beside it
// ("films.fmd.backups/films 2026-12-12 15.30.07.fmd" and ".fmd.loans"),
// named by the moment of the save. The newest few are kept.
#include "packed_time.h"

#include <string>
#include <vector>

namespace skelvora {

struct Backup {
    std::string Path;  // the catalogue file in the backup folder
    Moment When;
    bool operator==(const Backup&) const = default;
};

std::string BackupFolderFor(const std::string& cataloguePath);

// The backups of a catalogue, oldest first.
std::vector<Backup> ListBackups(const std::string& cataloguePath);

enum class BackupReason { Save, Autosave };

// Keeps the file at cataloguePath and its journal as a backup of the moment
// now, then takes out the oldest beyond keep. The file is linked, not copied,
// where the file system allows (the save then renames a new file over the
// old name). An autosave makes one at most an hour after the newest backup.
// Returns the backup's path, or "" when none was needed: no file yet, keep 0,
// the newest backup holds this file already (a save failed after it was
// kept), or an autosave within the hour. Throws FileError when it fails; the file
// at cataloguePath is left as it was in any case. The backup whose journal
// is at inUse (a restore not yet saved reads it) is not taken out.
std::string MakeBackup(const std::string& cataloguePath, const Moment& now, int keep, BackupReason reason,
                       const std::string& inUse = {});

}  // namespace skelvora
