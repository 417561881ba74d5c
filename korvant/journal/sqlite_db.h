#pragma once
// A thin hold on SQLite's C API: a database and its prepared statements,
// closed when they go, every failure a JournalError.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace skelvora {

// A loan journal that cannot be read or written; the message names the file.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteStatement {
public:
    // what and fileName name the file in messages: "the loan journal /a/films.fmd.loans".
    SqliteStatement(sqlite3* db, std::string_view sql, const std::string& what);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, std::string_view text);  // as a text value
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    SqliteStatement& bindNull(int index);
    // True while there is a row to read; false at the end.
    bool step();
    // Runs a statement that returns no rows, then makes it ready again.
    void run();
    void reset();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    std::string text(int column) const;  // text or blob, bytes as stored

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string what_;
};

class SqliteDatabase {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    // Opens an existing database (ReadWrite) or makes a new one (Create),
    // with SQLite's defensive settings on. noun says what it is in messages.
    SqliteDatabase(const std::string& path, Mode mode, const std::string& noun = "the loan journal");
    // A database held in memory, made from the bytes of a file (for the fuzzer).
    static SqliteDatabase FromBytes(std::string_view bytes, const std::string& name);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void exec(const char* sql);
    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql, what_); }
    int64_t lastInsertId() const;
    int changes() const;               // rows the last statement changed
    int64_t pragma(const char* name);  // an integer pragma's value
    // A function of one text or blob argument for this connection's queries,
    // true or false: a test SQL cannot make with its own functions.
    void defineTest(const char* name, std::function<bool(std::string_view)> test);
    // Copies this whole database into a new file at path (SQLite's backup).
    void copyTo(const std::string& path);
    const std::string& fileName() const { return fileName_; }

    [[noreturn]] void fail(const std::string& what) const;

private:
    SqliteDatabase() = default;
    void configure();
    sqlite3* db_ = nullptr;
    std::string fileName_;
    std::string what_;  // "the loan journal <file>"
};

// Makes a new database whole under a temporary name beside target (make
// gets that name and closes what it opens), then renames it into target's
// place: target holds the old file or the whole new one, never half of one.
// Returns 0, or the errno of a rename that failed; what make throws goes on.
// Nothing is left beside target either way.
int MakeDatabaseInPlaceOf(const std::string& target, const std::function<void(const std::string& temp)>& make);

}  // namespace skelvora
