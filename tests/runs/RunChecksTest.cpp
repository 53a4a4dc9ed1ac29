// The checks before a project run: their order and their words.
#include <gtest/gtest.h>

#include "app/Module1.h"
#include "runs/RunChecks.h"

using namespace zs;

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
    for (const Case& c : cases)
        EXPECT_EQ(ProjectRunRefusal(c.program, c.orc, c.sco, c.orcChanged, c.scoChanged), c.message)
            << c.message.toStdString();

    Module1().CsoundExePath.clear();
    Module1().WinsoundExePath.clear();
    EXPECT_EQ(ProjectRunRefusal(RunProgram::Csound, orc, sco, false, false),
              "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
    EXPECT_EQ(ProjectRunRefusal(RunProgram::Winsound, orc, sco, false, false),
              "Cannot find Winsound.exe!\r\nSelect File->Settings->Winsound.exe!");
    ResetModule1();
}
