#pragma once
// A catalogue's save, whole: its backup, the catalogue file, the occupier
// file, the loan journal and the covers, in that order and with the rules
// of each. The window asks its questions first and shows what failed.
#include "backups.h"
#include "catalogue.h"
#include "cover_store.h"
#include "loan_journal.h"
#include "occupier_list.h"

#include <exception>
#include <string>

namespace skelvora {

class CatalogueSave {
public:
    CatalogueSave(Catalogue& cat, const OccupierList& occupiers, LoanJournal& journal, CoverStore& covers);

    struct Outcome {
        // Why no backup was kept: said once, until a backup succeeds again.
        std::string backupFailure;
        // The catalogue file was written; these parts were not, each worded
        // for the user. A journal or covers not written keep the catalogue
        // modified, so that the next save writes them.
        std::exception_ptr occupierFailure, journalFailure, coverFailure;
        // The backup could not take a whole journal in place of the changes
        // the journal did not get.
        std::exception_ptr backupJournalFailure;
    };

    // Writes the catalogue at cat.DatabasePath(). What writing the catalogue
    // file throws is passed on, and then nothing else is written and the
    // backups stay as they were.
    Outcome Run(const std::string& occupierFile, const Moment& now, int backupsToKeep, BackupReason reason);

private:
    std::vector<int32_t> recordIds() const;

    Catalogue& cat_;
    const OccupierList& occupiers_;
    LoanJournal& journal_;
    CoverStore& covers_;
    bool backupFailing_ = false;
    bool journalRetry_ = false;  // the last save wrote the catalogue but not all of its journal or covers
};

}  // namespace skelvora
