// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

namespace kvarnet {

// A fixed window of the program that is centred on its screen the first time it shows and
// afterwards comes back where it was left. Its contents are made just before that first
// showing (FillContents), not with the window: start-up does not wait for a window that may
// never be opened. It never keeps the program running once the main window has closed.
// Assistive technology sees it as a dialog named by its title.
class CentredWindow : public QWidget {
public:
    CentredWindow(QWidget* parent, Qt::WindowFlags flags);

    // Shows the window when hidden. A window manager may give the window a minimise button of
    // its own; a minimised window counts as visible but is out of sight, so it is restored. A
    // window in sight is left alone: neither moved, nor raised, nor activated.
    void ShowUnobtrusively();

    void setVisible(bool visible) override;

protected:
    // Makes the window's controls; called once, before the first showing.
    virtual void FillContents() = 0;

private:
    bool placed_ = false;
};

} // namespace kvarnet
