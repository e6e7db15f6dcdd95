// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/KeyboardMovement.h"

#include "controls/TSpinEdit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace kvarnet {

namespace {

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Builds the tab order as each window control followed by the radio buttons directly on it;
// parented to the window, it is deleted with it.
KeyboardMovement::KeyboardMovement(QWidget* window, const QVector<QWidget*>& controls,
                                   QScrollArea* scroller)
    : QObject(window), window_(window), scroller_(scroller), windowControls_(controls) {
    for (QWidget* control : windowControls_) {
        tabOrder_.append(control);
        // Spin fields get no filter and keep their arrow keys for their own values.
        if (qobject_cast<QGroupBox*>(control) || qobject_cast<QPushButton*>(control))
            control->installEventFilter(this);
        for (auto* radio : control->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            tabOrder_.append(radio);
            radio->installEventFilter(this);
        }
    }
}

bool KeyboardMovement::FocusNextTabStop(QWidget* from, bool forward) {
    QWidget* target = NextTabStop(from, forward);
    if (!target)
        return false;
    FocusControl(target, forward);
    return true;
}

bool KeyboardMovement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // FocusControl gives these same reasons, so an arrow move onto a radio button selects it
        // just as Tab does.
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (auto* radio = qobject_cast<QRadioButton*>(watched);
            radio && byKeyboard && !radio->isChecked())
            radio->setChecked(true);
        // Focus events are only watched: the control still receives them.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys held with Alt pass on untouched.
    if (key->modifiers() & Qt::AltModifier)
        return false;
    const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
    if (IsArrowKey(key->key())) {
        QWidget* target = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(watched))
            target = NextRadio(radio, forward);
        else if (qobject_cast<QPushButton*>(watched) || qobject_cast<QGroupBox*>(watched))
            target = NextWindowControl(static_cast<QWidget*>(watched), forward);
        else
            return false;
        if (target)
            FocusControl(target, forward);
        // The arrow is eaten even when there is no target, so the control never handles it itself.
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return false;
}

QWidget* KeyboardMovement::NextTabStop(QWidget* from, bool forward) const {
    const qsizetype count = tabOrder_.size();
    qsizetype start = -1;
    // Climbs through the parents up to the window, so a widget inside a listed control starts from
    // that control.
    for (QWidget* widget = from; widget && start < 0 && widget != window_;
         widget = widget->parentWidget())
        start = tabOrder_.indexOf(widget);
    // Unknown start: going forward the first step lands on index 0, as (count - 1 + 1) % count,
    // and going back on count - 1.
    if (start < 0)
        start = forward ? count - 1 : 0;
    // Each entry is tried once, the start entry last, so a sole tab stop returns itself; an empty
    // order tries none.
    for (qsizetype step = 1; step <= count; ++step) {
        // Adding count - step keeps the index non-negative: count 5, start 1, one step back gives
        // (1 + 4) % 5 = 0, two steps give (1 + 3) % 5 = 4.
        QWidget* candidate = tabOrder_[(start + (forward ? step : count - step)) % count];
        if (IsTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

QWidget* KeyboardMovement::NextWindowControl(QWidget* from, bool forward) const {
    const qsizetype count = windowControls_.size();
    const qsizetype start = windowControls_.indexOf(from);
    if (start < 0)
        return nullptr;
    // Steps stay below count, so `from` itself is never returned; any focusable window control
    // qualifies, tab stop or not.
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* candidate = windowControls_[(start + (forward ? step : count - step)) % count];
        if (CanFocus(candidate))
            return candidate;
    }
    return nullptr;
}

QRadioButton* KeyboardMovement::NextRadio(QRadioButton* from, bool forward) const {
    // The radio buttons lying directly on the same parent, in the order findChildren gives them.
    const QList<QRadioButton*> group =
        from->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype count = group.size();
    const qsizetype start = group.indexOf(from);
    for (qsizetype step = 1; step < count; ++step) {
        QRadioButton* candidate = group[(start + (forward ? step : count - step)) % count];
        if (CanFocus(candidate))
            return candidate;
    }
    return nullptr;
}

bool KeyboardMovement::CanFocus(const QWidget* control) const {
    // Visible relative to the window: true while the window itself is hidden, false when the
    // control or a parent inside the window is hidden.
    return control->isEnabled() && control->isVisibleTo(window_);
}

bool KeyboardMovement::IsTabStop(QWidget* control) const {
    if (!CanFocus(control))
        return false;
    // A radio button counts only while selected, standing for its whole group; group boxes never
    // count.
    if (auto* radio = qobject_cast<QRadioButton*>(control))
        return radio->isChecked();
    return qobject_cast<QPushButton*>(control) || qobject_cast<TSpinEdit*>(control);
}

void KeyboardMovement::FocusControl(QWidget* control, bool forward) {
    control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Zero margins scroll only until the control's edges are in view.
    if (scroller_)
        scroller_->ensureWidgetVisible(control, 0, 0);
}

} // namespace kvarnet
