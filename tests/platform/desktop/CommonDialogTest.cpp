// The common dialog: filter conversion, help targets, current folder, scripted and real dialogs.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "RunSupport.h"
#include "TestSupport.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/processes/Shell.h"

using namespace zs;

namespace {
// Runs act on the first modal dialog of type D that appears (the test's exec is running).
template <class D>
void WhenModal(std::function<void(D*)> act) {
    test::When(
        QStringLiteral("a modal %1").arg(D::staticMetaObject.className()),
        [] { return qobject_cast<D*>(QApplication::activeModalWidget()) != nullptr; },
        [act] { act(qobject_cast<D*>(QApplication::activeModalWidget())); });
}

// The names of the files (not folders) opened in one folder while it lives.
class FilesOpened {
  public:
    explicit FilesOpened(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~FilesOpened() {
        if (fd_ >= 0) close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    QStringList Names() const {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) names << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        names.removeDuplicates();
        return names;
    }

  private:
    int fd_;
};

// Scripted dialogs for one test, restored afterwards.
struct Scripted {
    Scripted() {
        DialogScript::Enable(true);
        DialogScript::Clear();
    }
    ~Scripted() {
        DialogScript::Enable(true);
        DialogScript::Clear();
    }
};
}  // namespace

TEST(CommonDialog, FilterConversion) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Csound CSD (*.csd)|*.csd|All Files (*.*)|*.*",
         {"Csound CSD (*.csd) (*.csd)", "All Files (*.*) (*)"}},
        {"Programs (*.exe)|*.exe", {"Programs (*.exe) (*)"}},
        {"Programs|*.EXE", {"Programs (*)"}},
        {"Orc/Sco|*.orc;*.sco", {"Orc/Sco (*.orc *.sco)"}},
        {"Any|*.txt;*.exe", {"Any (*)"}},
        {"Sounds|*.wav; *.aif", {"Sounds (*.wav *.aif)"}},
        {"No pattern", {"No pattern (*)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(CommonDialog, HelpTargets) {
    test::TempDir dir;
    const QString manual = dir.file("html");
    ASSERT_TRUE(test::WriteFile(manual + "/index.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(manual + "/oscil.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(manual + "/tb0_init.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(manual + "/sub/page.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(manual + "/with space.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(dir.file("secret.html"), "<html/>"));
    ASSERT_TRUE(test::WriteFile(dir.file("notes.pdf"), "%PDF"));
    const QString index = manual + "/index.html";
    struct Case {
        QString helpFile;
        int command;
        QString key;
        QString expected;
    };
    const Case cases[] = {
        {index, 3, "", index},
        {manual, 3, "oscil", index},
        {manual + "/", 3, "", index},
        {index, 257, "oscil", manual + "/oscil.html"},
        {manual, 257, "oscil", manual + "/oscil.html"},
        {index, 257, "tb0_init", manual + "/tb0_init.html"},
        {index, 257, "missing", index},
        {index, 257, "", index},
        {index, 257, "OSCIL", index},
        {index, 257, "csound, command line flags", index},  // no flags page in this manual
        {index, 257, "csound, command line", index},
        {index, 257, "../secret", index},
        {index, 257, "sub/page", index},
        {index, 257, "/etc/passwd", index},
        {index, 257, "with space", index},
        {index, 257, "oscil ", index},
        {index, 257, "oscil.html", index},
        {dir.file("notes.pdf"), 257, "oscil", dir.file("notes.pdf")},
        {dir.file("notes.pdf"), 3, "", dir.file("notes.pdf")},
        {"", 3, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTarget(c.helpFile, c.command, c.key), c.expected)
            << c.helpFile.toStdString() << " " << c.command << " " << c.key.toStdString();

    // The flags topics of the compile windows open the manual's command-line flags page.
    ASSERT_TRUE(test::WriteFile(manual + "/CommandFlags.html", "<html/>"));
    for (const QString key : {"csound, command line flags", "directCsound, command-line flags"})
        EXPECT_EQ(HelpTarget(index, 257, key), manual + "/CommandFlags.html") << key.toStdString();
    EXPECT_EQ(HelpTarget(index, 3, "csound, command line flags"), index);
}

TEST(CommonDialog, HelpOpensItsTargetThroughTheDesktop) {
    Scripted scripted;
    test::TempDir dir;
    // A folder name that an address would misread unencoded.
    const QString manual = dir.file("my manual #1 100%");
    ASSERT_TRUE(test::WriteFile(manual + "/index.html", "<html/>"));
    ASSERT_TRUE(test::WriteFile(manual + "/oscil.html", "<html/>"));
    CommonDialog cd;
    cd.HelpFile = manual + "/index.html";
    cd.HelpKey = "oscil";
    cd.HelpCommand = 257;
    cd.ShowHelp();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].kind, "help");
    EXPECT_EQ(DialogScript::Requests()[0].target, manual + "/oscil.html");

    DialogScript::Enable(false);
    std::vector<ShellJob> started;
    Shell::SetStartHook([&](const ShellJob& job) {
        started.push_back(job);
        return true;
    });
    cd.HelpCommand = 3;
    cd.ShowHelp();
    cd.HelpFile.clear();
    cd.ShowHelp();
    cd.HelpFile = dir.file("gone.pdf");  // a missing document opens nothing
    cd.ShowHelp();
    Shell::SetStartHook(nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, QUrl::fromLocalFile(dir.path()).toEncoded() +
                                      "/my%20manual%20%231%20100%25/index.html");
    EXPECT_TRUE(started[0].arguments.isEmpty());
}

TEST(CommonDialog, TheDesktopsOpenerNeverWritesIntoTheHelpPage) {
    Scripted scripted;
    DialogScript::Enable(false);
    test::TempDir dir;
    const QString page = dir.file("manual/oscil.html");
    ASSERT_TRUE(test::WriteFile(page, "<html>oscil</html>"));
    // An opener that talks on both its outputs, as xdg-open does when it finds no browser.
    test::ProgramsOnPath path(dir.file("bin"));
    const QString record = dir.file("record.txt");
    test::WriteScript(dir.file("bin/xdg-open"),
                      "echo 'no method available' >&2\necho 'opening'\n"
                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" +
                          record + "'\nprintf 'cwd=%s\\n' \"$(pwd)\" >> '" + record + "'");
    CommonDialog cd;
    cd.HelpFile = page;
    cd.HelpCommand = 3;
    cd.ShowHelp();
    EXPECT_TRUE(
        test::WaitForRecord(record).contains("[" + QUrl::fromLocalFile(page).toEncoded() + "]"));
    EXPECT_EQ(test::ReadFile(page), "<html>oscil</html>");
}

TEST(CommonDialog, AcceptedFileDialogMovesTheCurrentFolderOnly) {
    Scripted scripted;
    test::TempDir dir;
    QDir().mkpath(dir.file("a"));
    QDir().mkpath(dir.file("b"));
    const QString processFolder = QDir::currentPath();
    CommonDialog::SetCurrentFolder(dir.file("a"));

    CommonDialog cd;
    cd.DialogTitle = "Open CSD";
    cd.Filter = "Csound CSD (*.csd)|*.csd";
    cd.Flags = 4100;
    DialogScript::Answers({dir.file("b/one.csd"), "", "two.csd", dir.file("a/x.csd")});
    EXPECT_TRUE(cd.ShowOpen());
    EXPECT_EQ(cd.FileName, dir.file("b/one.csd"));
    EXPECT_EQ(CommonDialog::CurrentFolder(), dir.file("b"));

    // Cancel: empty name, folder unchanged.
    EXPECT_FALSE(cd.ShowSave());
    EXPECT_TRUE(cd.FileName.isEmpty());
    EXPECT_EQ(CommonDialog::CurrentFolder(), dir.file("b"));

    // A bare name is in the folder the dialog started in.
    EXPECT_TRUE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, dir.file("b/two.csd"));

    // InitDir wins over the current folder.
    cd.InitDir = dir.file("a");
    EXPECT_TRUE(cd.ShowOpen());
    EXPECT_EQ(CommonDialog::CurrentFolder(), dir.file("a"));

    // An exhausted script cancels.
    EXPECT_FALSE(cd.ShowOpen());

    const auto& r = DialogScript::Requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, "open");
    EXPECT_EQ(r[0].title, "Open CSD");
    EXPECT_EQ(r[0].initDir, dir.file("a"));
    EXPECT_EQ(r[0].filter, "Csound CSD (*.csd)|*.csd");
    EXPECT_EQ(r[0].flags, 4100);
    EXPECT_EQ(r[1].kind, "save");
    EXPECT_EQ(r[1].initDir, dir.file("b"));
    EXPECT_EQ(r[3].initDir, dir.file("a"));
    EXPECT_EQ(QDir::currentPath(), processFolder);
}

// A save that failed moves no folder: the next dialog starts where the save dialog did, and a
// dialog's initial folder set from the choice goes back too. Only the last save dialog's move
// is taken back, and only once.
TEST(CommonDialog, AFailedSaveLeavesTheFoldersWhereTheyWere) {
    Scripted scripted;
    test::TempDir dir;
    QDir().mkpath(dir.file("b"));
    CommonDialog::SetCurrentFolder(dir.path());
    CommonDialog cd;
    DialogScript::Answers({"/proc/nosuchdir/x.csd", "", dir.file("b/y.csd"), dir.file("z.csd")});
    EXPECT_TRUE(cd.ShowSave());
    EXPECT_EQ(CommonDialog::CurrentFolder().toStdString(), "/proc/nosuchdir");
    cd.InitDir = CommonDialog::CurrentFolder();  // as the editors keep the chosen folder
    cd.SaveFailed();
    EXPECT_EQ(CommonDialog::CurrentFolder().toStdString(), dir.path().toStdString());
    EXPECT_TRUE(cd.InitDir.isEmpty());
    EXPECT_FALSE(cd.ShowOpen());
    EXPECT_EQ(DialogScript::Requests().back().initDir.toStdString(), dir.path().toStdString());

    // After an open dialog, or a second time, there is nothing to take back.
    EXPECT_TRUE(cd.ShowOpen());
    cd.SaveFailed();
    EXPECT_EQ(CommonDialog::CurrentFolder().toStdString(), dir.file("b").toStdString());
    EXPECT_TRUE(cd.ShowSave());
    cd.SaveFailed();
    cd.SaveFailed();
    EXPECT_EQ(CommonDialog::CurrentFolder().toStdString(), dir.file("b").toStdString());
}

TEST(CommonDialog, RealOpenDialogUsesFiltersIndexAndMustExist) {
    Scripted scripted;
    DialogScript::Enable(false);
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("sub/song.orc"), "instr 1\nendin\n"));
    CommonDialog cd;
    cd.InitDir = dir.path();
    cd.Filter = "Orchestra|*.orc|All Files (*.*)|*.*";
    cd.FilterIndex = 2;
    cd.Flags = 4096;
    QStringList filters;
    QString selected;
    bool modeExisting = false;
    bool refusedMissing = false;
    bool toldNotFound = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        selected = d->selectedNameFilter();
        modeExisting = d->fileMode() == QFileDialog::ExistingFile;
        // Names go into the name box as a user types them: selectFile() leaves that box alone
        // while it has the keyboard, and whether it has it yet depends on the window system.
        auto* nameBox = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(nameBox);
        nameBox->setText(dir.file("missing.orc"));
        WhenModal<QMessageBox>([&](QMessageBox* m) {  // "File not found"
            toldNotFound = true;
            m->accept();
        });
        static_cast<QDialog*>(d)->accept();
        refusedMissing = d->isVisible();
        d->selectNameFilter(d->nameFilters().first());
        nameBox->setText(dir.file("sub/song.orc"));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(cd.ShowOpen());
    EXPECT_EQ(filters, FileDialogFilters(cd.Filter));
    EXPECT_EQ(selected, "All Files (*.*)");  // shown without the pattern part
    EXPECT_EQ(cd.FilterIndex, 1);
    EXPECT_TRUE(modeExisting);
    EXPECT_TRUE(refusedMissing);
    EXPECT_TRUE(toldNotFound);
    EXPECT_EQ(cd.FileName, dir.file("sub/song.orc"));
    EXPECT_EQ(CommonDialog::CurrentFolder(), dir.file("sub"));

    WhenModal<QFileDialog>([&](QFileDialog* d) { d->reject(); });
    cd.FileName = "old";
    EXPECT_FALSE(cd.ShowSave());
    EXPECT_TRUE(cd.FileName.isEmpty());
    EXPECT_EQ(CommonDialog::CurrentFolder(), dir.file("sub"));
}

