#include "borrower_book.h"
#include "catalogue_file.h"
#include "sqlite_db.h"

#include <cerrno>
#include <sys/stat.h>

namespace skelvora {

namespace {
constexpr int64_t kBookId = 0x536B4262;  // "SkBb"

// Opens the book, or says there is none; a file that is not ours throws.
std::optional<SqliteDatabase> OpenBook(const std::string& path, bool create)
{
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        throw JournalError("Cannot use the borrower details " + path + ": it is not a plain file");
    if (!exists && !create)
        return std::nullopt;
    SqliteDatabase db(path, exists ? SqliteDatabase::Mode::ReadWrite : SqliteDatabase::Mode::Create,
                      "the borrower details");
    if (!exists) {
        db.exec(("PRAGMA application_id = " + std::to_string(kBookId) +
                 "; PRAGMA user_version = 1;"
                 "CREATE TABLE borrowers (occupier BLOB PRIMARY KEY, email TEXT NOT NULL, phone TEXT NOT NULL,"
                 " note TEXT NOT NULL);")
                    .c_str());
    } else if (db.pragma("application_id") != kBookId) {
        throw JournalError("Cannot use the borrower details " + path + ": it is not a file of Skelvora");
    }
    return db;
}
}  // namespace

std::string BorrowerBook::KeyOf(const std::string& occupier)
{
    std::string key = NormaliseText(occupier);
    if (!key.empty())
        key.pop_back();
    return key;
}

bool BorrowerBook::LooksLikeEmail(const std::string& text)
{
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size() || text.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == 0x7F)
            return false;
    return text.find('.', at) != std::string::npos;
}

std::optional<Borrower> BorrowerBook::Find(const std::string& occupier) const
{
    auto db = OpenBook(path_, false);
    if (!db)
        return std::nullopt;
    SqliteStatement s = db->prepare("SELECT email, phone, note FROM borrowers WHERE occupier = ?1");
    s.bindBlob(1, KeyOf(occupier));
    if (!s.step())
        return std::nullopt;
    return Borrower{s.text(0), s.text(1), s.text(2)};
}

void BorrowerBook::Store(const std::string& occupier, const Borrower& details)
{
    auto db = OpenBook(path_, !details.empty());
    if (!db)
        return;
    if (details.empty()) {
        db->prepare("DELETE FROM borrowers WHERE occupier = ?1").bindBlob(1, KeyOf(occupier)).run();
        return;
    }
    SqliteStatement s = db->prepare("INSERT OR REPLACE INTO borrowers (occupier, email, phone, note) "
                                    "VALUES (?1, ?2, ?3, ?4)");
    s.bindBlob(1, KeyOf(occupier)).bind(2, details.Email).bind(3, details.Phone).bind(4, details.Note);
    s.run();
}

}  // namespace skelvora
