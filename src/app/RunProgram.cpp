#include "app/RunProgram.h"

#include "app/TApplication.h"
#include "app/TfrmMain.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"

namespace kvarnet {

int RunProgram(int& argc, char** argv, const std::function<void(TfrmMain&)>& beforeShow) {
    TApplication app(argc, argv);
    TfrmMain frmMain;
    TfrmAbout frmAbout;
    TfrmHelp frmHelp;
    frmMain.SetInfoWindows(&frmAbout, &frmHelp);
    if (beforeShow)
        beforeShow(frmMain);
    frmMain.show();
    return app.exec();
}

} // namespace kvarnet