// The dialog names each file's type from its name alone. Guessing it from the first bytes, on
// the window's thread, held the whole program for ever on /proc/kmsg, and would on a FIFO, a
// device or a slow network folder: browsing opens no file, while the folder is shown and while
// its names are offered below the name box.
TEST(CommonDialog, BrowsingAFolderOpensNoFile) {
    Scripted scripted;
    DialogScript::Enable(false);
    test::TempDir dir;
    const QStringList names = {"notes", "song.orc", "song.sco", "take.wav", "tune.csd"};
    for (const QString& name : names)
        ASSERT_TRUE(test::WriteFile(dir.file(name), "<CsoundSynthesizer>\ninstr 1\nendin\n"));
    test::FifoFeeder fifo(dir.file("pipe.csd"), "fed by a writer\n");
    ASSERT_TRUE(fifo.Made());
    const FilesOpened opened(dir.path());
    ASSERT_TRUE(opened.Watching());

    CommonDialog cd;
    cd.InitDir = dir.path();
    cd.Filter = "All Files (*.*)|*.*";
    QStringList types;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        auto* model = d->findChild<QFileSystemModel*>();
        auto* nameBox = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(model && nameBox);
        QTest::keyClicks(nameBox, dir.path() + "/");
        const QModelIndex folder = model->index(dir.path());
        const bool listed = test::WaitUntil([&] {
            if (model->rowCount(folder) < names.size()) return false;
            for (int row = 0; row < model->rowCount(folder); ++row)
                if (model->type(model->index(row, 0, folder)).isEmpty()) return false;
            return true;
        });
        if (listed)
            for (const QString& name : names) types << model->type(model->index(dir.file(name)));
        d->reject();
    });
    EXPECT_FALSE(cd.ShowOpen());
    EXPECT_EQ(opened.Names().join(", ").toStdString(), "");
    ASSERT_EQ(types.size(), names.size());
    EXPECT_EQ(types[0].toStdString(), "File");
    EXPECT_EQ(types[1].toStdString(), "ORC File");
    EXPECT_EQ(types[4].toStdString(), "CSD File");
}

