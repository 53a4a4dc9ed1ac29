// The editor-font and default-font choosers on a given font list: look-up, sample, Apply,
// Cancel, Esc, the restore buttons, an empty list, and the default chooser from the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/FormDefaultFont.h"
#include "app/FormFont.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/desktop/ScreenFonts.h"
#include "platform/settings/Registry.h"
#include "platform/windows/RichTextBox.h"

using namespace zs;

namespace {

// The duplicate, the trailing blank and the empty name are there on purpose: the list shows five
// entries, DejaVu Sans, DejaVu Sans Mono, "Mono ", Zeta and DejaVu Sans Mono, at rows 0 to 4.
const QStringList kFonts = {"DejaVu Sans", "DejaVu Sans Mono", "Mono ", "",
                            "Zeta",        "DejaVu Sans Mono"};

// The editor font is a listed face, while the default "Courier New" is not in the list, so the
// default tests see a name that has to be stood in for.
class FontChoosers : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        ScreenFonts::SetForTest(kFonts);
        Module1().EditorFontName = "DejaVu Sans Mono";
        Module1().DefaultFontNameSetting = "Courier New";
    }
    void TearDown() override {
        for (Form* f : std::initializer_list<Form*>{FormInstance<FormFont>::Peek(),
                                                    FormInstance<FormDefaultFont>::Peek(),
                                                    FormInstance<FormImpostazioni>::Peek()})
            if (f) f->Unload();
        test::Pump();
        // nullopt puts back the machine's real font list.
        ScreenFonts::SetForTest(std::nullopt);
        ResetModule1();
    }
    template <class F>
    F& Open() {
        F& f = FormInstance<F>::Get();
        f.Show();
        test::Pump();
        return f;
    }
    static void ClickEntry(FontChooser& f, const QString& text) {
        // With two equal entries findItems returns both; the first is clicked, e.g. row 1 for
        // "DejaVu Sans Mono".
        const auto items = f.List1->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {},
                          f.List1->visualItemRect(items.first()).center());
        test::Pump();
    }
    static void Click(QPushButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        test::Pump();
    }
    // value(0) gives an empty string when the font has no family.
    static QString SampleFace(FontChooser& f) { return f.Text1->font().families().value(0); }
    // The entry that stands in for a name not listed: the face drawn in its place, else the
    // first entry.
    static int StandInRow(FontChooser& f, const QString& name, bool lastMatch) {
        QStringList entries;
        for (int i = 0; i < f.List1->count(); ++i) entries << f.List1->item(i)->text();
        // If FindFontEntry returns a negative row, max turns it into 0, the first entry.
        return std::max(0, FindFontEntry(entries, ScreenFonts::FaceInUse(name), lastMatch));
    }
};

}  // namespace

TEST_F(FontChoosers, EditorFontChooserShowsTheFaceInUseAndTheDefault) {
    FormFont& f = Open<FormFont>();
    EXPECT_EQ(f.windowTitle(), "Select font");
    EXPECT_EQ(f.List1->count(), 5);  // the empty name is left out
    // The last of two equal entries is the one selected.
    EXPECT_EQ(f.List1->currentRow(), 4);
    EXPECT_EQ(f.lblActual->text(), " DejaVu Sans Mono ");
    EXPECT_EQ(f.lblEsempio->text(), "Example (DejaVu Sans Mono):");
    // The stored default may be missing here; the dialog names the face drawn for it.
    const QString drawn = ScreenFonts::FaceInUse("Courier New");
    // The expected caption depends on whether the machine running the test has Courier New
    // installed.
    EXPECT_EQ(f.lblDefault->text(),
              ScreenFonts::IsInstalled("Courier New")
                  ? QString(" Courier New ")
                  : QString(" Courier New (not installed: shown as %1) ").arg(drawn));
    EXPECT_EQ(SampleFace(f), "DejaVu Sans Mono");
    EXPECT_EQ(f.Text1->font().pointSizeF(), 10);
    EXPECT_FALSE(f.Text1->font().bold());
    EXPECT_TRUE(f.Text1->Text().startsWith("sr     = 44100\nkr     = 4410\nksmps  = 10\n"));
    EXPECT_TRUE(f.Text1->Text().endsWith("\n\tinstr 1\na1\toscili 10000,400,1\n\tout a1\n\tendin"));
}

