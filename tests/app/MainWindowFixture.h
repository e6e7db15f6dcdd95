#pragma once

#include "app/TfrmMain.h"

#include <QObject>
#include <QTest>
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

    std::unique_ptr<kvarnet::TfrmMain> form;
};
