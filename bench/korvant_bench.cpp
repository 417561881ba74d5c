// The measures of scripts/bench.sh on a full catalogue (1999 records with
// realistic names). Each measure runs either once inside skelvora_measured(),
// for callgrind to count its instructions alone (--count), or several times
// with a clock, printing the median in milliseconds (--time). The program
// itself is measured from process start to the first paint of its grid
// (--startup-probe) and over an idle period (--idle).
#include "backups.h"
#include "catalogue.h"
#include "catalogue_file.h"
#include "csv.h"
#include "korvant_app.h"
#include "korvant_application.h"
#include "korvant_main.h"
#include "loan_history.h"
#include "loan_journal.h"
#include "main_window.h"
#include "safe_file.h"
#include "scripted_dialogs.h"
#include "sqlite_db.h"
#include "string_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace skelvora;

// What callgrind counts: everything inside these, and nothing else.
extern "C" __attribute__((noinline)) void skelvora_measured(const std::function<void()>& work)
{
    work();
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void skelvora_idle_phase(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

const char* const kWords[] = {"Night",  "Train",  "Harbour", "Blue",     "Winter", "Road",  "Garden", "Party", "River",
                              "Stars",  "Old",    "Town",    "Jazz",     "Desert", "Bloom", "Paper",  "Kites", "Long",
                              "Summer", "Lights", "Glass",   "Mountain", "Copper", "Sky",   "Forest", "Echo"};
const char* const kPeople[] = {"Martin Novak", "Eva", "Jana Dvorakova", "Petr", "Flat Mate", "Ann"};

std::string Title(std::mt19937& rng)
{
    std::string s = "The";
    int words = 1 + int(rng() % 4);
    for (int i = 0; i < words; ++i)
        s += std::string(" ") + kWords[rng() % std::size(kWords)];
    return s;
}

// The bench's catalogue of `records` records: the same on every run.
RecordTable BenchRecords(int records)
{
    RecordTable t;
    std::mt19937 rng(7);
    for (int k = 1; k <= records; ++k) {
        TCD& r = t.reset(k);
        r.ID = int(rng() % 5000);
        r.PrimaryName = Title(rng);
        r.SecondaryName = Title(rng);
        r.MediaType = int(rng() % kMediaTypeCount);
        if (rng() % 5 == 0) {
            r.Occupier = r.LastOccupier = kPeople[rng() % std::size(kPeople)];
            r.RentTime = PackMoment({2026, 1 + int(rng() % 12), 1 + int(rng() % 28), 12, 30, 0});
            r.RentCount = 1 + int(rng() % 9);
        }
    }
    return t;
}

std::string CatalogueBytes(int records)
{
    RecordTable t = BenchRecords(records);
    CatalogueHeader h;
    h.RowCount = records + 1;
    h.LastID = records;
    return EncodeCatalogue(h, "Title", "Original title", t);
}

// The texts of the bench's catalogue as a plain table model: what a bare Qt
// window shows in place of Korvant's grid.
class BareRecords : public QAbstractTableModel {
public:
    BareRecords(int records, QObject* parent) : QAbstractTableModel(parent)
    {
        RecordTable t = BenchRecords(records);
        for (int k = 1; k <= records; ++k) {
            const TCD& r = *t.at(k);
            QString rentTime;
            if (r.RentTime != 0) {
                const Moment m = UnpackMoment(r.RentTime);
                rentTime = QString::asprintf("%d.%d.%d %02d:%02d", m.Day, m.Month, m.Year, m.Hour, m.Minute);
            }
            rows_.push_back({QString::number(r.ID), QString::fromLatin1(r.PrimaryName),
                             QString::fromLatin1(r.SecondaryName), QString::fromLatin1(r.Occupier), rentTime});
        }
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows_[size_t(index.row())][size_t(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"ID", "Title", "Original title", "Occupier", "RentTime"};
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(QString::fromLatin1(titles[section])) : QVariant(section + 1);
    }

private:
    std::vector<std::array<QString, 5>> rows_;
};

void FlushToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The journal of the catalogue at path: its lent records found, each due
// back on a day of its own, and loans lent and returned before them until
// it holds `loans` of them, written straight into the file so that a
// journal of a million loans takes seconds.
void WriteJournal(const std::string& path, int loans)
{
    std::filesystem::remove(LoanJournal::PathFor(path));
    CatalogueImage img = ReadCatalogueFile(path);
    Catalogue cat;
    cat.Load(img.Header, std::move(img.Table));
    cat.CountLent();
    LoanJournal journal([] { return Moment{2026, 12, 11, 14, 5, 7}; });
    journal.StartNew(path);
    journal.Reconcile(cat);
    journal.Commit(path);

    SqliteDatabase db(LoanJournal::PathFor(path), SqliteDatabase::Mode::ReadWrite);
    // The open loans get due dates, some of them passed.
    SqliteStatement due = db.prepare("UPDATE loans SET due_date = ?1 WHERE id = ?2");
    SqliteStatement open = db.prepare("SELECT id FROM loans WHERE returned_how IS NULL");
    std::vector<int64_t> ids;
    while (open.step())
        ids.push_back(open.integer(0));
    std::mt19937 rng(5);
    db.exec("BEGIN");
    for (int64_t id : ids) {
        const Moment d = FromDayNumber(DayNumber(Moment{2026, 11, 20, 0, 0, 0}) + int(rng() % 50));
        char iso[16];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
        due.bind(1, std::string_view(iso)).bind(2, id).run();
    }
    // The loans before them, one every few minutes since 2010, each
    // returned within a month and due back two weeks after it began.
    SqliteStatement insert = db.prepare(
        "INSERT INTO loans (record_id, primary_name, secondary_name, occupier, rent_time, lent_at, lent_how, "
        "returned_at, returned_how, due_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'rent', ?7, 'return', ?8)");
    const int earlier = std::max(0, loans - int(ids.size()));
    const long long span =
        (long long)(DayNumber(Moment{2026, 10, 1, 0, 0, 0}) - DayNumber(Moment{2010, 1, 1, 0, 0, 0}));
    for (int n = 0; n < earlier; ++n) {
        const TCD& r = *cat.Table().at(1 + int(rng() % unsigned(cat.RecordCount())));
        const long long minute = span * 1440 * n / std::max(earlier, 1);
        Moment lent = FromDayNumber(DayNumber(Moment{2010, 1, 1, 0, 0, 0}) + int(minute / 1440));
        lent.Hour = int(minute % 1440 / 60);
        lent.Minute = int(minute % 60);
        Moment back = FromDayNumber(DayNumber(lent) + 1 + int(rng() % 30));
        back.Hour = 18;
        const int32_t lentPacked = PackMoment(lent);
        insert.bind(1, int64_t(r.ID))
            .bindBlob(2, r.PrimaryName)
            .bindBlob(3, r.SecondaryName)
            .bindBlob(4, std::string_view(kPeople[rng() % std::size(kPeople)]))
            .bind(5, int64_t(lentPacked))
            .bind(6, std::string_view(IsoMoment(lentPacked)))
            .bind(7, std::string_view(IsoMoment(PackMoment(back))))
            .bind(8, std::string_view(IsoDate(PackMoment(FromDayNumber(DayNumber(lent) + 14)))))
            .run();
    }
    db.exec("COMMIT");
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A catalogue read as the program reads it.
struct Loaded {
    Catalogue cat;
    explicit Loaded(const std::string& path)
    {
        CatalogueImage img = ReadCatalogueFile(path);
        cat.Load(img.Header, std::move(img.Table));
        cat.CountLent();
        cat.SetOpen(true);
    }
};

// The whole program on its own registry and folder, the catalogue opened.
struct Program {
    ScriptedDialogs dialogs;
    FixedClock clock{Moment{2026, 12, 11, 14, 5, 7}};
    ScriptedLockKeys locks;
    CodePage codePage{"WINDOWS-1252"};
    std::string dir;
    std::unique_ptr<KorvantApp> app;

    explicit Program(const std::string& catalogue)
    {
        dir = (std::filesystem::temp_directory_path() / ("skelvora-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        Registry reg(dir + "/registry.reg");
        Settings s;
        s.AutoOpen = true;
        s.LastUsed = catalogue;
        WriteSettings(reg, s);
        app = std::make_unique<KorvantApp>(
            Services{dialogs, clock, locks, codePage, LocaleNames::English(), dir + "/", dir + "/registry.reg"});
        app->CreateWindows();
        app->Form1->show();
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        app.reset();
        std::filesystem::remove_all(dir);
    }
};

// One measure: prepare runs before each run and is not counted.
struct Measure {
    std::function<void()> prepare;
    std::function<void()> run;
};

std::map<std::string, std::function<Measure(const std::string&)>> Measures()
{
    std::map<std::string, std::function<Measure(const std::string&)>> m;
    m["parse"] = [](const std::string& path) {
        auto bytes = std::make_shared<std::string>(ReadWholeFile(path));
        // The table read is kept until the next run: freeing it is no part of reading.
        auto kept = std::make_shared<std::optional<CatalogueImage>>();
        return Measure{[kept] { kept->reset(); }, [bytes, kept] { kept->emplace(ParseCatalogue(*bytes, "full.fmd")); }};
    };
    m["encode"] = [](const std::string& path) {
        auto loaded = std::make_shared<Loaded>(path);
        return Measure{{},
                       [loaded] { EncodeCatalogue(loaded->cat.Header(), "Title", "Original", loaded->cat.Table()); }};
    };
    m["refresh"] = [](const std::string& path) {
        auto program = std::make_shared<Program>(path);
        auto flip = std::make_shared<bool>(false);
        // Every row changes, so each refresh really sets the cells.
        return Measure{[program, flip] {
                           auto& cat = program->app->cat;
                           StringGrid* grid = program->app->Form1->StringGrid1;
                           grid->BeginUpdate();
                           for (int k = 1; k < cat.Header().RowCount; ++k)
                               grid->SetCell(0, k, *flip ? "-" : "+");  // the ID column
                           grid->EndUpdate();
                           *flip = !*flip;
                       },
                       [program] { program->app->Form1->RefreshGrid(); }};
    };
    for (const auto& [name, key] :
         {std::pair{"sort-primary", SortKey::PrimaryName}, std::pair{"sort-secondary", SortKey::SecondaryName},
          std::pair{"sort-id", SortKey::ID}}) {
        const SortKey k = key;
        m[name] = [k](const std::string& path) {
            auto loaded = std::make_shared<Loaded>(path);
            return Measure{[loaded] {
                               // The same unsorted order every time.
                               std::mt19937 rng(3);
                               std::vector<int> order(size_t(loaded->cat.RecordCount()));
                               std::iota(order.begin(), order.end(), 1);
                               for (int i = loaded->cat.RecordCount(); i > 1; --i)
                                   std::swap(order[size_t(i - 1)], order[rng() % unsigned(i)]);
                               loaded->cat.Reorder(order);
                           },
                           [loaded, k] { loaded->cat.Sort(k); }};
        };
    }
    // What the journal adds to an open: reading its open loans and
    // reconciling them with the catalogue.
    m["journal-open"] = [](const std::string& path) {
        auto loaded = std::make_shared<Loaded>(path);
        return Measure{{}, [loaded, path] {
                           LoanJournal journal([] { return Moment{2026, 12, 11, 14, 5, 7}; });
                           journal.Open(path);
                           journal.Reconcile(loaded->cat);
                       }};
    };
    // What the journal adds to a save: 1999 loans changed (every lent item
    // returned, every other one lent), committed on a copy of the journal.
    m["journal-save"] = [](const std::string& path) {
        auto loaded = std::make_shared<Loaded>(path);
        const std::string copy = path + ".copy.fmd";
        auto journal = std::make_shared<LoanJournal>([] { return Moment{2026, 12, 11, 14, 5, 7}; });
        return Measure{[loaded, journal, path, copy] {
                           std::filesystem::copy_file(LoanJournal::PathFor(path), LoanJournal::PathFor(copy),
                                                      std::filesystem::copy_options::overwrite_existing);
                           // On disk before the save, as a user's journal is: else
                           // the save's flush would write out the whole copy.
                           FlushToDisk(LoanJournal::PathFor(copy));
                           CatalogueImage fresh = ReadCatalogueFile(path);
                           loaded->cat.Load(fresh.Header, std::move(fresh.Table));
                           loaded->cat.CountLent();
                           loaded->cat.AddObserver(journal.get());
                           journal->Open(copy);
                           journal->Reconcile(loaded->cat);
                           const Moment now{2026, 12, 11, 14, 5, 7};
                           for (int k = 1; k <= loaded->cat.RecordCount(); ++k) {
                               const TCD& r = *loaded->cat.Table().at(k);
                               if (IsLent(r))
                                   loaded->cat.EndLoan(r, now);
                               else
                                   loaded->cat.Lend(r, "Eva", now);
                           }
                           loaded->cat.RemoveObserver(journal.get());
                       },
                       [journal, copy] { journal->Commit(copy); }};
    };
    return m;
}

constexpr int kCountedRuns = 4;

int CountOrTime(bool count, const std::string& name, const std::string& path)
{
    auto measures = Measures();
    auto it = measures.find(name);
    if (it == measures.end()) {
        std::fprintf(stderr, "no measure %s\n", name.c_str());
        return 2;
    }
    Measure measure = it->second(path);
    if (count) {
        // The first run warms up (caches, the heap's free lists); the next
        // runs are counted, and the script divides by their number.
        for (int i = 0; i <= kCountedRuns; ++i) {
            if (measure.prepare)
                measure.prepare();
            if (i == 0)
                measure.run();
            else
                skelvora_measured(measure.run);
        }
        _exit(0);  // what comes after is not measured, and need not run
    }
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        if (measure.prepare)
            measure.prepare();
        const auto t0 = std::chrono::steady_clock::now();
        measure.run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + 7, ms.end());
    std::printf("%.3f\n", ms[7]);
    std::fflush(stdout);
    _exit(0);
}

// Ctrl+H as a user gives it, on the catalogue and its journal: prints the
// milliseconds to the loan history's table painted, the memory that added
// (MiB), and what of it is still held once the window closed.
int History(int argc, char** argv, const std::string& catalogue)
{
    KorvantApplication application(argc, argv);
    Program program(catalogue);
    auto& app = *program.app;
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const long before = ResidentKiB();
    bool painted = false;
    app.MainWindowActive = true;
    const auto t0 = std::chrono::steady_clock::now();
    TForm1::AfterFirstPaint(app.LoanHistory.get()->Table->viewport(), [&] { painted = true; });
    app.Form1->LoanHistory1Click();
    while (!painted && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const long shown = ResidentKiB();
    const int rows = app.LoanHistory->ShownRows();
    app.LoanHistory->Close();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const long closed = ResidentKiB();
    std::printf("%.1f %.1f %.1f %d\n", ms, (shown - before) / 1024.0, (closed - before) / 1024.0, rows);
    std::fflush(stdout);
    _exit(0);
}

// Korvant as it starts; when its grid has painted, then() runs.
int RunProgram(int argc, char** argv, const std::function<void()>& then)
{
    KorvantApplication application(argc, argv);
    return KorvantMain(application, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* grid = w->findChild<StringGrid*>(QStringLiteral("StringGrid1"))) {
                TForm1::AfterFirstPaint(grid->viewport(), then);
                grid->viewport()->update();
            }
    });
}

// What an import of the file at path costs, as the import does it: read
// whole, looked through once, then read again with the three mapped cells
// of each row made texts. Prints the milliseconds and the peak memory.
int CsvImport(const char* path)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError&) {
        std::printf("refused\n");
        return 0;
    }
    std::string_view text = bytes;
    DetectEncoding(text);
    size_t rows = 0;
    try {
        const auto summary = SummariseCsv(text, 6, [](size_t, size_t) { return true; });
        CsvReader reader(text, summary->Delimiter);
        CsvRow row;
        std::vector<QString> kept;
        while (reader.next(row)) {
            for (size_t c = 0; c < 3; ++c)
                kept.push_back(c < row.Cells.size()
                                   ? QString::fromUtf8(row.Cells[c].data(), qsizetype(row.Cells[c].size()))
                                   : QString());
            ++rows;
        }
    } catch (const CsvError&) {
        std::printf("refused\n");
        return 0;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %ld %zu\n", ms, long(usage.ru_maxrss), rows);
    return 0;
}

// What a save's backup adds to the backups folder, beside the size of the
// rows the save changes: the catalogue at path with 1999 loans changed (every
// lent item returned, every other one lent), on a copy of it.
int BackupGrowth(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string copy = path + ".grown.fmd";
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    fs::copy_file(LoanJournal::PathFor(path), LoanJournal::PathFor(copy), fs::copy_options::overwrite_existing);
    fs::remove_all(BackupFolderFor(copy));
    CatalogueImage img = ReadCatalogueFile(copy);
    Catalogue cat;
    cat.Load(img.Header, std::move(img.Table));
    cat.CountLent();
    const Moment now{2026, 12, 11, 14, 5, 7};
    LoanJournal journal([now] { return now; });
    journal.Open(copy);
    journal.Reconcile(cat);
    // The first backup of the program's run: made as any other.
    MakeBackup(copy, now, 5, BackupReason::Save, journal.PlanSave(copy));
    auto folderBytes = [&] {
        uintmax_t bytes = 0;
        std::error_code ec;
        // Hard links cost the folder nothing: only files of their own count.
        for (const auto& e : fs::recursive_directory_iterator(BackupFolderFor(copy), ec))
            if (e.is_regular_file() && e.hard_link_count() == 1)
                bytes += e.file_size();
        return bytes;
    };
    const uintmax_t before = folderBytes();
    cat.AddObserver(&journal);
    for (int k = 1; k <= cat.RecordCount(); ++k) {
        const TCD& r = *cat.Table().at(k);
        if (IsLent(r))
            cat.EndLoan(r, now);
        else
            cat.Lend(r, "Eva", now);
    }
    cat.RemoveObserver(&journal);
    const LoanJournal::SavePlan plan = journal.PlanSave(copy);
    WriteFileAtomically(copy + ".next", EncodeCatalogue(cat.Header(), "Title", "Original title", cat.Table()));
    MakeBackup(copy, Moment{2026, 12, 11, 14, 6, 7}, 5, BackupReason::Save, plan);
    fs::rename(copy + ".next", copy);
    int64_t lastKey = 0;
    {
        SqliteDatabase db(LoanJournal::PathFor(copy), SqliteDatabase::Mode::ReadOnly);
        SqliteStatement s = db.prepare("SELECT coalesce(max(id), 0) FROM loans");
        s.step();
        lastKey = s.integer(0);
    }
    journal.Commit(copy);
    // The rows the save changed or added, as the journal holds them.
    uintmax_t changed = 0;
    {
        SqliteDatabase db(LoanJournal::PathFor(copy), SqliteDatabase::Mode::ReadOnly);
        SqliteStatement row =
            db.prepare("SELECT 8 * 5 + length(primary_name) + length(secondary_name) + length(occupier) + "
                       "coalesce(length(lent_at), 0) + length(lent_how) + coalesce(length(returned_at), 0) + "
                       "coalesce(length(returned_how), 0) + coalesce(length(due_date), 0) FROM loans WHERE id = ?1");
        for (int64_t key : plan.Keys) {
            row.bind(1, key);
            if (row.step())
                changed += uintmax_t(row.integer(0));
            row.reset();
        }
        SqliteStatement added = db.prepare(
            "SELECT coalesce(sum(8 * 5 + length(primary_name) + length(secondary_name) + length(occupier) + "
            "coalesce(length(lent_at), 0) + length(lent_how) + coalesce(length(returned_at), 0) + "
            "coalesce(length(returned_how), 0) + coalesce(length(due_date), 0)), 0) FROM loans WHERE id > ?1");
        added.bind(1, lastKey);
        added.step();
        changed += uintmax_t(added.integer(0));
    }
    std::printf("%ju %ju\n", folderBytes() - before, changed);
    fs::remove_all(BackupFolderFor(copy));
    fs::remove(copy);
    fs::remove(LoanJournal::PathFor(copy));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--write-catalogue" && argc > 3) {
        WriteFileAtomically(argv[2], CatalogueBytes(std::atoi(argv[3])));
        return 0;
    }
    if (mode == "--write-journal" && argc > 3) {
        WriteJournal(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (mode == "--bare-window") {
        // What any Qt program pays to show a window of the same parts with
        // the same texts in its table: the floor under Korvant's own start.
        QApplication application(argc, argv);
        QMainWindow window;
        for (const char* title : {"&File", "&Edit", "&Action", "&Program"})
            window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
        window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Tool"));
        auto* table = new QTableView;
        table->setModel(new BareRecords(argc > 2 ? std::atoi(argv[2]) : 0, table));
        window.setCentralWidget(table);
        window.statusBar()->addWidget(new QLabel(QStringLiteral("Database is not open")));
        TForm1::AfterFirstPaint(table->viewport(), [] { _exit(0); });
        window.showMaximized();
        return application.exec();
    }
    if (mode == "--bare-clock") {
        // A bare Qt window whose one status-bar label shows the time, set
        // each second: the floor under the CPU of an idle Korvant.
        QApplication application(argc, argv);
        QMainWindow window;
        auto* clock = new QLabel;
        window.statusBar()->addPermanentWidget(clock);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, clock,
                         [clock] { clock->setText(QTime::currentTime().toString(Qt::TextDate)); });
        timer.start(1000);
        window.showMaximized();
        return application.exec();
    }
    if (mode == "--backup-growth" && argc > 2)
        return BackupGrowth(argv[2]);
    if (mode == "--history" && argc > 2)
        return History(argc, argv, argv[2]);
    if (mode == "--csv-import" && argc > 2)
        return CsvImport(argv[2]);
    if (mode == "--startup-probe")
        return RunProgram(argc, argv, [] { _exit(0); });
    if (mode == "--idle" && argc > 2) {
        const int seconds = std::atoi(argv[2]);
        return RunProgram(argc, argv, [seconds] {
            skelvora_idle_phase(seconds);
            _exit(0);
        });
    }
    if (mode == "--count-cold" && argc > 3) {
        // One run, the first of the process.
        KorvantApplication application(argc, argv);
        auto measures = Measures();
        auto it = measures.find(argv[2]);
        if (it == measures.end())
            return 2;
        Measure measure = it->second(argv[3]);
        if (measure.prepare)
            measure.prepare();
        skelvora_measured(measure.run);
        _exit(0);
    }
    if ((mode == "--count" || mode == "--time") && argc > 3) {
        KorvantApplication application(argc, argv);
        return CountOrTime(mode == "--count", argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: korvant_bench --write-catalogue PATH RECORDS | --write-journal CATALOGUE LOANS |\n"
                         "       --csv-import FILE | --startup-probe | --idle SECONDS | --count MEASURE CATALOGUE | "
                         "--time MEASURE CATALOGUE | --history CATALOGUE\n");
    return 2;
}
