// The fixture of the project window tests: settings a composer would have, the window shown
// on demand, and every window released afterwards with nothing to ask.
#pragma once

#include <gtest/gtest.h>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs::test {

class ProjectWindowTest : public ::testing::Test {
  protected:
    // A small project: an orchestra of one instrument and a score that plays it.
    static inline const QByteArray kOrc = "instr 1\na1 oscil 0.5, 440\nout a1\nendin\n";
    static inline const QByteArray kSco = "i1 0 1\ne\n";

    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        m.WindowPlacement = {0, 0, 12000, 9000, false};
        m.RememberLayout = "YES";
        m.TabSizeSetting = "8";
        m.AutoIndentSetting = "1";
        m.DefaultFontNameSetting = "Courier New";
        m.DefaultFontSizeSetting = "10";
        m.EditorFontSize = 10;
        m.WheelScrollLines = 3;
        UseDistinctColours();
    }
    void TearDown() override {
        if (auto* f = FormInstance<FormORCSCO>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->LEDIT2->ClearModify(2);
            f->Unload();
        }
        if (auto* c = FormInstance<FormCSD>::Peek()) {
            c->LEDIT1->ClearModify(2);
            c->Unload();
        }
        Pump();
        CloseOpcodeTable();
        ResetModule1();
    }
    FormORCSCO& Open() {
        FormORCSCO& f = FormInstance<FormORCSCO>::Get();
        f.Show();
        Pump(20);
        return f;
    }
};

}  // namespace zs::test
