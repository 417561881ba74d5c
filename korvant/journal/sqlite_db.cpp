/*
 * Wraps the SQLite C API in two owning classes that turn each failed call into a JournalError
 * naming the file. SqliteDatabase opens a file, a new database or an in-memory copy of bytes, and
 * gives each the same settings through configure. It hands out SqliteStatement objects that
 * prepare, bind, step and read columns. defineTest lets a C++ predicate run inside queries, while
 * MakeDatabaseInPlaceOf and copyTo write whole databases in one go.
 */
#include "sqlite_db.h"

#include "safe_file.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace skelvora {

namespace {
// Uses the connection's own last message when there is a connection, and otherwise SQLite's
// generic text for the code.
std::string Reason(sqlite3* db, int code)
{
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}
}  // namespace

// ---- statements --------------------------------------------------------------

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, const std::string& what) : db_(db), what_(what)
{
    // The length is passed, so sql need not end in a NUL; only the first statement in it is
    // compiled.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throw JournalError("Cannot use " + what_ + ": " + Reason(db_, rc));
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing a null statement is harmless in SQLite.
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed string may go before step runs.
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    // A zero-length blob is still a blob, never NULL.
    sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as a busy or constraint error, throws with SQLite's message.
    throw JournalError("Cannot use " + what_ + ": " + Reason(db_, rc));
}

void SqliteStatement::run()
{
    while (step()) {
    }
    // reset also clears the bindings, so a statement run again in a loop must have each parameter
    // bound anew.
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::text(int column) const
{
    // Reading as a blob returns the bytes with no text conversion, and the size is taken after it,
    // as SQLite's rules ask. NULL and zero-length values both give an empty string.
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
}

// ---- databases ----------------------------------------------------------------

SqliteDatabase::SqliteDatabase(const std::string& path, Mode mode, const std::string& noun)
    : fileName_(path), what_(noun + " " + path)
{
    // NOMUTEX leaves the connection without SQLite's own lock for use across threads.
    int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = Reason(db_, rc);
        // sqlite3_open_v2 can leave a handle even on failure, so the message is taken before that
        // handle is closed.
        sqlite3_close(db_);
        db_ = nullptr;
        throw JournalError("Cannot open " + what_ + ": " + why);
    }
    configure();
}

SqliteDatabase SqliteDatabase::FromBytes(std::string_view bytes, const std::string& name)
{
    SqliteDatabase d;
    d.fileName_ = name;
    d.what_ = "the loan journal " + name;
    if (sqlite3_open_v2(":memory:", &d.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        d.fail("no memory database");
    // At least one byte is asked for, since a zero-size allocation may return null.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
    if (!copy)
        d.fail("out of memory");
    std::memcpy(copy, bytes.data(), bytes.size());
    // FREEONCLOSE hands the buffer to SQLite to free on close, and RESIZEABLE lets the database
    // grow past the copied size.
    const int rc = sqlite3_deserialize(d.db_, "main", copy, sqlite3_int64(bytes.size()), sqlite3_int64(bytes.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        d.fail(sqlite3_errstr(rc));
    d.configure();
    return d;
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(db_);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(other.db_), fileName_(std::move(other.fileName_)), what_(std::move(other.what_))
{
    // Afterwards only one object closes the connection; sqlite3_close on null does nothing.
    other.db_ = nullptr;
}

void SqliteDatabase::configure()
{
    // A journal is data, never code: no triggers or views from the file run,
    // and damaged pages are found rather than trusted.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // A locked database is retried for up to 2000 ms before a busy error.
    sqlite3_busy_timeout(db_, 2000);
    exec("PRAGMA cell_size_check = ON");
}

void SqliteDatabase::fail(const std::string& what) const
{
    throw JournalError("Cannot use " + what_ + ": " + what);
}

void SqliteDatabase::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db_);
        // Freed before fail, because fail throws.
        sqlite3_free(error);
        fail(why);
    }
}

int64_t SqliteDatabase::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(db_);
}

int64_t SqliteDatabase::pragma(const char* name)
{
    SqliteStatement s = prepare(std::string("PRAGMA ") + name);
    return s.step() ? s.integer(0) : 0;
}

void SqliteDatabase::defineTest(const char* name, std::function<bool(std::string_view)> test)
{
    using Test = std::function<bool(std::string_view)>;
    auto call = [](sqlite3_context* context, int, sqlite3_value** args) {
        // A NULL or empty argument gives an empty view.
        const auto* data = static_cast<const char*>(sqlite3_value_blob(args[0]));
        const std::string_view bytes(data ? data : "", size_t(sqlite3_value_bytes(args[0])));
        sqlite3_result_int(context, (*static_cast<Test*>(sqlite3_user_data(context)))(bytes) ? 1 : 0);
    };
    // The test lives on the heap as SQLite's user data, and the destructor passed below deletes it
    // when the function is replaced or the connection closes. DIRECTONLY keeps it out of schema
    // code, and DETERMINISTIC lets SQLite treat equal inputs alike.
    auto* held = new Test(std::move(test));
    const int rc =
        sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, held, call,
                                   nullptr, nullptr, [](void* p) { delete static_cast<Test*>(p); });
    if (rc != SQLITE_OK)
        fail(sqlite3_errstr(rc));
}

int MakeDatabaseInPlaceOf(const std::string& target, const std::function<void(const std::string& temp)>& make)
{
    const std::string temp = TemporaryNameBeside(target);
    auto removeTemp = [&] {
        ::unlink(temp.c_str());
        ::unlink((temp + "-journal").c_str());
    };
    try {
        make(temp);
    } catch (...) {
        removeTemp();
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // errno is saved before unlink can change it.
        const int err = errno;
        removeTemp();
        return err;
    }
    return 0;
}

void SqliteDatabase::copyTo(const std::string& path)
{
    SqliteDatabase target(path, Mode::Create);
    sqlite3_backup* backup = sqlite3_backup_init(target.db_, "main", db_, "main");
    if (!backup)
        target.fail(sqlite3_errmsg(target.db_));
    // -1 copies every page in one step. finish runs before the check so the backup is freed even
    // on failure, and target closes when it goes out of scope.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        target.fail(sqlite3_errstr(rc));
}

}  // namespace skelvora