TEST_F(FontChoosers, FaceNotListedSelectsTheFaceDrawnInItsPlaceAndApplyKeepsTheName) {
    Module1().EditorFontName = "Nowhere";
    const QString drawn = ScreenFonts::FaceInUse("Nowhere");
    // The list holds the face drawn for "Nowhere" but not the name itself.
    ScreenFonts::SetForTest(QStringList{"C059", drawn, "Zeta"});
    FormFont& f = Open<FormFont>();
    EXPECT_EQ(f.SelectedEntry(), drawn);
    EXPECT_EQ(f.lblEsempio->text(), "Example (Nowhere):");
    EXPECT_EQ(SampleFace(f), "Nowhere");
    Click(f.Command1);
    EXPECT_FALSE(FormInstance<FormFont>::Exists());
    EXPECT_EQ(Module1().EditorFontName, "Nowhere");

    // A click on the entry shown picks it.
    FormFont& g = Open<FormFont>();
    ClickEntry(g, drawn);
    EXPECT_EQ(g.lblEsempio->text(), "Example (" + drawn + "):");
    Click(g.Command1);
    EXPECT_EQ(Module1().EditorFontName, drawn);
}

// The captions of faces that are not installed name the face drawn in their place; however
// long, they show whole inside the dialog, and the dialog stays on the screen.
TEST_F(FontChoosers, FaceCaptionsShowWholeInsideTheDialog) {
    const QString longName = "A Font Family Name Far Too Long To Stand On One Line Of This Screen";
    for (const QString& name : {QString("Courier New"), longName}) {
        SCOPED_TRACE(name.toStdString());
        // Only names missing on this machine get the "not installed" caption checked below, so
        // installed ones are skipped.
        if (ScreenFonts::IsInstalled(name)) continue;
        Module1().EditorFontName = name;
        Module1().DefaultFontNameSetting = name;
        FormFont& f = Open<FormFont>();
        for (QLabel* label : {f.lblActual, f.lblDefault}) {
            EXPECT_TRUE(label->text().contains("(not installed: shown as "));
            const QRect inside = label->contentsRect();
            // The rectangle the wrapped text needs must fit inside the label's contents.
            const QRect needed = label->fontMetrics().boundingRect(
                inside, int(label->alignment()) | Qt::TextWordWrap, label->text());
            EXPECT_TRUE(inside.contains(needed));
            // The label's rectangle, put in dialog coordinates, must lie inside the dialog too.
            EXPECT_TRUE(f.rect().contains(QRect(label->mapTo(&f, QPoint(0, 0)), label->size())));
        }
        EXPECT_LE(f.frameGeometry().width(), f.screen()->availableGeometry().width());
        Click(f.Command2);
    }
}

TEST_F(FontChoosers, ClickShowsTheSampleAndOnlyApplyChangesTheFace) {
    // Cancel, then Esc typed in the list, then Apply.
    for (int way = 0; way < 3; ++way) {
        FormFont& f = Open<FormFont>();
        ClickEntry(f, "Zeta");
        EXPECT_EQ(f.lblEsempio->text(), "Example (Zeta):");
        EXPECT_EQ(SampleFace(f), "Zeta");
        if (way == 0) {
            Click(f.Command2);
        } else if (way == 1) {
            QApplication::setActiveWindow(&f);
            QTest::keyClick(f.List1, Qt::Key_Escape);
            test::Pump();
        } else {
            Click(f.Command1);
        }
        EXPECT_FALSE(FormInstance<FormFont>::Exists()) << way;
        // A click only changes the sample; the editor font changes on Apply alone.
        EXPECT_EQ(Module1().EditorFontName, way < 2 ? "DejaVu Sans Mono" : "Zeta") << way;
    }
}

TEST_F(FontChoosers, EntryWithTrailingBlanksMatchesAndIsStoredAsListed) {
    // The stored name has no trailing blank, yet it matches the listed "Mono ", and Apply stores
    // the entry's text with the blank.
    Module1().EditorFontName = "Mono";
    FormFont& f = Open<FormFont>();
    EXPECT_EQ(f.List1->currentItem()->text(), "Mono ");
    Click(f.Command1);
    EXPECT_EQ(Module1().EditorFontName, "Mono ");
}

