#include "catalogue_save.h"
#include "catalogue_file.h"
#include "errors.h"
#include "safe_file.h"

namespace skelvora {

CatalogueSave::CatalogueSave(Catalogue& cat, const OccupierList& occupiers, LoanJournal& journal, CoverStore& covers)
    : cat_(cat), occupiers_(occupiers), journal_(journal), covers_(covers)
{
}

std::vector<int32_t> CatalogueSave::recordIds() const
{
    std::vector<int32_t> ids;
    for (int k = 1; k < cat_.Header().RowCount; ++k)
        if (const TCD* r = cat_.Table().at(k))
            ids.push_back(r->ID);
    return ids;
}

CatalogueSave::Outcome CatalogueSave::Run(const std::string& occupierFile, const Moment& now, int backupsToKeep,
                                          BackupReason reason)
{
    Outcome out;
    const std::string& path = cat_.DatabasePath();
    const std::vector<int32_t> ids = recordIds();
    // A save whose journal failed left the catalogue file as it is now: the
    // retry writes the journal only, and keeps no second backup of that file.
    const std::string bytes = cat_.Encode();
    const bool fileCurrent = journalRetry_ && cat_.DiskPath() == path && FileIdentity::Of(path) == cat_.Disk() && [&] {
        try {
            return ReadWholeFile(path) == bytes;
        } catch (const FileError&) {
            return false;
        }
    }();
    std::string backup;
    if (!fileCurrent) {
        try {
            backup =
                MakeBackup(path, now, backupsToKeep, reason, journal_.PlanSave(path), covers_.CommitChanges(path, ids));
            backupFailing_ = false;
        } catch (const FileError& e) {
            if (!backupFailing_)
                out.backupFailure = std::string(e.what()) +
                                    ". The catalogue was saved all the same; this is said once until a backup succeeds";
            backupFailing_ = true;
        }
        try {
            // A failing write throws here: Modified stays as it was.
            cat_.RememberDisk(WriteFileAtomically(path, bytes), path);
        } catch (...) {
            // A failed save leaves the backups as they were.
            if (!backup.empty())
                DiscardBackup(backup);
            throw;
        }
        // Only now that the save is done does an old backup go; "0" makes
        // no more of them and leaves those there are.
        if (backupsToKeep > 0)
            PruneBackups(path, backupsToKeep, journal_.savedLoansFile());
    }
    cat_.MarkSaved();
    // The occupier list, the loan journal and the covers follow the
    // catalogue file, each on its own.
    try {
        occupiers_.Save(occupierFile);
    } catch (...) {
        out.occupierFailure = std::current_exception();
    }
    try {
        journal_.Commit(path);
    } catch (...) {
        out.journalFailure = std::current_exception();
    }
    try {
        covers_.Commit(path, ids);
    } catch (const FileError& e) {
        out.coverFailure = std::make_exception_ptr(
            FileError(std::string(e.what()) + ". The catalogue itself was saved; the covers not written are kept "
                                              "until a save succeeds"));
    }
    // The backup of this save cannot count on the journal's changes: it
    // keeps the journal whole, as it still is.
    if (out.journalFailure && !backup.empty()) {
        try {
            KeepWholeJournal(path, backup);
        } catch (...) {
            out.backupJournalFailure = std::current_exception();
        }
    }
    // Loans the journal could not take, and covers not written, keep the
    // catalogue unsaved, so that neither Exit nor Close loses them.
    journalRetry_ = (out.journalFailure && journal_.HasPending()) || out.coverFailure;
    if (journalRetry_)
        cat_.MarkModified();
    if (out.journalFailure && journalRetry_) {
        try {
            std::rethrow_exception(out.journalFailure);
        } catch (const JournalError& e) {
            out.journalFailure = std::make_exception_ptr(
                JournalError(std::string(e.what()) + ". The catalogue itself was saved, but its loan history was not; "
                                                     "the new loans are kept until a save succeeds"));
        } catch (...) {
        }
    }
    return out;
}

}  // namespace skelvora
