#pragma once

#include <QWidget>

namespace kvarnet {

// A fixed window of the program that is centred on its screen the first time it shows and
// afterwards comes back where it was left. It never keeps the program running once the main
// window has closed.
class CentredWindow : public QWidget {
public:
    CentredWindow(QWidget* parent, Qt::WindowFlags flags);

    void setVisible(bool visible) override;

private:
    bool placed_ = false;
};

} // namespace kvarnet
