#pragma once

#include <QWidget>

namespace kvarnet {

// The About window: hidden until the menu shows it, and never keeping the program running
// once the main window has closed.
class TfrmAbout : public QWidget {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};

} // namespace kvarnet
