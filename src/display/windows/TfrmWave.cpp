// TfrmWave: layout, menus and event handlers of the Wave window; the computing is the view model's.
#include "TfrmWave.h"
#include "qtsupport/uQtColor.h"

#include "TFindBar.h"
#include "TLogDisplay.h"
#include "TLogPanel.h"
#include "TQPainterCanvas.h"
#include "TWOwnrScrllBar.h"
#include "TfrmSetZoomPos.h"
#include "core/uUtils.h"
#include "display/TViewModel.h"
#include "display/TZoomPosSetup.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// StringGridDrawCell: grid colour background, row colour, bold selection, right-aligned text.
class TWaveCellDelegate : public QStyledItemDelegate {
public:
    TWaveCellDelegate(TViewModel& model, QObject* parent) : QStyledItemDelegate(parent), FModel(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class's paint isn't called, so the style draws no selection or focus frame of
        // its own; the cell's look comes from the view model and the row number.
        TWavePicture::PaintCell(*p, option.rect, option.font, index.data().toString(), FModel, index.row());
    }

private:
    TViewModel& FModel;
};

QTableWidget* MakeGrid(const QString& name, QWidget* parent) {
    auto* g = new QTableWidget(0, 1, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setShowGrid(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setFrameShape(QFrame::NoFrame);
    g->setMinimumWidth(30);
    g->setFont(QFont("Arial"));
    // Qt otherwise holds rows to a minimum height set by the style, and the grid could not follow
    // a small waveform row pitch.
    g->verticalHeader()->setMinimumSectionSize(1);
    // The right button must arrive as a plain mouse press, because eventFilter chooses and opens
    // the menu from it.
    g->setContextMenuPolicy(Qt::PreventContextMenu);
    return g;
}
} // namespace

TfrmWave::TfrmWave(TRecord& record, QWidget* parent) : QWidget(parent), FRecord(record) {
    setObjectName("frmWave");
    setWindowTitle("Wave View");
    // Low enough that a tile beside the Text view keeps both whole in the smallest main window.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(800, 500);

    FSplitter2 = new QSplitter(Qt::Horizontal, this);
    FSplitter2->setObjectName("Splitter2");
    FSplitter2->setHandleWidth(3);
    FPanel4 = new QWidget(FSplitter2);
    FPanel4->setObjectName("Panel4");
    FPanel5 = new QWidget(FPanel4);
    FPanel5->setObjectName("Panel5");
    FSplitter1 = new QSplitter(Qt::Horizontal, FPanel5);
    FSplitter1->setObjectName("Splitter1");
    FSplitter1->setHandleWidth(3);
    FNames = MakeGrid("sgSigNames", FSplitter1);
    FValues = MakeGrid("sgSigValues", FSplitter1);
    FValues->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FSplitter1->addWidget(FNames);
    FSplitter1->addWidget(FValues);
    FSplitter1->setSizes({121, 48});
    auto* p5 = new QHBoxLayout(FPanel5);
    p5->setContentsMargins(0, 0, 0, 0);
    p5->addWidget(FSplitter1);
    FPnDispVal = new QFrame(FPanel4);
    FPnDispVal->setObjectName("pnDispVal");
    static_cast<QFrame*>(FPnDispVal)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPnDispVal->setFixedHeight(43);
    auto* p4 = new QVBoxLayout(FPanel4);
    p4->setContentsMargins(0, 0, 0, 0);
    p4->setSpacing(0);
    p4->addWidget(FPanel5, 1);
    p4->addWidget(FPnDispVal);
    FPnLog = new QWidget(FSplitter2);
    FPnLog->setObjectName("pnLog");
    FPnLog->setMinimumWidth(30);
    FSplitter2->addWidget(FPanel4);
    FSplitter2->addWidget(FPnLog);
    FSplitter2->setStretchFactor(1, 1);
    // 169 is the 121 and 48 of the two grids together. width() already reflects the resize above,
    // so at 800 the waveform side asks for 631.
    FSplitter2->setSizes({169, width() - 169});
    // The find bar sits under the rows, so it never covers one.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(FSplitter2, 1);

    FScrollbar = new TWOwnrScrllBar(FPnLog, osbHorizontal);
    FScrollbar->setObjectName("Scrollbar");
    FScrollbar->SetButtonSize(16);
    FScrollbar->SetParams(20, 100, 1, 50);
    FScrollbar->SetSmallChange(1);
    FScrollbar->SetLargeChange(5);

    // FormCreate: the view model inside pnLog.
    FLogPanel = new TLogPanel(record, FPnLog);
    // Model() goes through FLogPanel, so nothing above the panel's creation may call it. The view
    // model is given the bar's model here, and the bar's own changes come back through
    // ScrollbarChange.
    Model().SetScrollBar(&FScrollbar->Model());
    FFindBar = new TFindBar(Model(), this);
    top->addWidget(FFindBar);
    connect(FScrollbar, &TWOwnrScrllBar::Change, this, &TfrmWave::ScrollbarChange);
    connect(FLogPanel, &TLogPanel::ValuesChanged, this, &TfrmWave::RefreshValues);
    // A new selection changes no cell text, only how the delegate paints the rows, so a repaint is
    // enough.
    connect(FLogPanel, &TLogPanel::SelectionChanged, this, [this] {
        FNames->viewport()->update();
        FValues->viewport()->update();
    });
    for (auto* g : {FNames, FValues}) {
        // A view doesn't own its delegate; the grid as parent deletes it. Each grid gets its own.
        g->setItemDelegate(new TWaveCellDelegate(Model(), g));
        // The filter sits on the viewport, as that is the widget which receives a table's mouse
        // events. Positions seen in eventFilter are therefore relative to the cells' area.
        g->viewport()->installEventFilter(this);
    }
    FPnLog->installEventFilter(this);
    connect(FSplitter1, &QSplitter::splitterMoved, this, [this] { FormResize(); });

    BuildMenus();
    connect(FLogPanel, &TLogPanel::DisplayPopupRequested, this,
            [this](const QPoint& pos) { FDisplayPopup->popup(pos); });
    // popup() returns at once, so the row has to be stored first for the menu action that runs
    // later.
    connect(FLogPanel, &TLogPanel::DecoderRowPopupRequested, this, [this](int row, const QPoint& pos) {
        FDecoderPopupRow = row;
        FDecoderRowPopup->popup(pos);
    });
    connect(FLogPanel->Display(), &TLogDisplay::DecoderItemClicked, this, &TfrmWave::DecoderItemClicked);
    // BuildMenus must have run by now, as it creates this menu.
    FScrollbar->SetPopupMenu(FSetPosPopup);

    FOwnDialog = new TfrmSetZoomPos(this);
    FDialog = FOwnDialog;
    FDialog->SetTarget(&Model());

    // Comes after the scroll bar, the signals and the menus are in place, so whatever the reset
    // reports finds its receivers.
    Model().ResetView(0, 100);
    ApplyGridColors();
}

// The child widgets are deleted by the base class only after this body and can still send events
// meanwhile. The flag and the removed filters keep those from reaching handlers whose members are
// gone, and the channel model drops its pointer to this window.
TfrmWave::~TfrmWave() {
    FDestroying = true;
    if (FChannels) FChannels->SetNameColumnListener(nullptr);
    FPnLog->removeEventFilter(this);
    for (auto* g : {FNames, FValues})
        g->viewport()->removeEventFilter(this);
}

TViewModel& TfrmWave::Model() const {
    return FLogPanel->Model();
}

// The old model is told to forget this window before the pointer changes, or it would go on
// reporting its names here. The names are loaded directly once, so they appear without waiting for
// a change. Null detaches.
void TfrmWave::SetChannelModel(TChannelModel* model) {
    if (FChannels) FChannels->SetNameColumnListener(nullptr);
    FChannels = model;
    Model().SetChannelModel(model);
    if (model) {
        model->SetNameColumnListener(this);
        NameColumnChanged(model->NameColumnRows());
    }
    // The rows come from the model: rebuild them where the view stands.
    Model().ResetView(Model().Position(), Model().Zoom());
}

void TfrmWave::SetStatusSink(TStatusSink* sink) {
    Model().SetStatusSink(sink);
}
void TfrmWave::SetCursorLineListener(TCursorLineListener* listener) {
    Model().SetCursorLineListener(listener);
}

// Null brings back the window's own dialog, so FDialog is set at any time after construction.
void TfrmWave::SetZoomPosDialog(TfrmSetZoomPos* dialog) {
    FDialog = dialog ? dialog : FOwnDialog;
    FDialog->SetTarget(&Model());
}

void TfrmWave::NameColumnChanged(const std::vector<std::string>& rows) {
    // The names are kept as a copy because SyncNameRows needs them again when only the decoder
    // rows change.
    FChannelNames = rows;
    SyncNameRows();
    // New rows show their values at once, not with the next capture or resize.
    RefreshValues();
}

// Lists the channel names first and the decoder rows after them. With 8 channels and 2 decoders
// there are 10 rows, and row 9 shows decoder 1 (9 - 8). Other code finds decoder rows by this
// order.
void TfrmWave::SyncNameRows() {
    const TDecoderRows& decoders = Model().Renderer().DecoderRows();
    const int channels = static_cast<int>(FChannelNames.size());
    const int n = channels + decoders.Count();
    FNames->setRowCount(n);
    FValues->setRowCount(n);
    for (int k = 0; k < n; ++k) {
        const std::string& name =
            k < channels ? FChannelNames[static_cast<std::size_t>(k)] : decoders[k - channels].Name;
        FNames->setItem(k, 0, new QTableWidgetItem(QString::fromLatin1(name.c_str())));
        // Value cells that exist are kept with their text; only missing ones are made.
        // RefreshValues writes the texts.
        if (!FValues->item(k, 0)) FValues->setItem(k, 0, new QTableWidgetItem);
    }
}

void TfrmWave::DecoderRowsChanged() {
    SyncNameRows();
    // The row pitch follows the number of rows: FormResize draws the picture and sizes the grids' rows.
    FormResize();
    FLogPanel->Display()->RenderPicture();
}

void TfrmWave::PutDecoderRow(TDecoderRow row) {
    Model().Renderer().DecoderRows().Put(std::move(row));
    DecoderRowsChanged();
}

// The index counts decoder rows only, not grid rows, and one out of range is ignored. No
// DecoderRowRemoved is sent from here; the popup's action sends it, so a caller in code hears
// nothing back.
void TfrmWave::RemoveDecoderRow(int row) {
    auto& rows = Model().Renderer().DecoderRows();
    if (row < 0 || row >= rows.Count()) return;
    rows.Remove(row);
    DecoderRowsChanged();
}

void TfrmWave::ClearDecoderRows() {
    auto& rows = Model().Renderer().DecoderRows();
    if (rows.Count() == 0) return;
    rows.Clear();
    DecoderRowsChanged();
}

// At most one item is highlighted over all decoder rows, so every mark is cleared first. A
// negative or too large row or item thus serves to remove the highlight.
void TfrmWave::HighlightDecoderItem(int row, int item) {
    auto& rows = Model().Renderer().DecoderRows();
    for (int r = 0; r < rows.Count(); ++r)
        rows[r].Highlight = -1;
    if (row >= 0 && row < rows.Count() && item >= 0 &&
        static_cast<std::size_t>(item) < rows[row].Items.Size()) {
        TDecoderRow& d = rows[row];
        d.Highlight = item;
        const TDecItem& it = d.Items[static_cast<std::size_t>(item)];
        auto& m = Model();
        // Item positions are relative to the row's Offset and become record samples by adding it.
        // First 100 and Last 140 with Offset 1000 give 1100 to 1140, and the view would centre on
        // 1120.
        const int64_t first = it.First + d.Offset, last = it.Last + d.Offset;
        const int64_t viewFirst = m.Position(), viewLast = m.Viewport().PixelToSample(m.DisplayWidth());
        // The view moves only if the item lies wholly outside it; one that is partly visible stays
        // where it is.
        if (DecoderRowShows(it) && (last < viewFirst || first > viewLast)) {
            // Centring can leave the position as it was. Nothing has then been drawn with the new
            // highlight, so control must fall through to the redraw below.
            const int64_t before = m.Position();
            m.CenterOn(first + (last - first) / 2);
            if (m.Position() != before) return; // the move drew the picture
        }
    }
    FLogPanel->Display()->RenderPicture();
}

// The picture is redrawn only when the renderer reports true, but the grids take their background
// and repaint in either case.
void TfrmWave::SetColors(uint32_t background, uint32_t group, uint32_t grid, uint32_t scale) {
    if (Model().Renderer().SetColors(background, group, grid, scale)) FLogPanel->Display()->RenderPicture();
    ApplyGridColors();
    FNames->viewport()->update();
    FValues->viewport()->update();
}

// All positions are in this window's coordinates, so the grids and the display, which have
// different parents, can be placed in one picture.
TWavePictureLayout TfrmWave::PictureLayout() const {
    TWavePictureLayout l;
    const auto place = [this](const QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()); };
    l.Names = place(FNames->viewport());
    l.Values = place(FValues->viewport());
    const QRect display = place(FLogPanel->Display());
    l.Panel = FLogPanel->mapTo(this, QPoint(0, 0));
    l.Display = display.size();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: a display at x 169
    // and 631 wide has right() 799 and needs a width of 800.
    l.Size =
        QSize(display.right() + 1, std::max({display.bottom(), l.Names.bottom(), l.Values.bottom()}) + 1);
    l.GridFont = FNames->font();
    l.DisplayFont = FLogPanel->Display()->font();
    l.Fill = palette().color(QPalette::Window);
    return l;
}

