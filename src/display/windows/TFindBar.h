// TFindBar: the Wave view's find bar: what to find on which row, the count, next and previous, the match
// list.
#pragma once

#include "find/TFindFields.h"
#include "find/TFindSession.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TViewModel;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    TFindBar(TViewModel& view, QWidget* parent = nullptr);

    // Shows the bar with the rows of the view, the value field focused.
    void Open();
    // Searches with what the bar holds; false (and the reason shown) when the condition is refused.
    bool Search();
    // Cursor 1 and the view to the next or previous match from cursor 1 (searching first when needed).
    void Step(bool forward);
    [[nodiscard]] const TFindSession& Session() const { return FSession; }
    // The fields as the user left them; Searched: a search was made. SetFields puts them back, and searches
    // again when the bar was open.
    [[nodiscard]] TFindFields Fields() const;
    [[nodiscard]] bool Searched() const { return FSearchedLoad != 0; }
    void SetFields(const TFindFields& fields);
    // A new record is shown: the last search, if the bar is open, runs on it.
    void RecordChanged();

private:
    void FillRows();
    void GoTo(int match);
    void ShowMatches();

    TViewModel& FView;
    TFindSession FSession;
    bool FStale = true;         // the fields changed since the last search
    uint64_t FSearchedLoad = 0; // the record the matches belong to (the store's LoadCount)
    QComboBox* FWhat;
    QComboBox* FRow;
    QLineEdit* FValue;
    QLineEdit* FMin;
    QLineEdit* FMax;
    QCheckBox* FBetween;
    QLabel* FCount;
    QListWidget* FList;
};
