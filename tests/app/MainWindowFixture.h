// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModalAnswerer.h"
#include "app/TfrmMain.h"
#include "controls/TImage.h"
#include "controls/TSpinEdit.h"

#include <QApplication>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

// The base of the main window's test classes: a fresh window for each test function, shown and
// active as the user finds it, and gone after it.
class MainWindowFixture : public QObject {
protected:
    // Makes, shows and activates a fresh window; false when it never became active.
    [[nodiscard]] bool OpenWindow() {
        form = std::make_unique<kvarnet::TfrmMain>();
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    void CloseWindow() { form.reset(); }

    // The control that holds the focus, as the window knows it: a spin field for its line
    // edit.
    static QString FocusedControl() {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return {};
        if (auto* spin = qobject_cast<kvarnet::TSpinEdit*>(focus->parentWidget()))
            return spin->objectName();
        return focus->objectName();
    }

    // A key press and release delivered to the control that holds the focus.
    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }

    // A left-button press on the surface at `at` while `answer` answers the dialog or message
    // box it shows (see ModalAnswerer); false when no dialog was answered.
    [[nodiscard]] bool PressAnswering(QPoint at, std::function<bool(QWidget*)> answer) {
        ModalAnswerer answerer(std::move(answer));
        QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, at);
        return answerer.Answered();
    }

    std::unique_ptr<kvarnet::TfrmMain> form;
};
