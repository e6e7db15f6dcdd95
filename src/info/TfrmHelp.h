#pragma once

#include <QWidget>

namespace kvarnet {

// The Help window: hidden until the menu or F1 shows it, and never keeping the program
// running once the main window has closed.
class TfrmHelp : public QWidget {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);
};

} // namespace kvarnet
