// The main window's information commands: record information and the file's properties.
#include "errors.h"
#include "korvant_app.h"
#include "lending_figures.h"
#include "loan_pages.h"
#include "loan_texts.h"
#include "main_window.h"
#include "properties_window.h"
#include "record_info_window.h"

#include <QLocale>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace skelvora {

void TForm1::ToolButton19Click()
{
    auto& cat = app.cat;
    TForm11& w = *app.Form11;
    const std::string& cell = StringGrid1->Cell(0, app.CurrentRow);
    auto id = ConvertId(cell);
    if (!id)
        throw CatalogueError("'" + cell + "' is not a valid record number");
    std::exception_ptr pictureError;
    // Several records may share the ID: the last one in table order stays shown.
    cat.ForEachWithId(*id, [&](const TCD& r) {
        try {
            w.ShowRecord(r, TitleLabel(1), TitleLabel(2), app.picturesDir());
        } catch (const FileError&) {
            pictureError = std::current_exception();
        }
    });
    if (cat.ForEachWithId(*id, [](const TCD&) {}) > 0) {
        if (app.journal.status() == LoanJournal::Status::Off)
            w.ShowHistory({}, kJournalUnreadableText);
        else
            w.ShowHistory(app.journal.LoansOf(*id));
    }
    w.ShowModeless();
    if (pictureError)
        std::rethrow_exception(pictureError);
}

void TForm1::Properties1Click()
{
    auto& cat = app.cat;
    struct stat st;
    if (::stat(cat.DatabasePath().c_str(), &st) != 0)
        throw FileError("Cannot read the properties of " + cat.DatabasePath() + ": " + std::strerror(errno));
    auto moment = [&](int32_t packed) {
        // A stamp that is no valid moment shows as nothing; the rest still shows.
        try {
            return app.ui(FormatMoment(UnpackMoment(packed), kShortMomentPattern, app.svc.names));
        } catch (const InvalidMoment&) {
            return QString();
        }
    };
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    CatalogueFacts f;
    f.FileName = KorvantApp::pathText(FileNamePart(cat.DatabasePath()));
    f.Location = KorvantApp::pathText(DirectoryPart(cat.DatabasePath()));
    f.Bytes = st.st_size;
    f.Created = moment(cat.Header().CreatedTime);
    f.Modified = moment(PackMoment({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}));
    f.Records = StringGrid1->RowCount() - 1;
    f.Lent = cat.LentCount();
    if (app.journal.status() == LoanJournal::Status::Off)
        app.Form9->ShowLendingUnavailable(kJournalUnreadableText);
    else
        app.Form9->ShowLending(
            FiguresOf(LoanPages(app.journal, app.svc.clock.now()).Totals(), cat, app.svc.clock.now()));
    app.Form9->ShowProperties(f);
}

}  // namespace skelvora
