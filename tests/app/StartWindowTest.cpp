// The start window as a composer meets it: placement and focus, keys, recent files and the
// open dialog, hover and press looks, dragging, the about and close pictures, and the
// first-run association question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <functional>

#include "DocumentRefusals.h"
#include "TestSupport.h"
#include "app/Form1.h"
#include "app/FormAbout.h"
#include "app/FormAssociate.h"
#include "app/Module1.h"
#include "app/PictureButtonForm.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/settings/Registry.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;
using artwork::Look;

namespace {
// The "First" value under this key decides whether the first-run association question is asked.
const QString kInstall = QStringLiteral("Software\\Zolvane\\InstallPath\\");
// File1 under this key fills the first recent slot, LabelFiles[0]. Unset slots show "...".
const QString kRecent = QStringLiteral("Software\\Zolvane\\RecentFiles");

// Every form a test may leave open is closed, with the start window last. The editors' text is
// marked unmodified before they unload. The final pump lets queued events and deletions finish
// before the next case.
void UnloadAll() {
    if (auto* f = FormInstance<FormAbout>::Peek()) f->Unload();
    if (auto* f = FormInstance<FormAssociate>::Peek()) f->Unload();
    if (auto* f = FormInstance<FormCSD>::Peek()) {
        f->LEDIT1->ClearModify(2);
        f->Unload();
    }
    if (auto* f = FormInstance<FormORCSCO>::Peek()) {
        f->LEDIT1->ClearModify(2);
        f->LEDIT2->ClearModify(2);
        f->Unload();
    }
    if (auto* f = FormInstance<Form1>::Peek()) f->Unload();
    test::Pump();
}

// The cursor to a point of a widget; the screen reports the move to the window under it.
void MoveTo(QWidget* widget, QPoint at) {
    QCursor::setPos(widget->mapToGlobal(at));
    test::Pump();
}
void MoveTo(QWidget* widget) {
    MoveTo(widget, widget->rect().center());
}

// Gives "<missing>" when the value is absent, so an absent value is told apart from an empty one.
QString First() {
    return Registry::ReadString(RegRoot::CurrentUser, kInstall, "First").value_or("<missing>");
}

class StartWindow : public ::testing::Test {
  protected:
    // Clearing the command line keeps Form1 from opening a document when it is created. Writing
    // First as "0" keeps the association question away, since "0" never asks.
    void SetUp() override {
        ResetModule1();
        Form1::SetCommandLine(QString());
        MsgBoxScript::Clear();
        DialogScript::Clear();
        SetRegString(HKEY_CURRENT_USER, kInstall, "First", "0");
    }
    // The cursor is parked at the screen corner so it cannot sit over the next test's window and
    // start a hover.
    void TearDown() override {
        UnloadAll();
        QCursor::setPos(0, 0);
        ResetModule1();
    }
    // The start window as the program shows it, focused.
    Form1& Show() {
        // Get creates the single start window or returns the existing one. Waiting for activation
        // makes sure later key clicks reach it.
        Form1& f = FormInstance<Form1>::Get();
        f.ShowCentred();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
    QString File(const QString& name) {
        // A one-line body is enough for the file to exist and be read as a document.
        const QString path = dir.file(name);
        EXPECT_TRUE(test::WriteFile(path, "i1 0 1\n"));
        return path;
    }
    test::TempDir dir;
};
}  // namespace

TEST_F(StartWindow, ShownCentredWithoutFrameAndTakesTheKeys) {
    Form1& f = Show();
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.windowTitle(), "ZolvaneStudio Startup");
    EXPECT_EQ(f.size(), QSize(489, 305));
    const QRect work = f.screen()->availableGeometry();
    // The centre is allowed two pixels of slack, for rounding when halving the window and
    // work-area sizes.
    EXPECT_LE((f.frameGeometry().center() - work.center()).manhattanLength(), 2);
    EXPECT_EQ(QApplication::focusWidget(), &f);

    // The sizes of the pictures and the band.
    auto image = [&](const char* name) { return f.findChild<QLabel*>(name)->pixmap().size(); };
    EXPECT_EQ(image("picCSDgray"), QSize(96, 68));
    EXPECT_EQ(image("picCSDcolor"), QSize(96, 68));
    EXPECT_EQ(image("picCSDpress"), QSize(91, 65));
    EXPECT_EQ(image("picOrcScoPress"), QSize(91, 65));
    EXPECT_EQ(image("picChiudiColor"), QSize(16, 16));
    EXPECT_EQ(image("picInfoGray"), QSize(16, 16));
    EXPECT_EQ(f.labelBAR->geometry(), QRect(0, 0, 436, 25));
    // The fifth label is the browse command. The first four are the recent slots, numbered "1" to
    // "4" by Label[i].
    EXPECT_EQ(f.LabelFiles[4]->text(), "- BROWSE -");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.LabelFiles[i]->height(), 15);
        EXPECT_EQ(f.Label[i]->text(), QString::number(i + 1));
    }
}