TEST_F(FontChoosers, EmptyListRefusesApplyAndLetsTheDefaultBecomeEmpty) {
    ScreenFonts::SetForTest(QStringList{});
    FormFont& f = Open<FormFont>();
    Click(f.Command1);
    // Apply with nothing selected shows exactly one message and leaves the chooser open.
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No font selected!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "ZolvaneStudio");
    EXPECT_TRUE(FormInstance<FormFont>::Exists());
    Click(f.Command2);

    FormDefaultFont& d = Open<FormDefaultFont>();
    // With nothing listed the default chooser's Command2 stores an empty name.
    Click(d.Command2);
    EXPECT_EQ(Module1().DefaultFontNameSetting, "");
}

TEST_F(FontChoosers, RestoreDefaultFontSetsTheDefaultNameOnly) {
    Module1().DefaultFontNameSetting = "Zeta";
    FormFont& f = Open<FormFont>();
    Click(f.Command3);
    EXPECT_EQ(Module1().DefaultFontNameSetting, "Courier New");
    EXPECT_EQ(f.List1->currentRow(), StandInRow(f, "Courier New", false));
    EXPECT_EQ(f.lblEsempio->text(), "Example (Courier New):");
    EXPECT_EQ(SampleFace(f), "Courier New");
    EXPECT_TRUE(f.lblDefault->text().startsWith(" Zeta "));  // not refreshed
    EXPECT_EQ(Module1().EditorFontName, "DejaVu Sans Mono");
    Click(f.Command2);

    // Once "Courier New" is listed, Restore Default selects that entry itself.
    ScreenFonts::SetForTest(QStringList{"Alpha", "Courier New"});
    FormFont& g = Open<FormFont>();
    Click(g.Command3);
    EXPECT_EQ(g.List1->currentItem()->text(), "Courier New");
}

TEST_F(FontChoosers, DefaultChooserCancelAndCloseBoxPutBackTheNameItOpenedWith) {
    // "Courier New" is not in the list: opening selects the face drawn in its place and keeps
    // the name.
    for (int way = 0; way < 2; ++way) {
        FormDefaultFont& d = Open<FormDefaultFont>();
        EXPECT_EQ(d.windowTitle(), "Default Font");
        EXPECT_EQ(d.lblEsempio->text(), "Example:");
        EXPECT_EQ(d.List1->currentRow(), StandInRow(d, "Courier New", false));
        EXPECT_EQ(Module1().DefaultFontNameSetting, "Courier New");
        EXPECT_EQ(d.TextFont->text(), "Courier New");
        // The name the chooser opened with is kept in SavedDefaultFontName, to be put back if the
        // chooser is left without OK.
        EXPECT_EQ(d.SavedDefaultFontName, "Courier New");
        if (!ScreenFonts::IsInstalled("Courier New")) {
            EXPECT_TRUE(d.lblInUse->text().startsWith("Courier New is not installed"));
        }
        ClickEntry(d, "Zeta");
        // A click takes effect at once, which is why leaving has to put the saved name back.
        EXPECT_EQ(Module1().DefaultFontNameSetting, "Zeta");
        if (way == 0)
            Click(d.Command3);
        else
            d.close();
        test::Pump();
        EXPECT_FALSE(FormInstance<FormDefaultFont>::Exists());
        EXPECT_EQ(Module1().DefaultFontNameSetting, "Courier New") << way;
    }
}