TEST(CommonDialog, ColourIsBgrAndCancelKeepsIt) {
    Scripted scripted;
    CommonDialog cd;
    cd.Color = 0x112233;
    cd.Flags = 1;
    DialogScript::Answers({"0x00FF8040", "-1"});
    EXPECT_TRUE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0x00FF8040);
    EXPECT_FALSE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0x00FF8040);
    EXPECT_EQ(DialogScript::Requests()[0].target, QString::number(0x112233));

    DialogScript::Enable(false);
    QColor shown;
    WhenModal<QColorDialog>([&](QColorDialog* d) {
        shown = d->currentColor();
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        d->accept();
    });
    EXPECT_TRUE(cd.ShowColor());
    EXPECT_EQ(shown, QColor(0x40, 0x80, 0xFF));  // red is the low byte
    EXPECT_EQ(cd.Color, 0x00302010);
}

TEST(CommonDialog, PrinterSelectionChoice) {
    Scripted scripted;
    struct Case {
        int flags;
        QString answer;
        bool accepted;
        bool selection;
    };
    const Case cases[] = {
        {1048848 + 1, "selection", true, true},
        {1048848 + 4, "selection", true, false},
        {1048848 + 1, "1", true, false},
        {1048848 + 1, "", false, false},
    };
    for (const Case& c : cases) {
        CommonDialog cd;
        cd.Flags = c.flags;
        DialogScript::Answers({c.answer});
        bool selection = !c.selection;
        EXPECT_EQ(cd.ShowPrinter(nullptr, nullptr, &selection), c.accepted) << c.flags;
        if (c.accepted) {
            EXPECT_EQ(selection, c.selection) << c.flags;
            EXPECT_EQ((cd.Flags & 1) != 0, c.selection) << c.flags;
        }
    }
}

