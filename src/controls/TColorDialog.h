// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TColor.h"

#include <QObject>

class QColorDialog;
class QWidget;

namespace kvarnet {

// The colour dialog: Qt's own colour chooser, made once, at its first showing, and shown
// modally over its window. It opens on its current colour, clMoneyGreen at first. OK makes the
// chosen colour current; any other way of closing changes neither the current colour nor the custom
// colours, which otherwise are kept for the rest of the run.
class TColorDialog : public QObject {
    Q_OBJECT

public:
    explicit TColorDialog(QWidget* parent);

    TColor Color() const { return color_; }
    // Shows the dialog and waits for it to close; true when it was closed with OK.
    bool Execute();
    // The dialog window, made on first use; for tests that answer it.
    QColorDialog* Dialog();

private:
    QWidget* parent_;
    QColorDialog* dialog_ = nullptr;
    TColor color_ = clMoneyGreen;
};

} // namespace kvarnet
