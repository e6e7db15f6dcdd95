#include "info/TfrmAbout.h"

namespace kvarnet {

TfrmAbout::TfrmAbout(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(419, 154);
}

} // namespace kvarnet