// A row without an item yields an empty string rather than being skipped, so index k stays grid
// row k.
std::vector<std::string> TfrmWave::NameTexts() const {
    std::vector<std::string> names;
    for (int k = 0; k < FNames->rowCount(); ++k)
        names.push_back(FNames->item(k, 0) ? FNames->item(k, 0)->text().toLatin1().toStdString() : "");
    return names;
}

bool TfrmWave::SaveImage(const std::string& path) {
    const bool saved = TWavePicture::Save(path, Model(), PictureLayout(), NameTexts());
    // The picture was drawn anew: the screen's copy and its row pitch stay those of the screen.
    const int error = errno;
    FLogPanel->Display()->RenderPicture();
    // The redraw may have changed errno. Putting it back lets a caller that gets false still read
    // the reason left by the save.
    errno = error;
    return saved;
}

void TfrmWave::ApplyGeneralSetup(bool showGrid, bool wheelScrolls) {
    FLogPanel->SetWheelScrolls(wheelScrolls);
    Model().Renderer().ShowGrid = showGrid;
    FLogPanel->Display()->RenderPicture();
}

// The delegate paints cells only; the area below the last row is filled from the palette. Without
// the same colour there, it would stand out from the rows.
void TfrmWave::ApplyGridColors() {
    const QColor bg = ToQColor(Model().Renderer().BackgroundColor);
    for (auto* g : {FNames, FValues}) {
        QPalette pal = g->palette();
        pal.setColor(QPalette::Base, bg);
        pal.setColor(QPalette::Window, bg);
        g->setPalette(pal);
        g->viewport()->setAutoFillBackground(true);
    }
}

