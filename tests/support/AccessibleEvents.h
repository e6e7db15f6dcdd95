// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QVariant>

// What a screen reader would be told while an object of this class lives: every accessibility
// event, with the role and name of the object it is about as they were when it was raised.
// Accessibility is switched on meanwhile, as it is when a screen reader runs.
class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
        QVariant value;
    };

    AccessibleEvents() {
        events_.clear();
        previous_ = QAccessible::installUpdateHandler(&Record);
        QAccessible::setActive(true);
    }
    ~AccessibleEvents() {
        QAccessible::installUpdateHandler(previous_);
        QAccessible::setActive(false);
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    QList<Event> Of(QAccessible::Event type) const {
        QList<Event> found;
        for (const Event& event : events_)
            if (event.type == type)
                found.append(event);
        return found;
    }
    // The names of the objects that took the focus, in turn.
    QStringList Focused() const {
        QStringList names;
        for (const Event& event : Of(QAccessible::Focus))
            names.append(event.name);
        return names;
    }
    void Clear() { events_.clear(); }

private:
    static void Record(QAccessibleEvent* event) {
        QAccessibleInterface* target = event->accessibleInterface();
        Event recorded{event->type(), target ? target->role() : QAccessible::NoRole,
                       target ? target->text(QAccessible::Name) : QString(), {}};
        if (event->type() == QAccessible::ValueChanged)
            recorded.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
        events_.append(recorded);
    }

    static inline QList<Event> events_;
    QAccessible::UpdateHandler previous_ = nullptr;
};
