#include "info/InfoWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace kvarnet {

QFont InfoFont() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}) {
            if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return QString::fromLatin1(candidate);
        }
        return QStringLiteral("MS Sans Serif");
    }();
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

void UseButtonFace(QWidget* window) {
    QPalette palette = window->palette();
    const QColor buttonFace = palette.color(QPalette::Button);
    palette.setColor(QPalette::Window, buttonFace);
    palette.setColor(QPalette::Base, buttonFace);
    window->setPalette(palette);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window manager tells a frame's size only once the window is on the screen, so the
    // frame of another window of the program that is shown stands in for it; a window moves
    // by the top-left corner of its frame.
    QMargins frame;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->windowType() == Qt::Window && other->isVisible() &&
            !other->isMinimized()) {
            const QRect outer = other->frameGeometry();
            const QRect inner = other->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
            break;
        }
    }
    QRect bounds = QRect(QPoint(), window->size()).marginsAdded(frame);
    bounds.moveCenter(screen->availableGeometry().center());
    window->move(bounds.topLeft());
}

} // namespace kvarnet