// The window, not the menu, is the action's parent. An action without a shortcut is not added to
// the window and can be reached through its menu only.
QAction* TfrmWave::AddAction(QMenu* menu, const QString& name, const QString& caption,
                             const QString& shortcut, const std::function<void()>& handler) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        // Keys such as I, O and A act only while the focus is in this window or one of its
        // children, so they are not taken from the rest of the program.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a); // the shortcut works while the Wave window has the focus
    }
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    menu->addAction(a);
    return a;
}

void TfrmWave::BuildMenus() {
    // The handlers that capture m refer to the model itself, not to this local name, so they
    // remain usable after the method returns.
    auto& m = Model();
    auto zoomIn = [this] { ZoomIn(); };
    auto zoomOut = [this] { ZoomOut(); };
    auto viewAll = [&m] { m.SetZoom(100); };
    auto between = [this] { ViewBetweenCursors(); };
    auto full = [&m] { m.SetZoom(m.Viewport().MaxZoom()); };

    FWaveMenu = new QMenu("W&ave", this);
    FWaveMenu->setObjectName("mnWave");
    AddAction(FWaveMenu, "mnZoomIn", "Zoom &In", "I", zoomIn);
    AddAction(FWaveMenu, "mnZoomOut", "Zoom &Out", "O", zoomOut);
    AddAction(FWaveMenu, "mnViewAll", "View &All", "A", viewAll);
    AddAction(FWaveMenu, "mnViewBetween", "View &Between Cursors", "C", between);
    AddAction(FWaveMenu, "mnViewFull", "View &Full Detail", "F", full);
    FWaveMenu->addSeparator();
    AddAction(FWaveMenu, "mnCenterCursor1", "Center To Cursor &1", "1",
              [this] { CenterOnCursor(TCursorId::Cursor1); });
    AddAction(FWaveMenu, "mnCenterCursor2", "Center To Cursor &2", "2",
              [this] { CenterOnCursor(TCursorId::Cursor2); });
    AddAction(FWaveMenu, "mnCenterTrigger", "Center To &Trigger Cursor", "T",
              [this] { CenterOnCursor(TCursorId::Trigger); });
    FWaveMenu->addSeparator();
    QMenu* units = FWaveMenu->addMenu("Scale units");
    units->setObjectName("mnScaleUnits");
    FScaleTime = AddAction(units, "mnScaleTime", "Time", {}, [this] { SetScaleUnits(false); });
    FScaleSample = AddAction(units, "mnScaleSample", "Sample number", {}, [this] { SetScaleUnits(true); });
    FScaleTime->setCheckable(true);
    FScaleSample->setCheckable(true);
    // Matches the time units the scale starts with. The two entries are in no action group;
    // SetScaleUnits keeps exactly one of them checked.
    FScaleTime->setChecked(true);
    FWaveMenu->addSeparator();
    AddAction(FWaveMenu, "mnAddMarker", "Add &Marker at Pointer", "M", [&m] { m.AddMarkerAtPointer(); });
    AddAction(FWaveMenu, "mnNextMarker", "&Next Marker", "N", [&m] { m.JumpToMarker(true); });
    AddAction(FWaveMenu, "mnPrevMarker", "Pre&vious Marker", "Shift+N", [&m] { m.JumpToMarker(false); });
    // The handler is empty because the work hangs on toggled, which carries the new state and also
    // fires when code changes the check mark.
    QAction* measure = AddAction(FWaveMenu, "mnMeasureAtPointer", "Meas&ure at Pointer", {}, [] {});
    measure->setCheckable(true);
    connect(measure, &QAction::toggled, this, [this](bool on) {
        Model().Renderer().MeasureAtPointer = on;
        FLogPanel->Display()->RenderPicture();
    });
    // The separator is remembered as the place before which AddViewToggle inserts its entries.
    FDockSlot = FWaveMenu->addSeparator();
    AddAction(FWaveMenu, "mnFind", "Fin&d...", "Ctrl+F", [this] { FFindBar->Open(); });
    AddAction(FWaveMenu, "mnFindNext", "Find Ne&xt", "F3", [this] { FFindBar->Step(true); });
    AddAction(FWaveMenu, "mnFindPrev", "Find &Previous", "Shift+F3", [this] { FFindBar->Step(false); });

    FSetPosPopup = new QMenu(this);
    FSetPosPopup->setObjectName("SetPosPopupMenu");
    AddAction(FSetPosPopup, "mnSetPosition2", "Set Position...", {}, [this] { ShowPositionDialog(); });

    FDecoderRowPopup = new QMenu(this);
    FDecoderRowPopup->setObjectName("DecoderRowPopupMenu");
    // The row is taken and reset, then checked again, because decoder rows may have changed while
    // the menu was open. The signal follows the removal and carries the index the row had before
    // it.
    AddAction(FDecoderRowPopup, "mnRemoveDecoderRow", "Remove decoder row", {}, [this] {
        const int row = FDecoderPopupRow;
        FDecoderPopupRow = -1;
        if (row < 0 || row >= Model().Renderer().DecoderRows().Count()) return;
        RemoveDecoderRow(row);
        emit DecoderRowRemoved(row);
    });

    FDisplayPopup = new QMenu(this);
    FDisplayPopup->setObjectName("DisplayPopupMenu");
    // The pointer's sample is read when the entry is chosen, not when the menu is built.
    AddAction(FDisplayPopup, "mnPlaceCursor1", "Place Cursor 1", {},
              [&m] { m.PlaceCursor(TCursorId::Cursor1, m.Cursors().Sample(TCursorId::CrossVertical)); });
    AddAction(FDisplayPopup, "mnPlaceCursor2", "Place Cursor 2", {},
              [&m] { m.PlaceCursor(TCursorId::Cursor2, m.Cursors().Sample(TCursorId::CrossVertical)); });
    AddAction(FDisplayPopup, "mnAddMarkerHere", "Add marker here", {}, [&m] { m.AddMarkerAtPointer(); });
    FDisplayPopup->addSeparator();
    AddAction(FDisplayPopup, "mnNextChange", "Move cursor to next change", {},
              [this] { JumpToChange(true); });
    AddAction(FDisplayPopup, "mnPrevChange", "Move cursor to previous change", {},
              [this] { JumpToChange(false); });
    FDisplayPopup->addSeparator();
    AddAction(FDisplayPopup, "mnSetZoom", "Set Zoom...", {}, [this] { ShowZoomDialog(); });
    AddAction(FDisplayPopup, "mnSetPosition", "Set Position...", {}, [this] { ShowPositionDialog(); });
    AddAction(FDisplayPopup, "mnPopViewAll", "View All", {}, viewAll);
    AddAction(FDisplayPopup, "mnPopViewBetween", "View Between Cursors", {}, between);
    AddAction(FDisplayPopup, "mnPopViewFull", "View Full Detail", {}, full);

    FSigChanPopup = new QMenu(this);
    FSigChanPopup->setObjectName("SigChanPopupMenu");
    FValueMenu = FSigChanPopup->addMenu("&Displayed value");
    FValueMenu->setObjectName("mnDisplayedValue");
    // A submenu is shown or hidden through its action, so sgSigValuesContextPopup needs this
    // pointer.
    FValueMenuAction = FValueMenu->menuAction();
    // The order is the meaning: an entry's index is stored as the row's ValueMode. Entries 1 and
    // 2, the rising and falling edges, are hidden for groups.
    const char* valueCaptions[4] = {"Signal &value", "Num. of &rising edges", "Num. of &falling edges",
                                    "Num. of &edges"};
    for (int i = 0; i < 4; ++i) {
        FValueItems[i] = AddAction(FValueMenu, QString("mnValueMode%1").arg(i), valueCaptions[i], {},
                                   [this, i] { SetValueMode(i); });
        FValueItems[i]->setCheckable(true);
    }
    FBaseMenu = FSigChanPopup->addMenu("Base");
    FBaseMenu->setObjectName("mnBase");
    FBaseMenuAction = FBaseMenu->menuAction();
    // The index is the radix number given to SetRadix, from 0 for binary to 3 for hexadecimal, so
    // the captions can't be reordered alone.
    const char* baseCaptions[4] = {"Binary", "Octal", "Decimal", "Hexadecimal"};
    for (int i = 0; i < 4; ++i) {
        FBaseItems[i] =
            AddAction(FBaseMenu, QString("mnBase%1").arg(i), baseCaptions[i], {}, [this, i] { SetRadix(i); });
        FBaseItems[i]->setCheckable(true);
    }
    FSigChanSeparator = FSigChanPopup->addSeparator();
    AddAction(FSigChanPopup, "mnChannels", "&Channels...", {}, [this] {
        if (OnChannelSetup) OnChannelSetup();
    });
}

