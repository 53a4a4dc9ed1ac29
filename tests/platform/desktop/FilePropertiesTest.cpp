// File properties: the file manager's window when one answers, our own sheet otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QUrl>

#include "TestSupport.h"
#include "platform/desktop/FileProperties.h"

using namespace zs;

namespace {
// Collects the visible top-level dialogs named "FilePropertiesDialog", so each check can count
// whether the fallback sheet opened.
QList<QDialog*> OpenSheets() {
    QList<QDialog*> sheets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->objectName() == "FilePropertiesDialog" && d->isVisible())
            sheets << d;
    return sheets;
}
}  // namespace

TEST(FileProperties, FileManagerAnswersOrOurOwnSheetShowsTheFile) {
    test::TempDir dir;
    const QString path = dir.file("my song.csd");
    ASSERT_TRUE(test::WriteFile(path, "12345"));
    QStringList asked;
    bool answer = true;
    // The hook stands in for the file manager: it records each URI it is asked and answers with
    // answer, which decides the path Show takes.
    FileProperties::SetFileManagerHook([&](const QString& uri) {
        asked << uri;
        return answer;
    });

    FileProperties::Show(path, nullptr);
    ASSERT_EQ(asked.size(), 1);
    // The path goes out as an encoded file URL, so the blank in "my song.csd" becomes %20.
    EXPECT_EQ(asked[0], QUrl::fromLocalFile(dir.path()).toEncoded() + "/my%20song.csd");
    EXPECT_TRUE(OpenSheets().isEmpty());

    // Answering false makes Show open its own sheet; the five bytes written above show as "5
    // bytes".
    answer = false;
    FileProperties::Show(path, nullptr);
    const QList<QDialog*> sheets = OpenSheets();
    ASSERT_EQ(sheets.size(), 1);
    QStringList texts;
    for (QLabel* l : sheets[0]->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("my song.csd"));
    EXPECT_TRUE(texts.contains(dir.path()));
    EXPECT_TRUE(texts.contains("5 bytes"));
    sheets[0]->close();
    // Lets the close take effect before the sheets are counted again.
    test::Pump();

    // A missing file shows nothing and asks nobody.
    asked.clear();
    FileProperties::Show(dir.file("missing.csd"), nullptr);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(OpenSheets().isEmpty());
    // Resets the hook so later tests never call a lambda holding this test's locals.
    FileProperties::SetFileManagerHook(nullptr);
}
