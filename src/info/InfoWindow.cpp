#include "info/InfoWindow.h"

#include <QFontDatabase>
#include <QGuiApplication>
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
    QRect bounds = window->frameGeometry();
    bounds.moveCenter(screen->availableGeometry().center());
    window->move(bounds.topLeft());
}

} // namespace kvarnet