// Each toggle goes in directly before the separator, so they stand in the order they were added.
void TfrmWave::AddViewToggle(QAction* toggle) {
    FWaveMenu->insertAction(FDockSlot, toggle);
}

// Lays out the scroll bar when the waveform panel changes size and handles the grids' mouse.
// Handled presses return true, so the tables never act on them.
bool TfrmWave::eventFilter(QObject* watched, QEvent* event) {
    if (FDestroying) return QWidget::eventFilter(watched, event);
    if (watched == FPnLog && event->type() == QEvent::Resize) {
        // The bar takes the bottom 16 pixels, the same figure as its button size. In a panel 400
        // high it starts at 384.
        FScrollbar->setGeometry(0, FPnLog->height() - 16, FPnLog->width(), 16);
        FormResize();
    } else if (watched == FNames->viewport() || watched == FValues->viewport()) {
        if (event->type() == QEvent::Resize) {
            // The single column spans its grid, or the right-aligned texts stand outside it.
            QTableWidget* grid = watched == FNames->viewport() ? FNames : FValues;
            grid->setColumnWidth(0, grid->viewport()->width());
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int y = e->position().toPoint().y();
            if (e->button() == Qt::RightButton) {
                // Decoder rows are tried first because they have a menu of their own; any other
                // height, even below the last row, opens the channel menu.
                if (const int r = Model().Renderer().DecoderRowAt(y); r >= 0) {
                    FDecoderPopupRow = r;
                    FDecoderRowPopup->popup(e->globalPosition().toPoint());
                    return true;
                }
                sgSigValuesContextPopup(y);
                FSigChanPopup->popup(e->globalPosition().toPoint());
            } else {
                // Buttons other than the right one all select the row.
                sgSigNamesMouseDown(y);
            }
            return true;
        }
        // Qt delivers the first press before the double click, so the row under the pointer is
        // already selected when sgSigNamesDblClick asks for it.
        if (event->type() == QEvent::MouseButtonDblClick) {
            sgSigNamesDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Lets the panel adjust first, because RefreshValues takes the grids' row heights from the
// renderer. It does nothing before the panel exists or once destruction has begun.
void TfrmWave::FormResize() {
    if (FDestroying || !FLogPanel) return;
    FLogPanel->AdjustSize();
    for (auto* g : {FNames, FValues})
        g->setColumnWidth(0, g->viewport()->width());
    RefreshValues();
}

// Brings both grids into step with the waveform rows and writes each display row's value cell. It
// may run before any cell exists, so it creates what it needs.
void TfrmWave::RefreshValues() {
    auto& m = Model();
    const int rh = std::max(m.Renderer().RowHeight(), 1);
    const int n = m.DisplayList().Count;
    for (auto* g : {FNames, FValues}) {
        // The grids only grow here. They may hold decoder rows beyond the display list, and
        // cutting to n would drop those.
        if (g->rowCount() < n) g->setRowCount(n);
        // The single column always spans the grid; a resize may not have come yet.
        if (g->columnWidth(0) != g->viewport()->width()) g->setColumnWidth(0, g->viewport()->width());
        // One grid row per waveform row: the pitch of the two must match.
        g->verticalHeader()->setDefaultSectionSize(rh);
        // Single rows may differ from the common pitch, so each is compared and set only on a
        // difference, which spares needless layout work.
        for (int k = 0; k < g->rowCount(); ++k)
            if (const int h = m.Renderer().GridRowHeight(k); g->rowHeight(k) != h) g->setRowHeight(k, h);
    }
    for (int k = 0; k < n; ++k) {
        auto* item = FValues->item(k, 0);
        if (!item) {
            item = new QTableWidgetItem;
            FValues->setItem(k, 0, item);
        }
        item->setText(QString::fromLatin1(m.ValueCell(k).c_str()));
    }
    // Rows past the display list, the decoder rows among them, have no value and are blanked, so
    // no old text remains.
    for (int k = n; k < FValues->rowCount(); ++k)
        if (auto* item = FValues->item(k, 0)) item->setText({});
}

void TfrmWave::ScrollbarChange() {
    Model().SetPosition(FScrollbar->Position());
}

// The first row starts 3 pixels down. With a pitch of 20, y 45 gives 42 / 20, row 2. At y 2 the
// division would round -1 / 20 to 0, so the space above needs its own test. Row -1 selects
// nothing.
void TfrmWave::sgSigNamesMouseDown(int y) {
    auto& m = Model();
    int row = (y - 3) / std::max(m.Renderer().RowHeight(), 1);
    if (y - 3 < 0 || row >= m.DisplayList().Count) row = -1;
    m.SelectRow(row);
}

void TfrmWave::sgSigNamesDblClick() {
    if (Model().SelectedRow() >= 0 && OnChannelSetup) OnChannelSetup();
}

// Sets up the channel menu for the row at y and returns that row. Unlike a left press, the 3
// pixels above the first row count as row 0. Below the last row the value and base submenus are
// hidden and -1 is returned.
int TfrmWave::sgSigValuesContextPopup(int y) {
    auto& m = Model();
    const int row = std::max((y - 3) / std::max(m.Renderer().RowHeight(), 1), 0);
    const auto& list = m.DisplayList();
    if (row < list.Count) {
        const auto& r = list.Rows[static_cast<std::size_t>(row)];
        FValueMenuAction->setVisible(true);
        FSigChanSeparator->setVisible(true);
        FBaseMenuAction->setVisible(r.IsGroup);
        FValueItems[1]->setVisible(!r.IsGroup);
        FValueItems[2]->setVisible(!r.IsGroup);
        for (int i = 0; i < 4; ++i) {
            FBaseItems[i]->setChecked(r.IsGroup && r.Radix == i);
            FValueItems[i]->setChecked(r.ValueMode == i);
        }
        // SetValueMode and SetRadix act on this row later, when an entry is chosen.
        FPopupRow = row;
    } else {
        FValueMenuAction->setVisible(false);
        FBaseMenuAction->setVisible(false);
        FPopupRow = -1;
    }
    return FPopupRow;
}

void TfrmWave::SetValueMode(int mode) {
    auto& list = Model().DisplayList();
    // The list may have become shorter since the menu opened, so the remembered row is checked
    // again.
    if (FPopupRow < 0 || FPopupRow >= list.Count) return;
    list.Rows[static_cast<std::size_t>(FPopupRow)].ValueMode = static_cast<uint8_t>(mode);
    RefreshValues();
}

// Applies to group rows only. With a channel model the radix is stored there and the display list
// rebuilt from it. Otherwise it is written into the list, and all rows go back to value mode 0.
void TfrmWave::SetRadix(int radix) {
    auto& m = Model();
    auto& list = m.DisplayList();
    if (FPopupRow < 0 || FPopupRow >= list.Count || !list.Rows[static_cast<std::size_t>(FPopupRow)].IsGroup)
        return;
    // This refers into the list that BuildDisplayList rebuilds, so the name is read before that
    // call and the reference must not be used after it.
    auto& row = list.Rows[static_cast<std::size_t>(FPopupRow)];
    if (FChannels) {
        const int g = FChannels->FindGroup(row.Name);
        if (g >= 0) FChannels->SetGroupRadix(g, radix);
        BuildDisplayList(list, *FChannels);
    } else {
        // Without a channel model the list is its own source: the same effect as a rebuild.
        row.Radix = radix;
        for (int k = 0; k < list.Count; ++k)
            list.Rows[static_cast<std::size_t>(k)].ValueMode = 0;
    }
    FLogPanel->Display()->RenderPicture();
    m.RefreshCursors();
    RefreshValues();
    if (OnRefreshList) OnRefreshList();
}

// Choosing a checkable entry flips its mark first, even if it was already on. Setting both marks
// here restores the right one. Each cursor is then reported as changed, so texts that depend on
// the units follow.
void TfrmWave::SetScaleUnits(bool sampleNumbers) {
    FScaleSample->setChecked(sampleNumbers);
    FScaleTime->setChecked(!sampleNumbers);
    Model().Renderer().SampleUnits = sampleNumbers;
    FLogPanel->Display()->RenderPicture();
    for (int i = 0; i < TViewModel::CursorCount; ++i)
        FLogPanel->CursorChanged(i);
}

void TfrmWave::ZoomIn() {
    Model().SetZoom(Model().Zoom() * 2);
}
void TfrmWave::ZoomOut() {
    Model().SetZoom(Model().Zoom() / 2);
}
void TfrmWave::ViewBetweenCursors() {
    Model().ZoomToRange(Model().CursorSample(1), Model().CursorSample(0));
}
void TfrmWave::CenterOnCursor(TCursorId cursor) {
    Model().CenterOnCursor(cursor);
}
void TfrmWave::JumpToChange(bool forward) {
    Model().JumpToChange(forward);
}
void TfrmWave::ZoomToTrackPosition(int position) {
    // The conversion to double comes before the multiplication by 100, so a large factor is not
    // multiplied as an integer.
    Model().SetZoom(double(Pow2(position)) * 100);
}

void TfrmWave::PrepareZoomDialog() {
    // The dialog may be shared through SetZoomPosDialog and may point at another model by now, so
    // the target is set again before each use. The temporary setup only supplies the range.
    FDialog->SetTarget(&Model());
    FDialog->Prepare("Set zoom", TZoomPosSetup(Model()).Range(TZoomPosSetup::TMode::Zoom));
}

void TfrmWave::PreparePositionDialog() {
    FDialog->SetTarget(&Model());
    FDialog->Prepare("Set position", TZoomPosSetup(Model()).Range(TZoomPosSetup::TMode::Position));
}

void TfrmWave::ShowZoomDialog() {
    // Preparing is separate from running because Run blocks until the dialog closes. The caption
    // set here is also what makes the dialog treat the value as a zoom.
    PrepareZoomDialog();
    FDialog->Run();
}

void TfrmWave::ShowPositionDialog() {
    PreparePositionDialog();
    FDialog->Run();
}
