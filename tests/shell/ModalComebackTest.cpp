// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// A minimised modal window comes back at a press of a pointer button on a window it blocks,
// and at no other event of the window system.
#include "shell/ModalComeback.h"

#include <QDialog>
#include <QTest>
#include <array>
#include <cstdint>
#include <cstring>

using kvarnet::ModalComeback;

class ModalComebackTest : public QObject {
    Q_OBJECT

private slots:
    void pressBringsBackAMinimisedModalWindow_data();
    void pressBringsBackAMinimisedModalWindow();
};

// Each row gives the native event type name, the event's first byte, the 16-bit generic type, the
// dialog's modality and whether it should still be minimised afterwards. Only the three press rows
// on a modal dialog expect it to come back.
void ModalComebackTest::pressBringsBackAMinimisedModalWindow_data() {
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("genericType");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("press") << QByteArray("xcb_generic_event_t") << 4 << 0 << true << false;
    QTest::newRow("press sent by a client")
        << QByteArray("xcb_generic_event_t") << 0x84 << 0 << true << false;
    QTest::newRow("input extension's press")
        << QByteArray("xcb_generic_event_t") << 35 << 4 << true << false;
    QTest::newRow("input extension's release")
        << QByteArray("xcb_generic_event_t") << 35 << 5 << true << true;
    QTest::newRow("input extension's motion")
        << QByteArray("xcb_generic_event_t") << 35 << 6 << true << true;
    QTest::newRow("release") << QByteArray("xcb_generic_event_t") << 5 << 0 << true << true;
    QTest::newRow("pointer motion") << QByteArray("xcb_generic_event_t") << 6 << 0 << true << true;
    QTest::newRow("focus in") << QByteArray("xcb_generic_event_t") << 9 << 0 << true << true;
    QTest::newRow("unmap") << QByteArray("xcb_generic_event_t") << 18 << 0 << true << true;
    QTest::newRow("another window system")
        << QByteArray("windows_generic_MSG") << 4 << 0 << true << true;
    QTest::newRow("a window that is not modal")
        << QByteArray("xcb_generic_event_t") << 4 << 0 << false << true;
}

void ModalComebackTest::pressBringsBackAMinimisedModalWindow() {
    QFETCH(QByteArray, eventType);
    QFETCH(int, code);
    QFETCH(int, genericType);
    QFETCH(bool, modal);
    QFETCH(bool, minimised);
    QWidget main;
    main.show();
    QDialog box(&main);
    // The dialog is shown before it is minimised, so it is a visible, minimised window when the
    // event arrives.
    box.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    box.show();
    box.showMinimized();
    QVERIFY(box.isMinimized());

    // The filter is called directly and is never installed in the application.
    ModalComeback comeback;
    // A zeroed 32-byte buffer; only the first byte and bytes 8–9 are set.
    std::array<unsigned char, 32> event{};
    event[0] = static_cast<unsigned char>(code);
    const auto type = static_cast<std::uint16_t>(genericType);
    // The generic type is written in host byte order at offset 8, where an xcb generic event
    // carries its event type.
    std::memcpy(event.data() + 8, &type, sizeof type);
    qintptr result = 0;
    // In every row the filter lets the event pass on, whether or not it restores the dialog.
    QVERIFY(!comeback.nativeEventFilter(eventType, event.data(), &result));
    QCOMPARE(box.isMinimized(), minimised);
    // Whether or not the dialog was restored, it stays visible.
    QVERIFY(box.isVisible());
}

QTEST_MAIN(ModalComebackTest)
#include "ModalComebackTest.moc"
