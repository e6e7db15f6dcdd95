// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/FixedLayoutWindow.h"
#include "editing/UndoHistory.h"

#include <QCursor>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace kvarnet {

class TCanvas;
class TColorDialog;
class TColorGrid;
class TfrmAbout;
class TfrmHelp;
class TImage;
class KeyboardMovement;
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
// Keyboard movement follows the window's tab order (KeyboardMovement): the sectors field, the
// palette, the mode group, Open, Save, the fill style group, Undo, the orientation group,
// Create, the ray width and the circles fields. A radio button counts as clicked when it
// becomes selected.
class TfrmMain : public FixedLayoutWindow {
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
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void WireEvents();
    void SetUpKeyboard();

    TCanvas& Canvas();
    void EnableSurfaceAndSave();
    void ShowUndoCount();
    void SelectStyle(QRadioButton* style, QObject* sender);

    KeyboardMovement* keyboard_ = nullptr;
    TfrmAbout* frmAbout_ = nullptr;
    TfrmHelp* frmHelp_ = nullptr;
    // The pointer of the surface outside split mode, drawn for multiDragRatio_.
    QCursor multiDrag_;
    qreal multiDragRatio_ = 0;
    TOpenPictureDialog* dlgOpen_ = nullptr;
    TSavePictureDialog* dlgSave_ = nullptr;
};

} // namespace kvarnet