TEST_F(StartWindow, KeysOpenWhatTheyNameOnTheMainKeyboardWithoutShiftOrCtrl) {
    const QString song = File("song.csd");
    SetRegString(HKEY_CURRENT_USER, kRecent, "File1", song);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opens;  // "CSD", "ORCSCO", "dialog" or "" (the start window stays)
        const char* path;   // the unified file's path for "CSD"
    } cases[] = {
        {Qt::Key_C, Qt::NoModifier, "CSD", "[Untitled]"},
        {Qt::Key_C, Qt::AltModifier, "CSD", "[Untitled]"},
        {Qt::Key_C, Qt::ControlModifier, "", ""},
        {Qt::Key_C, Qt::ShiftModifier, "", ""},
        {Qt::Key_O, Qt::NoModifier, "ORCSCO", ""},
        {Qt::Key_O, Qt::ShiftModifier, "", ""},
        {Qt::Key_1, Qt::NoModifier, "CSD", ""},
        {Qt::Key_1, Qt::AltModifier, "CSD", ""},
        {Qt::Key_1, Qt::KeypadModifier, "", ""},
        {Qt::Key_2, Qt::NoModifier, "", ""},  // an empty slot shows "..."
        {Qt::Key_B, Qt::NoModifier, "dialog", ""},
        {Qt::Key_B, Qt::ControlModifier, "", ""},
    };
    for (const auto& c : cases) {
        // The trace names the key chord, so a failing case can be told apart from the others.
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Each case starts with fresh module state and one dialog answer, an empty one, which
        // cancels the open dialog.
        ResetModule1();
        DialogScript::Clear();
        DialogScript::Answers({""});  // the open dialog is cancelled
        Form1& f = Show();
        QTest::keyClick(&f, c.key, c.modifiers);
        test::Pump();
        const QString opens = c.opens;
        EXPECT_EQ(FormInstance<FormCSD>::Exists(), opens == "CSD");
        EXPECT_EQ(FormInstance<FormORCSCO>::Exists(), opens == "ORCSCO");
        // The start window stays when nothing opened, and also when the dialog opened but was
        // cancelled.
        EXPECT_EQ(FormInstance<Form1>::Exists(), opens.isEmpty() || opens == "dialog");
        EXPECT_EQ(DialogScript::Requests().size(), opens == "dialog" ? 1u : 0u);
        if (opens == "CSD") {
            FormCSD& editor = *FormInstance<FormCSD>::Peek();
            // An empty path in the table means the recent song from File1. "[Untitled]" is the
            // path of a new document.
            EXPECT_EQ(Module1().CsdFilePath, *c.path ? QString(c.path) : song);
            // Typing starts at once in the text pane.
            QWidget* focus = editor.focusWidget();
            EXPECT_TRUE(focus && editor.LEDIT1->isAncestorOf(focus));
        }
        if (opens == "ORCSCO") {
            EXPECT_EQ(Module1().OrcFilePath, kUntitled);
            EXPECT_EQ(Module1().ScoFilePath, kUntitled);
        }
        UnloadAll();
    }
}

