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
    frmMain.show();
    return app.exec();
}