TEST(CommonDialog, RealPrinterDialogOffersPrintingToAFile) {
    Scripted scripted;
    DialogScript::Enable(false);
    CommonDialog cd;
    cd.Flags = 1048848 + 1;
    // The title a file dialog left behind is not the printer dialog's.
    cd.DialogTitle = "Open CSound Unified File Format (*.CSD)";
    QPrinter printer;
    bool toFile = false;
    bool selection = false;
    QString title;
    WhenModal<QPrintDialog>([&](QPrintDialog* d) {
        toFile = d->testOption(QAbstractPrintDialog::PrintToFile);
        selection = d->printRange() == QAbstractPrintDialog::Selection;
        title = d->windowTitle();
        d->reject();
    });
    EXPECT_FALSE(cd.ShowPrinter(nullptr, &printer));
    EXPECT_TRUE(toFile);
    EXPECT_TRUE(selection);
    EXPECT_NE(title, cd.DialogTitle);
}

TEST(CommonDialog, RealPrinterDialogForgetsAnEarlierSelectionChoice) {
    Scripted scripted;
    DialogScript::Enable(false);
    test::TempDir dir;
    // One printer for both prints, as the program keeps it.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    struct Case {
        int flags;
        bool shownAsSelection;
    };
    const Case cases[] = {{1048848 + 1, true}, {1048848 + 4, false}, {1048852, false}};
    int n = 0;
    for (const Case& c : cases) {
        // A new file each time: the dialog asks before replacing one.
        printer.setOutputFileName(dir.file(QStringLiteral("out%1.pdf").arg(++n)));
        CommonDialog cd;
        cd.Flags = c.flags;
        bool shown = !c.shownAsSelection;
        WhenModal<QPrintDialog>([&](QPrintDialog* d) {
            shown = d->printRange() == QAbstractPrintDialog::Selection;
            d->accept();
        });
        bool selection = !c.shownAsSelection;
        ASSERT_TRUE(cd.ShowPrinter(nullptr, &printer, &selection)) << n;
        EXPECT_EQ(shown, c.shownAsSelection) << n;
        EXPECT_EQ(selection, c.shownAsSelection) << n;
        EXPECT_EQ((cd.Flags & 1) != 0, c.shownAsSelection) << n;
    }
}