TEST_F(StartWindow, RecentFilesAndTheOpenDialogOpenEachDocumentInItsWindow) {
    const QString score = File("Tune.Sco");
    const QString orchestra = File("piece.ORC");
    const QString unified = File("song.csd");
    SetRegString(HKEY_CURRENT_USER, kRecent, "File1", score);

    // A recent score, its ending in any letter case, opens in the project window.
    Form1& f = Show();
    // Only File1 is set, so slot 1 shows "..." and clicking it opens nothing.
    QTest::mouseClick(f.LabelFiles[1], Qt::LeftButton);  // "..." opens nothing
    EXPECT_TRUE(FormInstance<Form1>::Exists());
    QTest::mouseClick(f.LabelFiles[0], Qt::LeftButton);
    test::Pump();
    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
    EXPECT_FALSE(FormInstance<Form1>::Exists());
    EXPECT_EQ(Module1().ScoFilePath, score);
    UnloadAll();

    // The open dialog: its title, filter and options, then the chosen file's window.
    const struct {
        QString answer;
        bool project;
    } choices[] = {{orchestra, true}, {unified, false}};
    for (const auto& c : choices) {
        ResetModule1();
        DialogScript::Clear();
        DialogScript::Answers({c.answer});
        Form1& g = Show();
        QTest::mouseClick(g.LabelFiles[4], Qt::LeftButton);
        test::Pump();
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        const DialogRequest& r = DialogScript::Requests()[0];
        EXPECT_EQ(r.kind, "open");
        EXPECT_EQ(r.title, "Open Files");
        EXPECT_EQ(r.flags, 4100);
        EXPECT_EQ(r.filter,
                  "Csound Files (*.csd;*.orc;*.sco)|*.csd;*.orc;*.sco|CSD Files (*.csd)|*.csd"
                  "|ORC Files (*.orc)|*.orc|SCO Files (*.sco)|*.sco|Text Files (*.txt)|*.txt"
                  "|All Files (*.*)|*.*");
        EXPECT_EQ(Module1().StartWindowOpenPath, c.answer);
        EXPECT_EQ(FormInstance<FormORCSCO>::Exists(), c.project);
        EXPECT_EQ(FormInstance<FormCSD>::Exists(), !c.project);
        EXPECT_EQ(c.project ? Module1().OrcFilePath : Module1().CsdFilePath, c.answer);
        UnloadAll();
    }
}

// A document past a limit of the documents a window opens (unread, by its size, or once read),
// named on the command line, in the recent list or in the open dialog: its window comes up at
// once, says which limit the document passed, and holds nothing of it.
TEST_F(StartWindow, ADocumentPastALimitOpensItsWindowWithoutIt) {
    // The unified and orchestra paths are written by each refusal below. The score is an ordinary
    // file with the orchestra's base name, and it still ends up as ScoFilePath.
    const QString unified = dir.file("huge.csd");
    const QString orchestra = dir.file("huge.orc");
    const QString score = File("huge.sco");
    const struct {
        const char* way = "";
        std::function<void(const QString&)> open;
    } ways[] = {
        {"command line",
         [](const QString& path) {
             // The command line is set only while Form1 is created, then cleared, so later Get
             // calls do not reopen the document.
             Form1::SetCommandLine(path);
             FormInstance<Form1>::Get();
             Form1::SetCommandLine(QString());
         }},
        {"recent",
         [this](const QString& path) {
             SetRegString(HKEY_CURRENT_USER, kRecent, "File1", path);
             QTest::mouseClick(Show().LabelFiles[0], Qt::LeftButton);
         }},
        {"open dialog",
         [this](const QString& path) {
             DialogScript::Answers({path});
             QTest::mouseClick(Show().LabelFiles[4], Qt::LeftButton);
         }},
    };
    // For each refusal, both documents are rewritten, then opened by each of three ways: six cases
    // per refusal.
    for (const test::DocumentRefusal& refusal : test::DocumentRefusals()) {
        for (const QString& path : {unified, orchestra}) ASSERT_TRUE(refusal.write(path));
        for (const auto& w : ways) {
            for (const QString& path : {unified, orchestra}) {
                SCOPED_TRACE(std::string(refusal.kind) + ", " + w.way + " " + path.toStdString());
                ResetModule1();
                MsgBoxScript::Clear();
                DialogScript::Clear();
                w.open(path);
                test::Pump();
                // Exactly one message is shown per refused document, whichever way it was opened.
                ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
                EXPECT_EQ(MsgBoxScript::Shown()[0].text, test::RefusalMessage(path, refusal));
                EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
                EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");
                // Even a refused document closes the start window. Its editor comes up empty and
                // untitled.
                EXPECT_FALSE(FormInstance<Form1>::Exists());
                if (path == unified) {
                    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
                    EXPECT_TRUE(FormInstance<FormCSD>::Peek()->LEDIT1->IsEmpty());
                    EXPECT_EQ(Module1().CsdFilePath, kUntitled);
                } else {
                    ASSERT_TRUE(FormInstance<FormORCSCO>::Exists());
                    EXPECT_TRUE(FormInstance<FormORCSCO>::Peek()->LEDIT1->IsEmpty());
                    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
                    EXPECT_EQ(Module1().ScoFilePath, score);
                }
                UnloadAll();
            }
        }
    }
}

