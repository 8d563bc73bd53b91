// TfrmList: layout and event handlers of the Text view; the lines come from TListModel.
#include "TfrmList.h"
#include "qtsupport/uQtColor.h"

#include "TDrawnList.h"
#include "TMarkedListBar.h"
#include "core/uINIfile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

// Joins the line model to the widgets: a header list above, and the line list with its scroll bar
// below. Input from lists, bar and menus goes to FModel, and ShowModel or ShowLines then copies
// the model's names, lines, selection and scroll values back into the widgets. The model thus
// holds the state, and the widgets only show it. Pixel heights come from the two lists, so
// resizing them or moving the splitter rebuilds the lines through RefreshList. That method does
// nothing until the constructor has set FBuilt.
TfrmList::TfrmList(TRecord& record, QWidget* parent) : QWidget(parent), FModel(record) {
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(QStringLiteral("Text View"));
    setMinimumSize(150, 100);
    FModel.ReadSettings(Settings());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName(QStringLiteral("Splitter1"));
    FSplitter->setChildrenCollapsible(false);
    FSplitter->setHandleWidth(3);
    lbSigNames = new TDrawnList(TListModel::HeaderLineHeight, false, FSplitter);
    lbSigNames->setObjectName(QStringLiteral("lbSigNames"));
    lbSigNames->setMinimumHeight(10);

    auto* lower = new QWidget(FSplitter);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lbList = new TDrawnList(TListModel::LineHeight, true, lower);
    lbList->setObjectName(QStringLiteral("lbList"));
    lbList->setMinimumHeight(10);
    // The unique_ptr owns only the adapter; the bar widget it creates is a child of lower and is
    // deleted by Qt with its parent.
    sbrList = std::make_unique<TMarkedListBar>(lower);
    row->addWidget(lbList, 1);
    row->addWidget(sbrList->Widget());
    // The order fixes the indexes used below: 0 is the header, which keeps its height, and 1 is
    // the line part, which takes the extra space when the window grows.
    FSplitter->addWidget(lbSigNames);
    FSplitter->addWidget(lower);
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    // 32 pixels hold two header lines of 16.
    FSplitter->setSizes({32, 200});
    layout->addWidget(FSplitter);

    BuildMenus();
    layout->setMenuBar(FMenuBar);

    for (int k = 0; k < TListModel::CursorCount; ++k)
        sbrList->SetMarkColor(k, FModel.CursorColor(k));
    lbList->RowColors = [this](int r, QColor& text, QColor& back) { lbListRowColors(r, text, back); };
    lbList->OnKey = [this](QKeyEvent* e) { return lbListKeyDown(e); };
    // Tells the model which row the user chose. The list has already selected and repainted it, so
    // nothing is copied back.
    lbList->OnSelect = [this](int r) { FModel.SetSelected(r); };
    lbList->OnDoubleClick = [this] { FModel.DoubleClickLine(); };
    lbList->OnWheel = [this](int delta) {
        FModel.Wheel(delta);
        // Refreshes the header names along with the lines, unlike the handlers that call ShowLines
        // alone.
        ShowModel();
    };
    // A new height of either list means new numbers of lines.
    lbList->OnResized = [this] { RefreshList(); };
    lbSigNames->OnResized = [this] { RefreshList(); };
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] { RefreshList(); });
    sbrList->OnMoved = [this](int64_t p) { sbrListChange(p); };

    lbList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FPopup->popup(lbList->mapToGlobal(at)); });
    // Set only when the lists, bar and menu actions exist, because RefreshList uses them all and
    // resize events can call it earlier.
    FBuilt = true;
    UpdateMenuChecks();
}

TfrmList::~TfrmList() {
    // Stores the view options when the window is destroyed, so the settings object must still
    // exist then.
    FModel.WriteSettings(Settings());
}

