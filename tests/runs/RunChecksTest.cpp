// The checks before a run of a project or a unified file: their order and their words.
#include <gtest/gtest.h>

#include "app/Module1.h"
#include "runs/RunChecks.h"

using namespace zs;

// Module1 holds the program paths that the checks read, so it is reset before and after the test
// to keep other tests independent.
TEST(RunChecks, ProjectChecksInOrderWithTheirMessages) {
    ResetModule1();
    Module1().CsoundExePath = "/usr/bin/csound";
    Module1().WinsoundExePath = "/opt/winsound";
    const QString orc = "/p/song.orc";
    const QString sco = "/p/song.sco";
    struct Case {
        RunProgram program;
        QString orc, sco;
        bool orcChanged, scoChanged;
        QString message;
    };
    // The cases fix the order of the checks. First comes a name for the orchestra, then one for
    // the score, with kUntitled and an empty name both counting as none. Next an unsaved orchestra
    // is caught before an unsaved score, and last the chosen program's path is checked. Here
    // CSoundAV fails the path check because its path was never set.
    const Case cases[] = {
        {RunProgram::Csound, kUntitled, kUntitled, true, true,
         "No name associated to File Orchestra!\r\nYou must save it with a valid name before "
         "start CSound compiler (CTRL+S)"},
        {RunProgram::Winsound, orc, "", true, true,
         "No name associated to File Score!\r\nYou must save it with a valid name before start "
         "Winsound compiler (CTRL+S)"},
        {RunProgram::CSoundAV, "", sco, false, false,
         "No name associated to File Orchestra!\r\nYou must save it with a valid name before "
         "start CSoundAV (CTRL+S)"},
        {RunProgram::Csound, orc, sco, true, true,
         "File Orchestra has changed!\r\nYou must save it before start CSound compiler "
         "(CTRL+S)"},
        {RunProgram::CSoundAV, orc, sco, false, true,
         "File Score has changed!\r\nYou must save it before start CSoundAV (CTRL+S)"},
        {RunProgram::CSoundAV, orc, sco, false, false,
         "Cannot find CSoundAV.exe or DirectCSound.exe!\r\nSelect File->Settings->CSoundAV.exe!"},
        {RunProgram::Csound, orc, sco, false, false, ""},
        {RunProgram::Winsound, orc, sco, false, false, ""},
    };
    // The last argument is false here, so no case takes the empty-project path tested below.
    for (const Case& c : cases)
        EXPECT_EQ(
            ProjectRunRefusal(c.program, c.orc, c.sco, c.orcChanged, c.scoChanged, false).message,
            c.message)
            << c.message.toStdString();

    // With the paths cleared, the program check is the first to fail for a named and saved
    // project.
    Module1().CsoundExePath.clear();
    Module1().WinsoundExePath.clear();
    EXPECT_EQ(ProjectRunRefusal(RunProgram::Csound, orc, sco, false, false, false).message,
              "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
    EXPECT_EQ(ProjectRunRefusal(RunProgram::Winsound, orc, sco, false, false, false).message,
              "Cannot find Winsound.exe!\r\nSelect File->Settings->Winsound.exe!");
    ResetModule1();
}

TEST(RunChecks, AnEmptyProjectEndsCsoundAndWinsoundSilentlyAfterTheProgramCheck) {
    ResetModule1();
    const QString orc = "/p/song.orc";
    const QString sco = "/p/song.sco";
    // The program check comes first.
    EXPECT_EQ(ProjectRunRefusal(RunProgram::Csound, orc, sco, false, false, true).message,
              "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
    // Once all three paths are set, an empty project is refused for Csound and Winsound with an
    // empty message, so nothing is shown.
    Module1().CsoundExePath = "/usr/bin/csound";
    Module1().WinsoundExePath = "/opt/winsound";
    Module1().CSoundAVExePath = "/opt/csoundav";
    for (const RunProgram program : {RunProgram::Csound, RunProgram::Winsound}) {
        const RunRefusal refusal = ProjectRunRefusal(program, orc, sco, false, false, true);
        EXPECT_TRUE(refusal.refused) << int(program);
        EXPECT_EQ(refusal.message, "") << int(program);
    }
    // CSoundAV runs an empty project.
    EXPECT_FALSE(ProjectRunRefusal(RunProgram::CSoundAV, orc, sco, false, false, true).refused);
    ResetModule1();
}

TEST(RunChecks, UnifiedFileChecksInOrder) {
    struct Case {
        RunProgram program = RunProgram::Csound;
        QString path = {};
        bool modified = false;
        QString text = {};
        bool programsSet = false;
        QString message = {};  // empty: the run goes on; silent: refused without a message
        QString title = {};
    };
    // Gives a named path so that the name check passes in the later cases.
    const QString named = "/p/song.csd";
    // An options block holding '-O' is refused for Csound only, while the lowercase '-o' passes.
    const QString logFlag = "<CsOptions>\r\n-W -O log.txt\r\n</CsOptions>\r\n";
    const QString outputFlag = "<CsOptions>\r\n-W -o a.wav\r\n</CsOptions>\r\n";
    const QString silent = "(silent)";
    // A refused case also fails later checks where it can, so a check out of its order shows.
    const Case cases[] = {
        {RunProgram::Csound, kUntitled, true, "", false,
         "No name associated to File!\r\nYou must save it with a valid name before start CSound "
         "compiler (CTRL+S)"},
        {RunProgram::CSoundAV, "", true, "", false,
         "No name associated to File!\r\nYou must save it with a valid name before start CSoundAV "
         "(CTRL+S)"},
        {RunProgram::Winsound, named, true, "", false,
         "File has changed!\r\nYou must save it before start Winsound compiler (CTRL+S)"},
        {RunProgram::Csound, named, false, "", false, silent},
        {RunProgram::Winsound, named, false, "", false, silent},
        // No text test before CSoundAV's program.
        {RunProgram::CSoundAV, named, false, "", false,
         "Cannot find CSoundAV.exe or DirectCSound.exe!\r\nSelect File->Settings->CSoundAV.exe!"},
        {RunProgram::Csound, named, false, logFlag, false,
         "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!"},
        {RunProgram::Winsound, named, false, logFlag, false,
         "Cannot find Winsound.exe!\r\nSelect File->Settings->Winsound.exe!"},
        {RunProgram::Csound, named, false, logFlag, true, "Don't use '-O' flag in Zolvane!",
         "Error"},
        // Only Csound's console window writes its own log option.
        {RunProgram::Winsound, named, false, logFlag, true, ""},
        {RunProgram::CSoundAV, named, false, logFlag, true, ""},
        {RunProgram::CSoundAV, named, false, "", true, ""},
        {RunProgram::Csound, named, false, outputFlag, true, ""},
    };
    // Every case resets Module1, so the paths are set only where programsSet asks for them.
    for (const Case& c : cases) {
        ResetModule1();
        if (c.programsSet) {
            Module1().CsoundExePath = "/usr/bin/csound";
            Module1().WinsoundExePath = "/opt/winsound";
            Module1().CSoundAVExePath = "/opt/csoundav";
        }
        // The checks run in this order: a name, then unsaved changes, then a silent refusal of
        // empty text for Csound and Winsound only. After that comes the program path, and last,
        // for Csound only, a '-O' option, refused with the title Error.
        const RunRefusal refusal = CsdRunRefusal(c.program, c.path, c.modified, c.text);
        SCOPED_TRACE(c.message.toStdString());
        // A case is refused exactly when its expected message is not empty, and the silent marker
        // stands for an empty message.
        EXPECT_EQ(refusal.refused, !c.message.isEmpty());
        EXPECT_EQ(refusal.message, c.message == silent ? QString() : c.message);
        EXPECT_EQ(refusal.title, c.title);
    }
    ResetModule1();
}