TEST_F(StartWindow, HoverLooksFollowTheCursorAndComeBackWhenItLeaves) {
    Form1& f = Show();
    // The hover timer rests while every look is normal.
    EXPECT_FALSE(f.Timer1->isActive());
    // Builds one character per file label, '1' where its background is filled. "00100" means only
    // the third label is lit.
    auto labelsLit = [&] {
        QString lit;
        for (QLabel* l : f.LabelFiles) lit += l->autoFillBackground() ? '1' : '0';
        return lit;
    };
    MoveTo(f.picCSD);
    EXPECT_EQ(f.picCSD->Look(), Look::Hover);
    // Equal cache keys show that the hover look uses the very pixmap shown by picCSDcolor.
    EXPECT_EQ(f.picCSD->pixmap().cacheKey(),
              f.findChild<QLabel*>("picCSDcolor")->pixmap().cacheKey());
    MoveTo(f.LabelFiles[2]);
    EXPECT_EQ(f.picCSD->Look(), Look::Normal);
    EXPECT_EQ(labelsLit(), "00100");
    EXPECT_EQ(f.LabelFiles[2]->palette().color(QPalette::Window), QColor(180, 190, 200));
    MoveTo(f.LabelFiles[4]);  // the open command is lit like a recent file
    EXPECT_EQ(labelsLit(), "00001");
    MoveTo(f.picInfo);
    EXPECT_EQ(f.picInfo->Look(), Look::Hover);
    EXPECT_EQ(labelsLit(), "00000");
    // (300, 150) is bare background, so every look there goes back to normal.
    MoveTo(&f, QPoint(300, 150));  // the background
    EXPECT_EQ(f.picInfo->Look(), Look::Normal);

    // Out of the window quickly: the timer puts the looks back.
    MoveTo(f.picChiudi);
    ASSERT_EQ(f.picChiudi->Look(), Look::Hover);
    // The timer runs while any look is not normal.
    EXPECT_TRUE(f.Timer1->isActive());
    QCursor::setPos(f.mapToGlobal(QPoint(-200, -200)));
    EXPECT_TRUE(test::WaitUntil([&] { return f.picChiudi->Look() == Look::Normal; }));
    // Every look normal again, the timer rests.
    EXPECT_TRUE(test::WaitUntil([&] { return !f.Timer1->isActive(); }));
}

TEST_F(StartWindow, APressedNewButtonOpensWhereverTheButtonIsReleased) {
    const struct {
        bool project;
        Qt::MouseButton button;
    } cases[] = {{false, Qt::LeftButton}, {true, Qt::RightButton}};
    for (const auto& c : cases) {
        ResetModule1();
        Form1& f = Show();
        // The CSD button is pressed with the left button, and the project button with the right.
        PictureBox* button = c.project ? f.picORCSCO : f.picCSD;
        MoveTo(button);
        QTest::mousePress(button, c.button, {}, button->rect().center());
        EXPECT_EQ(button->Look(), Look::Pressed);
        EXPECT_EQ(button->pixmap().size(), QSize(91, 65));
        // Held down, the look stays while the cursor wanders off, even out of the window;
        // the release comes to the button that took the press.
        const QPoint away = button->mapFrom(&f, QPoint(600, 400));
        // The cursor is moved both by event and by real position, so neither the move handler nor
        // the hover timer may drop the pressed look.
        QTest::mouseMove(button, away);
        QCursor::setPos(button->mapToGlobal(away));
        test::Pump(50);
        EXPECT_EQ(button->Look(), Look::Pressed);
        QTest::mouseRelease(button, c.button, {}, away);
        test::Pump();
        EXPECT_EQ(FormInstance<FormORCSCO>::Exists(), c.project);
        EXPECT_EQ(FormInstance<FormCSD>::Exists(), !c.project);
        EXPECT_FALSE(FormInstance<Form1>::Exists());
        UnloadAll();
    }
}

