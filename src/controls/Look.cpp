// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/Look.h"

#include "controls/TGroupBox.h"
#include "controls/TSpinEdit.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace kvarnet {

// Copies the palette's button colour into the window role, and into the base role of text fields
// when asked; children without a palette of their own take it from the window.
void UseButtonFace(QWidget* window, bool textFieldsToo) {
    QPalette palette = window->palette();
    const QColor buttonFace = palette.color(QPalette::Button);
    palette.setColor(QPalette::Window, buttonFace);
    if (textFieldsToo)
        palette.setColor(QPalette::Base, buttonFace);
    window->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QPoint& at) {
    // Placed with an empty size at `at`; adjustSize then sizes the label to its text, keeping the
    // top-left corner.
    auto* label = Place(new QLabel(text, parent), name, QRect(at, QSize()));
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry, const QFont& font) {
    auto* button = Place(new QPushButton(text, parent), name, geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::StrongFocus);
    // Not auto-default: the button never becomes the default one on taking the focus.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry) {
    auto* radio = Place(new QRadioButton(text, parent), name, geometry);
    // Strong focus: the radio button takes the focus both by Tab and by a click.
    radio->setFocusPolicy(Qt::StrongFocus);
    // Blanks in a caption place its words on the window; a screen reader needs the words alone.
    if (!text.isEmpty())
        radio->setAccessibleName(text.simplified());
    return radio;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title,
                        const QRect& geometry) {
    auto* box = Place(new TGroupBox(title, parent), name, geometry);
    // Tab focus only: a click on the box leaves the focus where it was.
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

TSpinEdit* MakeSpin(QWidget* parent, const char* name, const QRect& geometry, int minValue,
                    int maxValue, int value, const QString& hint) {
    auto* spin = Place(new TSpinEdit(parent), name, geometry);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetValue(value);
    spin->setToolTip(hint);
    return spin;
}

QAction* MakeAction(QObject* owner, const char* name, const QString& text,
                    const QKeySequence& shortcut) {
    // Builds the named action by the overload below, then adds the shortcut.
    QAction* action = MakeAction(owner, name, text);
    action->setShortcut(shortcut);
    return action;
}

QAction* MakeAction(QObject* owner, const char* name, const QString& text) {
    // The owner parents the action and deletes it along with itself.
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    // The menu makes and owns the separator; naming it lets it be found by name like the placed
    // controls.
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace kvarnet
