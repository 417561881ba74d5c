#include "occupier_field.h"

#include <QComboBox>
#include <QCompleter>

namespace skelvora {

QString EnterOccupierText()
{
    return QStringLiteral("Enter occupier");
}

bool IsEnterOccupier(const QString& typed)
{
    return typed == EnterOccupierText();
}

bool IsNoOccupier(const QString& typed)
{
    return IsEnterOccupier(typed) || typed.isEmpty() || typed == QLatin1String(" ");
}

void MakeOccupierField(QComboBox* combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer completes inline and without regard to case, and the
    // combo box then matches Enter the same way: "anna" would become "Anna".
    // A case-sensitive pop-up offers names and changes nothing by itself.
    QCompleter* completer = combo->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    combo->setEditText(EnterOccupierText());
}

}  // namespace skelvora
