#pragma once
#include <QString>

class QComboBox;

namespace skelvora {

// The occupier field of the rent and print-list dialogs.

// "Enter occupier": the field's first text, which means no occupier is given.
QString EnterOccupierText();
bool IsEnterOccupier(const QString& typed);
// No occupier at all: the placeholder, an empty text or a single blank.
// Renting to one or printing its list would count loans that do not exist.
bool IsNoOccupier(const QString& typed);

// An editable combo box whose list never changes what was typed: completion
// offers the names in a pop-up, with letter case as it stands, and Enter
// keeps the text as typed.
void MakeOccupierField(QComboBox* combo);

}  // namespace skelvora
