// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/CentredWindow.h"

class QPlainTextEdit;
class QTabWidget;

namespace kvarnet {

// The Help window: three tabs of fixed text in one read-only memo. An ordinary window of fixed
// size with only the close button and the system menu on its caption bar, never modal. Hidden
// until the menu or F1 shows it; closing it hides it, keeping its place and its tab. It is
// centred the first time and afterwards comes back where it was left; it never keeps the
// program running once the main window has closed.
//
// The memo is filled afresh from the tab's fixed lines whenever the window is shown or becomes
// active and whenever the tab changes, so each visit starts at the top of the text. The tabs
// and the memo are made when the window first shows; until then HelpTabs and memHelp are null.
class TfrmHelp : public CentredWindow {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    // Refills memHelp with the lines of the current tab. On the long tabs the second character
    // is then selected, which brings the first lines into view.
    void HelpTabsChange(QObject* sender);

    QTabWidget* HelpTabs = nullptr;
    QPlainTextEdit* memHelp = nullptr;

protected:
    bool event(QEvent* event) override;
    void FillContents() override;
};

} // namespace kvarnet
