// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/TApplication.h"

#include "drawing/Error.h"
#include "shell/ApplicationStyle.h"
#include "shell/ApplicationTitle.h"
#include "shell/ErrorBoxText.h"
#include "shell/Fonts.h"
#include "shell/MessageBox.h"
#include "shell/Version.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTranslator>
#include <exception>
#include <new>

namespace kvarnet {

namespace {

// What the error box says whenever memory runs out; the system's own text for the exception
// names a type, not the problem.
QString OutOfMemoryMessage() {
    return QString::fromLatin1(kOutOfMemoryMessage);
}

// The program keeps nothing between runs, but Qt's colour and file dialogs keep their custom
// colours, folders and history in the user's settings file, and read the system's. Every
// settings file is looked for below /dev/null, where none can be read or made; the custom
// colours then last for the run only.
void KeepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepNoSettings();
    // The chosen style, whose standard icons are made when first shown.
    setStyle(new ApplicationStyle);
    // The name goes into the window class that task bars group and label windows by. The
    // display name stays unset: the platform would append it to every window caption.
    setApplicationName(ApplicationTitle());
    setApplicationVersion(QStringLiteral(KVARNET_VERSION));
    // The id of the desktop entry, by which a Wayland compositor matches the window to its
    // launcher and icon.
    setDesktopFileName(QStringLiteral(KVARNET_APP_ID));
    // Menus, message boxes and Qt's dialogs show their texts in the windows' font, as the
    // controls do, not in the desktop's. The desktop's default is often a family alias ("Sans
    // Serif"), which the font system resolves anew for each script a text uses; that slowed
    // start-up. An installed family at the windows' size loads once.
    setFont(WindowFont());
    installNativeEventFilter(&modalComeback_);
    // Qt's own texts (context menus, the colour and file dialogs, message-box buttons) in
    // Russian like the rest of the program, whatever the user's locale. The catalogue comes
    // with Qt's translations (Debian's qt6-translations-l10n); without it they stay English.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

void TApplication::ChooseWindowSystem() {
    const QByteArray platform = WindowSystemFor(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QByteArray TApplication::WindowSystemFor(const QProcessEnvironment& environment) {
    const auto given = [&environment](const char* name) {
        return !environment.value(QString::fromLatin1(name)).isEmpty();
    };
    const bool wayland = given("WAYLAND_DISPLAY") ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    if (given("QT_QPA_PLATFORM") || !wayland || !given("DISPLAY"))
        return {};
    // Native Wayland where the X display cannot be reached after all.
    return QByteArrayLiteral("xcb;wayland");
}

void TApplication::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowException(OutOfMemoryMessage());
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Every event goes through here, also those sent while another is handled, so the
    // innermost handler's exception is caught next to it, after unwinding through as little
    // of the toolkit's code as possible.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ShowException(OutOfMemoryMessage());
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    }
    return true;
}

void TApplication::ShowException(const QString& message) {
    MessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                   QMessageBox::Ok, activeWindow());
    box.exec();
}

} // namespace kvarnet
