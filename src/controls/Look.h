// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/Fonts.h"

#include <QRect>
#include <QString>

class QAction;
class QGroupBox;
class QKeySequence;
class QLabel;
class QMenu;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvarnet {

class TSpinEdit;

// The look the program's windows share: their faces (Fonts.h), the button-face background and
// the controls placed at their designed places.

// Gives the window the button-face background of the program's windows; with
// `textFieldsToo`, text fields on it get the same colour.
void UseButtonFace(QWidget* window, bool textFieldsToo = false);

template <typename Widget>
Widget* Place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A label that takes the size of its text, left and top fixed.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QPoint& at);

// Push buttons take the focus when clicked, so that a field left by the click has been
// clamped before the command reads it; Enter is handled by the window's keyboard movement, not
// by a default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry, const QFont& font);

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry);

// A group box holds the focus itself when the arrow keys move onto it; without a focus policy
// Qt would pass the focus on to one of its radio buttons.
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title,
                        const QRect& geometry);

TSpinEdit* MakeSpin(QWidget* parent, const char* name, const QRect& geometry, int minValue,
                    int maxValue, int value, const QString& hint);

QAction* MakeAction(QObject* owner, const char* name, const QString& text,
                    const QKeySequence& shortcut);
QAction* MakeAction(QObject* owner, const char* name, const QString& text);

QAction* AddSeparator(QMenu* menu, const char* name);

} // namespace kvarnet
