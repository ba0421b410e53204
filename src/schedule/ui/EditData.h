#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <optional>

// What the date field does with its text after a key is released. The rule
// only looks at the text, so it is checked without any widget.
struct TRiformattazioneData {
    QString testo;              // the text afterwards
    bool riformattato = false;  // rewritten: the cursor goes to the end
    int selezioneInizio = -1;   // part to select (refused day, month or year), -1 none
    int selezioneLunghezza = 0;
};

// Completes a date while it is typed, by the length of the text:
// - 2 characters: a day from 1 to 31 becomes two digits and "/";
//   anything else selects the whole text;
// - 5 characters: a month (4th and 5th characters) from 1 to 12 becomes two
//   digits and "/" after the first three characters; anything else selects
//   the month;
// - 8 characters: a two-digit year other than 19 and 20 becomes four digits
//   (50-99 are 1950-1999, 00-49 are 2000-2049); 19 and 20 stay, since they
//   start a four-digit year; a year that is not a number is selected;
// - any other length: unchanged.
TRiformattazioneData RiformattaData(const QString &testo);

// False for the keys after which the text is left alone: Backspace,
// Delete, Left, Right and Cancel (Ctrl+Break).
bool TastoRiformattaData(int tasto);

// One-line date field, "dd/mm/yyyy", completed while typed.
class TEditData : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditData(QWidget *padre = nullptr);

    // The date written in the field, nothing when it is not a date.
    std::optional<QDate> Data() const;
    // Writes a date as "dd/mm/yyyy"; an invalid date empties the field.
    void ImpostaData(const QDate &data);

    // Applies RiformattaData to the current text.
    void Riformatta();

protected:
    void keyReleaseEvent(QKeyEvent *evento) override;
};
