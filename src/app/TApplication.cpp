#include "app/TApplication.h"

#include "app/ApplicationTitle.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

namespace kvarnet {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The name goes into the window class that task bars group and label windows by. The
    // display name stays unset: the platform would append it to every window caption.
    setApplicationName(ApplicationTitle());
    setApplicationVersion(QStringLiteral("1.09"));
    setDesktopFileName(QStringLiteral("kvarnet"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/kvarnet/icons/kvarnet-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Every event goes through here, also those sent while another is handled, so the
    // innermost handler's exception is caught next to it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    }
    return true;
}

void TApplication::ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                    QMessageBox::Ok, activeWindow());
    box.exec();
}

} // namespace kvarnet
