// Program entry: creates the application and the start window, nothing else.
#include <QApplication>

#include "app/Form1.h"
#include "platform/files/Paths.h"
#include "platform/processes/TerminationSignals.h"

// Prepares the temporary folder, starts a Qt application that keeps running after its last window
// closes, hands the joined arguments to Form1, shows the start form centred only when Peek returns
// the instance Get gave, runs the event loop only while a form is loaded, and removes the root
// folder before returning.
int main(int argc, char** argv) {
    zs::paths::UseExistingTemporaryFolder();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZolvaneStudio"));
    app.setQuitOnLastWindowClosed(false);
    zs::EndCleanlyOnTerminationSignals();
    QStringList args = app.arguments();
    args.removeFirst();
    zs::Form1::SetCommandLine(args.join(QLatin1Char(' ')));
    zs::Form1& start = zs::FormInstance<zs::Form1>::Get();
    if (zs::FormInstance<zs::Form1>::Peek() == &start) start.ShowCentred();
    int rc = 0;
    if (zs::Form::LoadedCount() > 0) rc = app.exec();
    zs::paths::RemoveRootFolder();
    return rc;
}
