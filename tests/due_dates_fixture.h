#pragma once
// A catalogue of three items and an occupier list of two, opened at start,
// with a way to lend an item due back on a given day.
#include "app_fixture.h"
#include "main_window.h"
#include "rent_dialog.h"
#include "string_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QUrl>
#include <optional>
#include <vector>

class DueDates : public AppFixture {
protected:
    void SetUp() override
    {
        testsupport::WriteBytes(file("database.ocp"), "Bob\r\nEva\r\n");
        writeCatalogue("films.fmd", {skelvora::TCD{.ID = 1, .PrimaryName = "Alien", .SecondaryName = "Vetrelec"},
                                     skelvora::TCD{.ID = 2, .PrimaryName = "Brazil"},
                                     skelvora::TCD{.ID = 3, .PrimaryName = "Casablanca"}});
        skelvora::Settings s;
        s.AutoOpen = true;
        s.LastUsed = file("films.fmd");
        writeSettings(s);
    }
    skelvora::TForm3& rent() { return *app->Form3; }
    // The links the program opens (a mail program's) are kept here, not opened.
    std::vector<QUrl> opened;
    void keepLinks()
    {
        app->openUrl = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };
    }
    // Lends row to occupier, due back on the given day (or with no due date).
    void lend(int row, const QString& occupier, std::optional<QDate> due)
    {
        activateMain();
        select(row);
        main().Rent1->trigger();
        rent().ComboBox1->setEditText(occupier);
        rent().NoDueDateBox->setChecked(!due);
        if (due)
            rent().DueDateEdit->setDate(*due);
        rent().btnOKf3->click();
    }
    void restart()
    {
        main().Save1Click();
        main().close();
        app.reset();
        QApplication::processEvents();
        start();
    }
    QVariant gridData(int row, int role) const
    {
        const auto* m = main().StringGrid1->gridModel();
        return m->data(m->index(row - 1, 4), role);
    }
};
