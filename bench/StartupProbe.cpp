// The program's start-up up to the first paint of its main window, then the end: the same
// windows created in the same order as the program itself does.
#include "FirstPaintQuit.h"
#include "app/TApplication.h"
#include "app/TfrmMain.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"

int main(int argc, char** argv) {
    kvarnet::TApplication app(argc, argv);
    kvarnet::TfrmMain frmMain;
    kvarnet::TfrmAbout frmAbout;
    kvarnet::TfrmHelp frmHelp;
    frmMain.SetInfoWindows(&frmAbout, &frmHelp);
    FirstPaintQuit quit(&frmMain);
    frmMain.show();
    return app.exec();
}
