// TfrmList: the Text view window: header, line list, splitter, scroll bar, its menu and pop-up menu.
#pragma once

#include "core/TCursorLineListener.h"
#include "listview/TListModel.h"

#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class TRecord;
class TDrawnList;
class TListBar;
struct TDisplayList;
class TViewNavigator;

class TfrmList : public QWidget, public TCursorLineListener {
    Q_OBJECT
public:
    // Reads GUI/LV_STATEVIEW and GUI/LV_RELTIMES from the shared settings; writes them when destroyed.
    explicit TfrmList(TRecord& record, QWidget* parent = nullptr);
    ~TfrmList() override;

    // The Wave view's rows and view model, known once the Wave view exists.
    void SetDisplayList(const TDisplayList* list);
    void SetNavigator(TViewNavigator* navigator);

    void RefreshList();
    void MarkCursorLine(int cursor, int64_t position) override;
    // Colour of cursor 1, cursor 2 or the trigger cursor (0..2): its lines and its mark on the bar.
    void SetCursorColor(int cursor, uint32_t color);

    [[nodiscard]] TListModel& Model() { return FModel; }
    [[nodiscard]] QMenu* Menu() const { return FMenu; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void ShowModel(); // header, lines, selection and bar from the model
    void ShowLines();
    void UpdateMenuChecks();
    bool lbListKeyDown(QKeyEvent* event);
    void lbListRowColors(int row, QColor& text, QColor& back) const;
    void sbrListChange(int64_t position);

    TListModel FModel;
    QMenuBar* FMenuBar = nullptr;
    QMenu* FMenu = nullptr;
    QMenu* FPopup = nullptr;
    QAction* FViewCursor1 = nullptr;
    QAction* FViewCursor2 = nullptr;
    QAction* FViewTrigger = nullptr;
    QAction* FStateView = nullptr;
    QAction* FRelativeTimes = nullptr;
    QAction* FStateListing = nullptr;
    QAction* FPlaceCursor1 = nullptr;
    QAction* FPlaceCursor2 = nullptr;
    QSplitter* FSplitter = nullptr;
    TDrawnList* lbSigNames = nullptr;
    TDrawnList* lbList = nullptr;
    std::unique_ptr<TListBar> sbrList;
    bool FBuilt = false;
};