void TfrmList::BuildMenus() {
    FMenuBar = new QMenuBar(this);
    FMenuBar->setObjectName(QStringLiteral("MainMenu1"));
    FMenu = FMenuBar->addMenu(QStringLiteral("Text View"));
    FMenu->setObjectName(QStringLiteral("mnuTextView"));
    const auto add = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& key) {
        auto* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // Plain-key shortcuts belong to this window only; the Wave view has its own 1, 2 and T.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The form must own the action too: the shortcut context is judged by the widgets an
        // action was added to, and the focus is normally in lbList, not in a menu.
        addAction(a);
        return a;
    };
    FViewCursor1 = add(FMenu, "mnuViewCursor1", QStringLiteral("View Cursor 1"), QKeySequence(Qt::Key_1));
    FViewCursor2 = add(FMenu, "mnuViewCursor2", QStringLiteral("View Cursor 2"), QKeySequence(Qt::Key_2));
    FViewTrigger =
        add(FMenu, "mnuViewTrigger", QStringLiteral("View Trigger Cursor"), QKeySequence(Qt::Key_T));
    FMenu->addSeparator();
    FStateView = add(FMenu, "mnuStateView", QStringLiteral("State View"), QKeySequence());
    FStateView->setCheckable(true);
    FRelativeTimes = add(FMenu, "mnuRelativeTimes", QStringLiteral("Relative Times"), QKeySequence());
    FRelativeTimes->setCheckable(true);
    FStateListing = add(FMenu, "mnuStateListing", QStringLiteral("State listing"), QKeySequence(Qt::Key_L));
    FStateListing->setCheckable(true);
    // Offered once a parallel decoding has made its row.
    connect(FMenu, &QMenu::aboutToShow, this, [this] { UpdateMenuChecks(); });

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("pmList"));
    FPlaceCursor1 =
        add(FPopup, "pmPlaceCursor1", QStringLiteral("Place Cursor 1"), QKeySequence(Qt::ALT | Qt::Key_1));
    FPlaceCursor2 =
        add(FPopup, "pmPlaceCursor2", QStringLiteral("Place Cursor 2"), QKeySequence(Qt::ALT | Qt::Key_2));

    // Shared by the three cursor commands; 0 and 1 are the cursors and 2 is the trigger cursor.
    // The header names are left as they are.
    const auto view = [this](int cursor) {
        FModel.ViewCursor(cursor);
        ShowLines();
    };
    connect(FViewCursor1, &QAction::triggered, this, [view] { view(0); });
    connect(FViewCursor2, &QAction::triggered, this, [view] { view(1); });
    connect(FViewTrigger, &QAction::triggered, this, [view] { view(2); });
    connect(FStateView, &QAction::triggered, this, [this] {
        // The toggle takes no heights, so the current ones are handed over first for a RefreshList
        // without arguments.
        FModel.SetListHeights(lbList->height(), lbSigNames->height());
        FModel.ToggleStateView();
        UpdateMenuChecks();
        ShowModel();
    });
    connect(FStateListing, &QAction::triggered, this, [this] {
        // The row may have gone since the action was last enabled. Qt has already flipped the
        // check mark when triggered arrives, so UpdateMenuChecks sets it back to the model's
        // state.
        if (!FModel.StateListing() && !FModel.CanListStates()) return UpdateMenuChecks();
        FModel.SetListHeights(lbList->height(), lbSigNames->height());
        FModel.ToggleStateListing();
        UpdateMenuChecks();
        ShowModel();
    });
    connect(FRelativeTimes, &QAction::triggered, this, [this] {
        FModel.ToggleRelativeTimes();
        UpdateMenuChecks();
        ShowLines();
    });
    connect(FPlaceCursor1, &QAction::triggered, this, [this] { FModel.PlaceCursor(0); });
    connect(FPlaceCursor2, &QAction::triggered, this, [this] { FModel.PlaceCursor(1); });
}

// Copies the model's options into the check marks. setChecked does not emit triggered, so this
// cannot start the commands again.
void TfrmList::UpdateMenuChecks() {
    FStateView->setChecked(FModel.StateView());
    // Relative times apply to the state view and to the listing. With neither on, the item is grey
    // and unchecked, but the model's own setting is not touched and shows again later.
    const bool states = FModel.StateView() || FModel.StateListing();
    FRelativeTimes->setEnabled(states);
    FRelativeTimes->setChecked(states && FModel.RelativeTimes());
    // Stays enabled while the listing is on, even without a row, so that it can still be switched
    // off.
    FStateListing->setEnabled(FModel.StateListing() || FModel.CanListStates());
    FStateListing->setChecked(FModel.StateListing());
}