TEST_F(FontChoosers, DefaultChooserTakesTheClickedFaceOnOkAndIgnoresEsc) {
    Module1().DefaultFontNameSetting = "Zeta";
    FormDefaultFont& d = Open<FormDefaultFont>();
    EXPECT_EQ(d.List1->currentItem()->text(), "Zeta");
    // The in-use caption is empty whenever Zeta is installed.
    EXPECT_TRUE(d.lblInUse->text().isEmpty() || !ScreenFonts::IsInstalled("Zeta"));
    ClickEntry(d, "Mono ");
    EXPECT_EQ(d.TextFont->text(), "Mono ");
    EXPECT_EQ(SampleFace(d), "Mono ");
    EXPECT_FALSE(d.Text1->font().underline());
    QApplication::setActiveWindow(&d);
    QTest::keyClick(d.List1, Qt::Key_Escape);
    test::Pump();
    EXPECT_TRUE(FormInstance<FormDefaultFont>::Exists());
    Click(d.Command1);  // Restore Default: not listed, so the name itself
    EXPECT_EQ(Module1().DefaultFontNameSetting, "Courier New");
    EXPECT_EQ(d.TextFont->text(), "Courier New");
    EXPECT_EQ(d.List1->currentRow(), StandInRow(d, "Courier New", false));
    ClickEntry(d, "DejaVu Sans Mono");
    Click(d.Command2);
    EXPECT_EQ(Module1().DefaultFontNameSetting, "DejaVu Sans Mono");
}

TEST_F(FontChoosers, SettingsBrowseShowsTheDefaultChooserAndTakesItsAnswer) {
    Module1().DefaultFontNameSetting = "Zeta";
    FormImpostazioni& s = Open<FormImpostazioni>();
    EXPECT_EQ(s.textFontName->text(), "Zeta");
    Qt::CursorShape during = Qt::ArrowCursor;
    // The handler runs while the modal default chooser is open, so it can record the settings
    // window's cursor at that moment.
    test::WhenModal<FormDefaultFont>([&](FormDefaultFont& d) {
        during = s.cursor().shape();
        EXPECT_EQ(d.parentWidget(), &s);
        ClickEntry(d, "Mono ");
        d.Command2->click();
    });
    // mostraText shows the page with the font field, and Command6 there opens the default chooser.
    Click(s.mostraText);
    Click(s.Command6);
    // The wait cursor shows only while the chooser is open and is back to the arrow after it
    // closes.
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(s.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(s.textFontName->text(), "Mono ");
    EXPECT_EQ(Module1().DefaultFontNameSetting, "Mono ");
}

// The stored default is not installed (fresh settings on a machine without Courier New): the
// chooser shows the face the editors draw in its place, and OK without a pick keeps the name.
TEST_F(FontChoosers, OkWithoutAPickKeepsADefaultThatIsNotInstalled) {
    const QString stored =
        ScreenFonts::IsInstalled("Courier New") ? QString("No Such Face") : QString("Courier New");
    const QString drawn = ScreenFonts::FaceInUse(stored);
    ScreenFonts::SetForTest(QStringList{"C059", "Zeta", drawn});
    Module1().DefaultFontNameSetting = stored;
    Module1().TabSizeSetting = "8";
    Module1().DefaultFontSizeSetting = "10";
    FormImpostazioni& s = Open<FormImpostazioni>();
    test::WhenModal<FormDefaultFont>([&](FormDefaultFont& d) {
        EXPECT_EQ(d.SelectedEntry(), drawn);
        EXPECT_EQ(d.TextFont->text(), stored);
        EXPECT_EQ(Module1().DefaultFontNameSetting, stored);
        d.Command2->click();
    });
    Click(s.mostraText);
    Click(s.Command6);
    EXPECT_EQ(s.textFontName->text(), stored);
    Click(s.Command1);  // Save and Exit
    EXPECT_EQ(Registry::ReadString(RegRoot::CurrentUser, "Software\\Zolvane\\Settings\\",
                                   "DefaultFontName"),
              stored);

    // Restore Default does the same, and an entry the user picks is taken.
    FormDefaultFont& d = Open<FormDefaultFont>();
    ClickEntry(d, "Zeta");
    // Restore Default is clicked after Zeta, so its selection replaces the pick.
    Click(d.Command1);
    EXPECT_EQ(d.SelectedEntry(), ScreenFonts::IsInstalled("Courier New") ? "C059" : drawn);
    EXPECT_EQ(d.TextFont->text(), "Courier New");
    Click(d.Command2);
    EXPECT_EQ(Module1().DefaultFontNameSetting, "Courier New");
    // A fresh chooser shows that a clicked entry is taken on OK.
    FormDefaultFont& e = Open<FormDefaultFont>();
    ClickEntry(e, "Zeta");
    Click(e.Command2);
    EXPECT_EQ(Module1().DefaultFontNameSetting, "Zeta");
}
