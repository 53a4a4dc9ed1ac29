// Helpers of the tests of saves over a document's file: the question a save asks about a file
// changed since it was read or written, a line typed at the end of a pane, Ctrl+S, a change made
// from outside (also while a save is writing), and a file's status (owner, mode).
#pragma once

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"

namespace zs::test {

// The question, word for word.
inline QString ChangedOnDiskQuestion(const QString& path) {
    return "The file\r\n" + path +
           "\r\nhas been changed by another program since ZolvaneStudio opened or saved it."
           "\r\nDo you want to save over it?";
}

// A line typed at the end of the pane's text, and Enter, as the user types them.
inline void TypeLineAtEnd(LeditControl* pane, const char* line) {
    pane->SetFocus();
    pane->StartLine = pane->EndLine = pane->LineCount();
    pane->StartPos = pane->EndPos = 0;
    pane->SetSelection();
    QTest::keyClicks(pane->Engine(), line);
    QTest::keyClick(pane->Engine(), Qt::Key_Return);
}

// Ctrl+S pressed in the pane: the window's Save.
inline void PressCtrlS(LeditControl* pane) {
    QTest::keyClick(pane->Engine(), Qt::Key_S, Qt::ControlModifier);
}

// Another program appends to the file in place.
inline void AppendFromOutside(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Another program saves bytes over the file as editors do: a new file renamed over it.
inline void ReplaceFromOutside(const QString& path, const QByteArray& bytes) {
    const QString fresh = path + ".theirs";
    ASSERT_TRUE(WriteFile(fresh, bytes));
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()),
              0);
}

// While it lives, another program appends the next of lines to the file at path each time the
// program is about to put a finished save of that file in place (between its write and its
// last look at the file), until the lines run out.
class AppendDuringSaves {
  public:
    AppendDuringSaves(const QString& path, std::deque<QByteArray> lines) {
        SetBeforeReplaceHookForTest([file = ResolvedSavePath(path),
                                     lines = std::move(lines)](const QString& target) mutable {
            if (lines.empty() || ResolvedSavePath(target) != file) return;
            AppendFromOutside(file, lines.front());
            lines.pop_front();
        });
    }
    ~AppendDuringSaves() { SetBeforeReplaceHookForTest({}); }
    AppendDuringSaves(const AppendDuringSaves&) = delete;
    AppendDuringSaves& operator=(const AppendDuringSaves&) = delete;
};

// A document's file grows past the size a window opens, and the document is opened again:
// its text unchanged (no save prompt); changed, the prompt answered No; changed, the prompt
// answered Yes and the question about the grown file No, which stops the open.
struct ReopenAfterGrowth {
    const char* what;
    bool changed;
    std::deque<int> promptAnswers;  // of the save prompt, then of the question
    bool refused;                   // the open went on, and refused the file
};
inline std::vector<ReopenAfterGrowth> ReopensAfterGrowth() {
    return {{"unchanged", false, {}, true},
            {"changed, not saved", true, {vbNo}, true},
            {"changed, saved, not over", true, {vbYes, vbNo}, false}};
}

// Grows the file of pane's document to size, types in the pane when the case says so, and runs
// open (whose dialog answers the file's path). The open ends in the refusal or in the question
// (with saveTitle); the pane keeps its text. Then Ctrl+S in savePane asks about the grown file
// (with ctrlSTitle), No keeps it whole, and the pane stays as changed as it was.
inline void ExpectReopenAfterGrowthKeepsTheFile(const ReopenAfterGrowth& c, LeditControl* pane,
                                                const QString& path, qint64 size,
                                                const std::function<void()>& open,
                                                const QString& saveTitle, LeditControl* savePane,
                                                const QString& ctrlSTitle) {
    SCOPED_TRACE(c.what);
    if (c.changed) TypeLineAtEnd(pane, "; mine");
    const QString text = pane->Text();
    ASSERT_TRUE(WriteSparseFile(path, size));
    MsgBoxScript::Clear();
    MsgBoxScript::Answers(c.promptAnswers);
    DialogScript::Clear();
    DialogScript::Answers({path});
    open();
    const auto& shown = MsgBoxScript::Shown();
    ASSERT_FALSE(shown.empty());
    if (c.refused) {
        EXPECT_TRUE(shown.back().text.startsWith("The file is too large to open!"));
    } else {
        EXPECT_EQ(shown.back().text, ChangedOnDiskQuestion(path));
        EXPECT_EQ(shown.back().title, saveTitle);
    }
    EXPECT_EQ(pane->Text(), text);

    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbNo});
    PressCtrlS(savePane);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, ChangedOnDiskQuestion(path));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 4 + 48);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, ctrlSTitle);
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_EQ(pane->IsModified(2), c.changed);
}

inline struct stat StatOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

}  // namespace zs::test
