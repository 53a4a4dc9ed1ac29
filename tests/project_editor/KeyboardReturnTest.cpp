// The project window gets the keyboard back when a window, box or dialog it opened closes, also
// where no window manager hands it back: its shortcuts work at once and typing goes on in the
// text that had the focus. Real boxes and dialogs, answered with keys.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>

#include "KeyboardSupport.h"
#include "ProjectTestSupport.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/FileProperties.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

using namespace zs;

namespace {

// The window of kind W that has the keyboard, if one has.
template <class W>
W* WithKeyboard() {
    // Walks the top-level widgets instead of asking for the active window, so a window counts only
    // while it is visible, has a native window, and that native window is the one Qt reports as
    // focused. The first match wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w);
            found && found->isVisible() && found->windowHandle() &&
            QGuiApplication::focusWindow() == found->windowHandle())
            return found;
    // With no match, callers waiting through WaitUntil keep polling until a window of that kind
    // takes the keyboard.
    return nullptr;
}

class KeyboardReturn : public test::ProjectWindowTest {
  protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        Module1().RememberLayout = "NO";
        DialogScript::Clear();
        // Writes both projects: OpenSong needs song, and the Ctrl+O test picks other in the real
        // file dialog.
        for (const QString base : {"song", "other"}) {
            test::WriteFile(dir.file(base + ".orc"), kOrc);
            test::WriteFile(dir.file(base + ".sco"), kSco);
        }
    }
    void TearDown() override {
        FileProperties::SetFileManagerHook(nullptr);
        ProjectWindowTest::TearDown();
    }
    // The project window on song.orc, with the keyboard.
    FormORCSCO& OpenSong() {
        Module1().OrcFilePath = dir.file("song.orc");
        FormORCSCO& f = Open();
        // Activation is asynchronous, so the test activates the window explicitly and waits for
        // it. Each test then starts from a known window holding the keyboard.
        f.activateWindow();
        EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &f; }));
        return f;
    }
    // The window has the keyboard again, the focus is in pane, and Ctrl+O reaches Open Project.
    static void ExpectKeyboardBack(FormORCSCO& f, LeditControl* pane) {
        EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &f; }));
        // The widget Qt reports as focused is the pane's Engine(), not the LeditControl itself.
        EXPECT_EQ(QApplication::focusWidget(), pane->Engine());
        // Clears earlier requests and queues one empty answer. Ctrl+O's open dialog then returns
        // at once, and its request is the only one recorded.
        DialogScript::Clear();
        DialogScript::Answers({""});
        // PressKey goes to whatever holds the keyboard, so Open Project is reached only if the
        // window really got it back.
        EXPECT_TRUE(test::PressKey(Qt::Key_O, Qt::ControlModifier));
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        EXPECT_EQ(DialogScript::Requests()[0].title, "Open Project");
    }
    static void Choose(FormORCSCO& f, const char* item) { f.findChild<QAction*>(item)->trigger(); }
    test::TempDir dir;
};

}  // namespace

TEST_F(KeyboardReturn, FilePropertiesTakesTheKeyboardAndEscGivesItBack) {
    FormORCSCO& f = OpenSong();
    f.LEDIT2->SetFocus();
    // With the file manager hook answering false, the command shows its own FilePropertiesDialog,
    // which the next lines wait for.
    FileProperties::SetFileManagerHook([](const QString&) { return false; });
    Choose(f, "menuFileProprieta");
    ASSERT_TRUE(test::WaitUntil([] { return WithKeyboard<QDialog>() != nullptr; }));
    EXPECT_EQ(WithKeyboard<QDialog>()->objectName(), "FilePropertiesDialog");
    ASSERT_TRUE(test::PressKey(Qt::Key_Escape));
    ExpectKeyboardBack(f, f.LEDIT2);
}

TEST_F(KeyboardReturn, OpenAfterNoToTheSavePromptLeavesCtrlOWorking) {
    FormORCSCO& f = OpenSong();
    f.LEDIT1->SetFocus();
    ASSERT_TRUE(test::TypeKeys("x"));
    ASSERT_TRUE(f.LEDIT1->IsModified(2));
    QString asked;
    {
        // Real boxes and dialogs are shown only inside this block. The WhenReady handlers answer
        // each one once it holds the keyboard, and every check comes after the block ends.
        test::RealDialogs real;
        test::WhenReady no(
            "the save prompt with the keyboard",
            [] { return WithKeyboard<QMessageBox>() != nullptr; },
            [&] {
                asked = WithKeyboard<QMessageBox>()->text();
                // Alt+N answers No, so the typed x is not saved and the open dialog follows.
                test::PressKey(Qt::Key_N, Qt::AltModifier);
            });
        test::WhenReady pick(
            "the open dialog with the keyboard",
            [] { return WithKeyboard<QFileDialog>() != nullptr; },
            [&] {
                test::TypeKeys(dir.file("other.orc"));
                test::PressKey(Qt::Key_Return);
            });
        // The shortcut goes through the keyboard, so the prompt and the file dialog run while the
        // two handlers answer them in turn.
        ASSERT_TRUE(test::PressKey(Qt::Key_O, Qt::ControlModifier));
    }
    EXPECT_TRUE(asked.startsWith("Project has changed!")) << asked.toStdString();
    EXPECT_EQ(Module1().OrcFilePath, dir.file("other.orc"));
    ExpectKeyboardBack(f, f.LEDIT1);
}

TEST_F(KeyboardReturn, AFailedSaveAsAndItsMessageGiveTheKeyboardBack) {
    FormORCSCO& f = OpenSong();
    f.LEDIT2->SetFocus();
    QString reported;
    {
        test::RealDialogs real;
        test::WhenReady name(
            "the save dialog with the keyboard",
            [] { return WithKeyboard<QFileDialog>() != nullptr; },
            [&] {
                // The folder missing does not exist, so the save fails and the failure message
                // follows.
                test::TypeKeys(dir.file("missing/x.orc"));
                test::PressKey(Qt::Key_Return);
            });
        test::WhenReady ok(
            "the failure message with the keyboard",
            [] { return WithKeyboard<QMessageBox>() != nullptr; },
            [&] {
                reported = WithKeyboard<QMessageBox>()->text();
                test::PressKey(Qt::Key_Return);
            });
        Choose(f, "menuFileSalvaProgettoNome");
    }
    EXPECT_TRUE(reported.startsWith("Cannot save the file!")) << reported.toStdString();
    // The failed save adopted no name, so the project path is still song.orc.
    EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));
    ExpectKeyboardBack(f, f.LEDIT2);
}