void TfrmList::SetDisplayList(const TDisplayList* list) {
    // Only stores the pointer; the new rows appear with the next RefreshList. The list is not
    // copied, so it must outlive its use here.
    FModel.SetDisplayList(list);
}

void TfrmList::SetNavigator(TViewNavigator* navigator) {
    FModel.SetNavigator(navigator);
}

void TfrmList::RefreshList() {
    if (!FBuilt) return;
    FModel.RefreshList(lbList->height(), lbSigNames->height());
    UpdateMenuChecks(); // a listing whose row is gone has ended
    ShowModel();
}

void TfrmList::ShowModel() {
    lbSigNames->SetTexts(FModel.Names());
    ShowLines();
}

void TfrmList::ShowLines() {
    // Texts go in before the selection, because SetSelected turns a row beyond the current texts
    // into -1.
    lbList->SetTexts(FModel.Lines());
    lbList->SetSelected(FModel.Selected());
    lbList->update();
    sbrList->Show(FModel.Scroll());
}

void TfrmList::MarkCursorLine(int cursor, int64_t position) {
    const bool repaint = FModel.MarkCursorLine(cursor, position);
    // The bar is updated even when no line needs repainting, since its marks cover the whole
    // record and not just the lines on screen.
    sbrList->Show(FModel.Scroll());
    if (repaint) lbList->update();
}

void TfrmList::SetCursorColor(int cursor, uint32_t color) {
    // Checked here because the model's colour array is reached with at(), which throws on a bad
    // index.
    if (cursor < 0 || cursor >= TListModel::CursorCount) return;
    FModel.SetCursorColor(cursor, color);
    sbrList->SetMarkColor(cursor, color);
    lbList->update();
}

void TfrmList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rebuilds on each showing, which also picks up a display list set while the window was
    // hidden.
    RefreshList();
}

// Called by lbList before its own key handling. Returning false, for other keys or when the model
// declines, lets the list move its selection, which comes back through OnSelect.
bool TfrmList::lbListKeyDown(QKeyEvent* event) {
    using TKey = TListModel::TListKey;
    TKey key;
    switch (event->key()) {
    case Qt::Key_Home:
        key = TKey::Home;
        break;
    case Qt::Key_End:
        key = TKey::End;
        break;
    case Qt::Key_PageUp:
        key = TKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = TKey::PageDown;
        break;
    case Qt::Key_Up:
        key = TKey::Up;
        break;
    case Qt::Key_Down:
        key = TKey::Down;
        break;
    default:
        return false;
    }
    // A declined key changes nothing on screen here, so the lines are copied only when the model
    // has handled it.
    if (!FModel.KeyDown(key)) return false;
    ShowLines();
    return true;
}

void TfrmList::lbListRowColors(int row, QColor& text, QColor& back) const {
    const QPalette& pal = lbList->palette();
    using TRole = TListModel::TLineRole;
    const TRole role = FModel.LineRole(row);
    switch (role) {
    case TRole::Trigger:
        text = ToQColor(FModel.CursorColor(2));
        break;
    case TRole::Cursor1:
        text = ToQColor(FModel.CursorColor(0));
        break;
    case TRole::Cursor2:
        text = ToQColor(FModel.CursorColor(1));
        break;
    case TRole::Selected:
        text = pal.color(QPalette::HighlightedText);
        break;
    case TRole::Normal:
        text = pal.color(QPalette::Text);
        break;
    }
    // The background follows the selection alone, so a selected cursor line has the cursor's text
    // colour on the highlight.
    back = row == FModel.Selected() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
}

void TfrmList::sbrListChange(int64_t position) {
    FModel.ScrollBarMoved(position);
    // Also writes the scroll values back to the bar; TMarkedListBar ignores changes while it shows
    // them, so this does not call the handler again.
    ShowLines();
}
