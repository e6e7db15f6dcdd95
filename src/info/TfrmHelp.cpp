#include "info/TfrmHelp.h"

namespace kvarnet {

TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Помощь"));
    setFixedSize(371, 345);
}

} // namespace kvarnet
