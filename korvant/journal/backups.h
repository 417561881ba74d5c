#pragma once
// Backups of a catalogue: before a save replaces the file, the file being
// replaced is kept, with its loan journal and covers, in a folder beside it
// ("films.fmd.backups/films 2026-12-12 15.30.07.fmd"), named by the moment of
// the save. The newest few are kept.
//
// The journal of a backup is kept in one of two ways. A save that writes the
// journal in place changes few rows of it and only adds rows after the last
// one, so the backup keeps those rows as they were and the last row's key
// (".fmd.loans-changes"): the journal as it was is today's with the changes
// of this save and every later one taken back. A save that replaces the
// journal (the first backup, Save As, a restore) keeps a whole copy
// (".fmd.loans"). A restore builds the whole journal when it is needed.
#include "loan_journal.h"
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
// A save that changes the covers keeps a backup even of a catalogue file
// the newest backup holds already (coversChange).
std::string MakeBackup(const std::string& cataloguePath, const Moment& now, int keep, BackupReason reason,
                       const LoanJournal::SavePlan& journal = {}, bool coversChange = false);

// The file a backup keeps the changed rows of its journal in.
std::string BackupChangesPath(const std::string& backupPath);

// Makes the whole journal of a backup that keeps only changes, at
// LoanJournal::PathFor(backupPath), from today's journal and the changes of
// the backups after it. Nothing to do for a backup with a whole journal or
// none. Throws JournalError when the changes no longer lead back to it (the
// catalogue's journal was replaced or changed by something else).
void BuildBackupJournal(const std::string& cataloguePath, const std::string& backupPath);

// The save a backup was made for did not write the journal: what it would
// have changed is still as it was, so the backup keeps a whole copy instead.
void KeepWholeJournal(const std::string& cataloguePath, const std::string& backupPath);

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
