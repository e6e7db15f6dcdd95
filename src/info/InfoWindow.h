#pragma once

#include <QFont>

class QWidget;

namespace kvarnet {

// What the About and Help windows share with the main window's look.

// The windows' font: the designed "MS Sans Serif" at 11 pixels where it is installed, or else
// the first installed face of the same metrics with Cyrillic letters.
QFont InfoFont();

// Gives the window the button-face background of the program's windows, and text fields on it
// the same colour.
void UseButtonFace(QWidget* window);

// Centres the window, frame included, on its screen's work area. Called before its first
// showing, when its own frame is not yet known: the frame is taken to be that of another shown
// window of the program.
void CentreOnScreen(QWidget* window);

} // namespace kvarnet
