#pragma once

#include "editing/UndoHistory.h"

#include <QCursor>
#include <QMainWindow>
#include <QVector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace kvarnet {

class TCanvas;
class TColorDialog;
class TColorGrid;
class TfrmAbout;
class TfrmHelp;
class TImage;
class TOpenPictureDialog;
class TSavePictureDialog;
class TShape;
class TSpinEdit;

// The main window: the drawing surface on the left, the tools and the parameter fields on the
// right, the menu bar above. Every control lies at a fixed place on a 737 × 508 area that
// scrolls when the window is smaller; resizing moves and stretches nothing.
//
// The handlers take the object that raised the event, pass it on to the handlers they call and
// never look at it. A push button, its menu item and the item's shortcut run the same handler.
//
// Keyboard movement is the window's own: Tab and Shift+Tab visit the tab stops in tab order
// (a group of radio buttons by its selected button only, disabled controls passed over); the
// arrow keys move between the radio buttons of a group, selecting each one reached, and from a
// push button or a group box to the neighbouring control that lies directly on the window,
// tab stop or not. A radio button counts as clicked when it becomes selected.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    TfrmMain();
    ~TfrmMain() override;

    void SetInfoWindows(TfrmAbout* about, TfrmHelp* help);

    void btnRunClick(QObject* sender);
    void mniRestoreClick(QObject* sender);
    void mniRestoreRaysClick(QObject* sender);
    void mniClearClick(QObject* sender);
    void mnuHelpClick(QObject* sender);
    void mniAboutClick(QObject* sender);
    void btnOpenClick(QObject* sender);
    void btnSaveClick(QObject* sender);
    // Empties the undo history: counter, undo caption and undo controls back to their start.
    void ResetUndoHistory();

    // A press on the surface: a snapshot, then a split or a fill as the mode says.
    void imgDiagrammMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                              int x, int y);
    void imgDiagrammMouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
    // Appends a snapshot of the picture; the counter, the undo caption and the undo and save
    // buttons follow. Throws, with nothing changed, for a picture smaller than 500 × 500.
    void PushUndoSnapshot();
    // Forgets the newest snapshot and leaves the picture as it is.
    void DropLastUndoSnapshot();
    void mniUndoClick(QObject* sender);
    void SplitSegment(int x, int y);
    void cgdColorChange(QObject* sender);
    // Choosing a fill style or an orientation leaves split mode for palette mode.
    void rbnSolidClick(QObject* sender);
    void shpSolidMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           int x, int y);
    void shpFDiagonalMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y);
    void shpBDiagonalMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y);

    TImage* imgDiagramm = nullptr;
    QLabel* lblPalette = nullptr;
    TColorGrid* cgdColor = nullptr;
    QGroupBox* gbxSelectColorSource = nullptr;
    QRadioButton* rbnPalette = nullptr;
    QRadioButton* rbnDialog = nullptr;
    QRadioButton* rbnBreakApart = nullptr;
    QLabel* lblSectors = nullptr;
    TSpinEdit* speRadial = nullptr;
    QLabel* Label2 = nullptr;
    TSpinEdit* speCircles = nullptr;
    QGroupBox* gbxFillStyle = nullptr;
    QRadioButton* rbnSolid = nullptr;
    TShape* shpSolid = nullptr;
    QRadioButton* rbnFDiagonal = nullptr;
    TShape* shpFDiagonal = nullptr;
    QRadioButton* rbnBDiagonal = nullptr;
    TShape* shpBDiagonal = nullptr;
    QGroupBox* gbxAlignCentralLine = nullptr;
    QRadioButton* rbnHorizontal = nullptr;
    QRadioButton* rbnVertical = nullptr;
    QLabel* Label1 = nullptr;
    TSpinEdit* speWidthRays = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnUndo = nullptr;
    QLabel* lblUndoCount = nullptr;
    QPushButton* btnSave = nullptr;

    QMenu* N1 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N2 = nullptr;
    QAction* mniSave = nullptr;
    QMenu* N6 = nullptr;
    QAction* mniUndo = nullptr;
    QAction* N11 = nullptr;
    QAction* mniRestoreRays = nullptr;
    QAction* mniRestore = nullptr;
    QAction* N8 = nullptr;
    QAction* mniClear = nullptr;
    QMenu* N10 = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mniAbout = nullptr;

    TColorDialog* dlgColor = nullptr;
    UndoHistory imlUndo;
    // The picture dialogs, made when first needed: building the toolkit's file dialog takes
    // longer than the rest of the window.
    TOpenPictureDialog* dlgOpen();
    TSavePictureDialog* dlgSave();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void WireEvents();
    void SetUpKeyboard();
    void FitFrame();

    TCanvas& Canvas();
    void EnableSurfaceAndSave();
    void ShowUndoCount();
    void SelectStyle(QRadioButton* style, QObject* sender);

    QWidget* NextTabStop(QWidget* from, bool forward) const;
    QWidget* NextWindowControl(QWidget* from, bool forward) const;
    QRadioButton* NextRadio(QRadioButton* from, bool forward) const;
    bool IsTabStop(QWidget* control) const;
    void FocusControl(QWidget* control, bool forward);

    QScrollArea* scroller_ = nullptr;
    QWidget* client_ = nullptr;
    // The controls lying directly on the window, in tab order.
    QVector<QWidget*> windowControls_;
    // Every focusable control in tab order, each group box followed by its radio buttons.
    QVector<QWidget*> tabOrder_;
    TfrmAbout* frmAbout_ = nullptr;
    TfrmHelp* frmHelp_ = nullptr;
    bool frameFitted_ = false;
    // The pointer of the surface outside split mode, drawn for multiDragRatio_.
    QCursor multiDrag_;
    qreal multiDragRatio_ = 0;
    TOpenPictureDialog* dlgOpen_ = nullptr;
    TSavePictureDialog* dlgSave_ = nullptr;
};

} // namespace kvarnet
