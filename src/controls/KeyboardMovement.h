// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QVector>

class QRadioButton;
class QScrollArea;
class QWidget;

namespace kvarnet {

// Keyboard movement among the controls of a window laid out by hand, as on the designed
// windows: Tab and Shift+Tab visit the tab stops in tab order (push buttons, spin fields, and a
// group of radio buttons by its selected button only; disabled and hidden controls passed
// over); the arrow keys move between the radio buttons of a group, selecting each one reached,
// and from a push button or a group box to the neighbouring control that lies directly on the
// window, tab stop or not; Enter clicks the push button that has the focus.
//
// A radio button is selected when the focus reaches it by the keyboard only. The focus coming
// back to it otherwise (a menu or a message box closed, the window activated again) selects
// nothing: the choice may have been made otherwise meanwhile.
class KeyboardMovement : public QObject {
public:
    // `controls` are the controls lying directly on `window`, in tab order; the radio buttons
    // of a group box among them follow it, in the order they were made. A control reached is
    // scrolled into view in `scroller` when there is one.
    KeyboardMovement(QWidget* window, const QVector<QWidget*>& controls,
                     QScrollArea* scroller = nullptr);

    // Moves the focus from `from` (or from a control inside it) to the next tab stop, or the
    // one before; false when there is none. Windows call it from focusNextPrevChild.
    bool FocusNextTabStop(QWidget* from, bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* NextTabStop(QWidget* from, bool forward) const;
    QWidget* NextWindowControl(QWidget* from, bool forward) const;
    QRadioButton* NextRadio(QRadioButton* from, bool forward) const;
    bool CanFocus(const QWidget* control) const;
    bool IsTabStop(QWidget* control) const;
    void FocusControl(QWidget* control, bool forward);

    QWidget* window_;
    QScrollArea* scroller_;
    // The controls lying directly on the window, in tab order.
    QVector<QWidget*> windowControls_;
    // Every focusable control in tab order, each group box followed by its radio buttons.
    QVector<QWidget*> tabOrder_;
};

} // namespace kvarnet