TEST_F(StartWindow, DraggingTheBandMovesTheWindowAndHoverFollowsIt) {
    Form1& f = Show();
    const QPoint before = f.pos();
    MoveTo(f.labelBAR, QPoint(100, 10));
    // A press at (100, 10) and a move to (140, 40) should move the window by (40, 30).
    QTest::mousePress(f.labelBAR, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(f.labelBAR, QPoint(140, 40));
    QTest::mouseRelease(f.labelBAR, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(f.pos(), before + QPoint(40, 30));
    // Hover tracking works in the window's own coordinates wherever it stands.
    const HoverRectT r = Module1().HoverRect;
    EXPECT_EQ(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), QRect(0, 0, 489, 305));
    MoveTo(f.picInfo);
    test::Pump(40);
    EXPECT_EQ(f.picInfo->Look(), Look::Hover);
}

TEST_F(StartWindow, InfoShowsTheAboutWindowAndThePictureClosesTheProgram) {
    Form1& f = Show();
    bool seen = false;
    // The answer runs once the about window is visible. It records whether the start window is the
    // about window's parent, then closes it with Escape.
    test::WhenReady answer(
        "the about window",
        [] {
            return FormInstance<FormAbout>::Exists() &&
                   FormInstance<FormAbout>::Peek()->isVisible();
        },
        [&] {
            FormAbout& about = *FormInstance<FormAbout>::Peek();
            seen = about.parentWidget() == &f;
            QTest::keyClick(&about, Qt::Key_Escape);
        });
    QTest::mouseClick(f.picInfo, Qt::LeftButton);
    test::Pump();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(FormInstance<FormAbout>::Exists());
    ASSERT_TRUE(FormInstance<Form1>::Exists());

    QTest::mouseClick(f.picChiudi, Qt::LeftButton);
    test::Pump();
    // The close picture asks the program to exit and leaves no form loaded at all.
    EXPECT_TRUE(Module1().ExitRequested);
    EXPECT_FALSE(FormInstance<Form1>::Exists());
    EXPECT_EQ(Form::LoadedCount(), 0);
}

// ---- The first-run question ----------------------------------------------------------------

TEST_F(StartWindow, TheFirstStartAsksOnceAboutAssociations) {
    const struct {
        const char* stored;  // nullptr: no value at all
        bool asks;
    } cases[] = {{nullptr, true}, {"1", true}, {"1 ", false}, {"0", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // The missing case relies on this reset discarding the "0" written in SetUp.
        test::ResetEnvironment();
        ResetModule1();
        if (c.stored) SetRegString(HKEY_CURRENT_USER, kInstall, "First", c.stored);
        bool asked = false;
        test::WhenReady answer(
            "the first-run question",
            [] {
                return FormInstance<FormAssociate>::Exists() &&
                       FormInstance<FormAssociate>::Peek()->isVisible();
            },
            [&] {
                asked = true;
                FormAssociate& dialog = *FormInstance<FormAssociate>::Peek();
                // Asked before the start window is shown; Esc does not close the question.
                EXPECT_FALSE(FormInstance<Form1>::Peek()->isVisible());
                EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
                EXPECT_EQ(dialog.size(), QSize(377, 178));
                QTest::keyClick(&dialog, Qt::Key_Escape);
                test::Pump();
                EXPECT_TRUE(dialog.isVisible());
                // Command1 declines. The case expects no association, no message, and First reset
                // to "0", so the question is not asked again.
                QTest::mouseClick(dialog.Command1, Qt::LeftButton);
            });
        FormInstance<Form1>::Get();
        test::Pump();
        EXPECT_EQ(asked, c.asks);
        if (c.asks) {
            EXPECT_EQ(First(), "0");
        }
        EXPECT_FALSE(Registry::KeyExists(RegRoot::ClassesRoot, ".csd"));
        EXPECT_TRUE(MsgBoxScript::Shown().empty());
        UnloadAll();
    }
}

TEST_F(StartWindow, YesAssociatesTheFilesOrReportsWhatFailed) {
    const struct {
        bool refused;
        const char *message, *title;
        int style;
        const char* first;
    } cases[] = {
        {false, "CSound files association executed!", "Files association", 64, "0"},
        {true, "Association Error!", "Error", 16, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::ResetEnvironment();
        ResetModule1();
        MsgBoxScript::Clear();
        SetRegString(HKEY_CURRENT_USER, kInstall, "First", "1");
        // The desktop's applications folder cannot be made.
        if (c.refused)
            test::WriteFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications", "file");
        test::WhenReady answer(
            "the first-run question",
            [] {
                return FormInstance<FormAssociate>::Exists() &&
                       FormInstance<FormAssociate>::Peek()->isVisible();
            },
            [] {
                // Yes is the default button: Enter presses it.
                QTest::keyClick(FormInstance<FormAssociate>::Peek(), Qt::Key_Return);
            });
        FormInstance<Form1>::Get();
        test::Pump();
        EXPECT_FALSE(FormInstance<FormAssociate>::Exists());
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, c.title);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, c.style);
        // First stays "1" after a failure, so the next start asks again. Success writes "0".
        EXPECT_EQ(First(), c.first);
        // The ".sco" class key exists only after a successful association.
        EXPECT_EQ(Registry::KeyExists(RegRoot::ClassesRoot, ".sco"), !c.refused);
        UnloadAll();
    }
}
