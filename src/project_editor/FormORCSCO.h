// The orchestra/score project window: the orchestra in LEDIT1, the score in LEDIT2, side by
// side in one of four layouts, with their labels, gutters, opcode bar, toolbars, floating
// bookmark and instrument panels and menus. Handlers are spread over one file per concern, named
// as in the unified-file window:
//   FormORCSCO.cpp   controls, load handler, placement, window keys, modified marks, settings
//                    dialog
//   _files           documents: new, open, save, close and Exit, drops, properties, partner
//                    files, recent files, hand-over to the other editor window
//   _bookmarks       bookmark commands, the bookmark lists' clicks, the side files
//   _editing         edit commands, search launchers, instrument navigation, definition and
//                    reference search, header snippets, a line selected for the compile window
//   _keys            the editors' keys, right click with the context menu, and wheel
//   _layout          panel controls, the four layouts, splitters, line-number gutters, panel
//                    toggles, floating panels, window halves
//   _menus           menu bar and context menu
//   _toolbars        toolbars and the click handlers of every toolbar
//   _run             runs of Csound, Winsound and CSoundAV, the analysis launcher, command
//                    prompt
//   _colour          word colouring of the editors and the opcode hint
//   _fonts           font size and face of the editors and gutters
//   _print           printing and print margins
//   _convert         conversion between a unified file and the orchestra/score pair
//   _help            Csound, CSoundAV and program help, the About window
// The unified-file window alone has sections, a split view and the wave player.
// Wiring, the same in both windows: a menu item is connected to its handler by the table row
// that makes it (name, caption, handler), in _menus or in the tables both windows share
// (editing/WindowMenus.h); a toolbar button by its toolbar, to the toolbar's click handler, in
// _toolbars; the events of any other control in the file of their handlers, by that file's
// Connect... function, which the constructor calls. An Edit item of both windows is thus a row
// of kEditMenuItems, a handler in each window and a row of each window's caption table (load).
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

#include "editing/Bookmarks.h"
#include "editing/DocumentFileState.h"
#include "editing/PanelControls.h"
#include "editing/WindowMenus.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"
#include "platform/windows/RichTextBox.h"
#include "project_editor/ProjectLayout.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zs {

class LeditControl;
struct PaneSettings;
class LineNumberGutter;
class SplitterGrip;

// The two texts of a project: the orchestra (LEDIT1) and the score (LEDIT2).
enum class ProjectText { Orchestra, Score };

class FormORCSCO : public Form {
    Q_OBJECT
  public:
    // Each section below holds the members of one file (FormORCSCO_<concern>.cpp); a section's
    // helpers follow in the same order under "protected".

    // ---- Controls and work buffers ----
    LeditControl* LEDIT1 = nullptr;  // orchestra
    LeditControl* LEDIT2 = nullptr;  // score
    QLabel* LabelOrchestra = nullptr;
    QLabel* LabelScore = nullptr;
    LineNumberGutter* PicNumeri1 = nullptr;
    LineNumberGutter* PicNumeri2 = nullptr;
    QLineEdit* TextOpcode = nullptr;
    QLineEdit* TextParametri = nullptr;
    QFrame* PictureBookmarks = nullptr;  // floating bookmark panel
    QLabel* LabelBookmarks = nullptr;    // its title, the drag handle
    QGroupBox* frameBookmarks1 = nullptr;
    QGroupBox* frameBookmarks2 = nullptr;
    QTreeWidget* Tree1 = nullptr;  // orchestra bookmarks
    QTreeWidget* Tree2 = nullptr;  // score bookmarks
    QFrame* Shape2 = nullptr;
    QFrame* PictureInstrument = nullptr;  // floating instrument-search panel
    QLabel* ImageINSTR = nullptr;         // its drag handle
    QLabel* Label1 = nullptr;
    QLineEdit* TextInstr = nullptr;
    QToolBar* Toolbar_INSTR = nullptr;
    QToolBar* Toolbar_INSTR_2 = nullptr;
    QToolBar* Toolbar1 = nullptr;  // main toolbar
    QToolBar* Toolbar2 = nullptr;  // orchestra toolbar
    QToolBar* Toolbar3 = nullptr;  // score toolbar
    SplitterGrip* SplitterH = nullptr;
    SplitterGrip* SplitterV = nullptr;
    RichTextBuffer RichTextBox1;  // work buffer of printing and conversion
    CommonDialog CommonDialog1;
    QTimer* Timer1 = nullptr;
    QMenuBar* MenuBar = nullptr;
    QMenu* menuPopup = nullptr;    // context menu of the editors, not in the menu bar
    FontSizeItems menuFontSize{};  // sizes 6 to 20 (items 1 to 14 made at load)
    RecentFileItems menuLastFile{};
    QWidget* ClientArea = nullptr;  // everything below the menu bar

    // ---- Window: load, placement, window keys, modified marks, settings (FormORCSCO.cpp) ----
    FormORCSCO();
    ~FormORCSCO() override;
    // The menu item or toolbar action of the given name (null when there is none).
    QAction* Action(const QString& name) const { return actions_.Action(name); }
    void TrovaPosForm();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;
    // The modified marks of the file labels: a tick adds what is missing and rests the timer
    // until a text changes or a label is written again (WakeMarks).
    void Timer1_Timer();
    void WakeMarks();
    // The settings dialog applies tab size, auto-indent and colours to this window's editors.
    void menuFilePreferenze_Click();
    // What the settings dialog applies to this window's two panes, LEDIT1 first.
    void ApplySettings(const PaneSettings& settings);

    // ---- Documents (FormORCSCO_files.cpp) ----
    void menuFileNuovoProgetto_Click();
    void menuFileApriProgetto_Click();
    // The save commands report whether the text was written (false: cancelled or failed, with
    // the failure shown); a command that needed the save stops on false.
    bool menuFileSalvaProgetto_Click();
    bool menuFileSalvaProgettoNome_Click();
    void menuFileNuovaOrchestra_Click();
    void menuFileApriOrchestra_Click();
    bool menuFileSalvaOrchestra_Click();
    bool menuFileSalvaOrchestraNome_Click();
    void menuFileNuovaScore_Click();
    void menuFileApriScore_Click();
    bool menuFileSalvaScore_Click();
    bool menuFileSalvaScoreNome_Click();
    void menuFileProprieta_Click();
    void menuFileEsci_Click();
    // Opens an orchestra or a score with its partner of the same base name.
    void OpenProjectFile(const QString& path);
    void ResetOrcFileAttributes();
    void ResetScoFileAttributes();
    // The files the two texts were last read from or written to, which a save over them checks.
    DocumentFileState OrcFileState;
    DocumentFileState ScoFileState;
    // Recent files: pushes a path and refreshes the four menu captions; reopens an item.
    void UpdateRecentFiles(const QString& path);
    void menuLastFile_Click(int index);
    // Opens a dropped file after the save prompt: a text of the project here, any other file
    // in the unified-file editor.
    void OpenFileByName(const QString& path);

    // ---- Bookmarks (FormORCSCO_bookmarks.cpp) ----
    // The commands act on the editor that has the focus (nothing when neither has it).
    void menuPopupBookmark_Click();
    void menuPopupRemoveBookmark_Click();
    void menuPopupRemoveAllBookmarks_Click();
    void Tree1_NodeClick(QTreeWidgetItem* node);
    void Tree2_NodeClick(QTreeWidgetItem* node);
    // The side files (.bko, .bks) of the two texts.
    void SaveOrcBookmarks();
    void SaveScoBookmarks();
    void LoadOrcBookmarks();
    void LoadScoBookmarks();
    void ClearOrcBookmarks();
    void ClearScoBookmarks();
    BookmarkList OrcBookmarks;
    BookmarkList ScoBookmarks;

    // ---- Editing aids: edit commands, search launchers, instrument navigation, definition and
    //      reference search, header snippets, a line selected (FormORCSCO_editing.cpp) ----
    // Edit commands on the editor that has the focus.
    void menuModificaUndo_Click();
    void menuModificaRedo_Click();
    void menuModificaTaglia_Click();
    void menuModificaCopia_Click();
    void menuModificaIncolla_Click();
    void menuModificaSelezionaTutto_Click();
    // Find, Find and Replace, Go to line on the editor that has the focus (nothing when
    // neither has it).
    void menuModificaTrova_Click();
    void menuModificaSostituisci_Click();
    void menuModificaTrovaRiga_Click();
    // Instrument navigation in the orchestra.
    void GoToFirstInstr();
    void GoToPreviousInstr();
    void GoToNextInstr();
    void GoToLastInstr();
    void GoToInstrNumber();
    void TextInstr_KeyDown(int& keyCode, int shift);
    void menuPopupDefinition_Click();
    void menuPopupReference_Click();
    // The orchestra header of the Header menu's item (0 to 8) at the orchestra's caret.
    void InsertOrchestraHeader(int index);
    // Selects a whole line of the orchestra or the score and gives that editor the focus; a
    // line the text does not have is not selected (the compile window's jump to an error).
    void SelectTextLine(ProjectText text, int line);

    // ---- Editor keys, right click and wheel (FormORCSCO_keys.cpp) ----
    // Keys of the editors (Qt key codes; shift 1 Shift, 2 Ctrl, 4 Alt, summed).
    void LEDIT1_KeyDown(int& keyCode, int shift);
    void LEDIT2_KeyDown(int& keyCode, int shift);
    void LEDIT1_MouseDown(int button, int shift, int x, int y);
    void LEDIT2_MouseDown(int button, int shift, int x, int y);
    // Scrolls the editor the wheel turns over (or over its gutter), whichever control has the
    // focus, and leaves the focus where it is: wParam > 0 away from the user, < 0 towards.
    void WheelORCSCO(int32_t wParam, LeditControl* editor);

    // ---- Layouts, splitters, gutters, panels, window halves (FormORCSCO_layout.cpp) ----
    void Form_Resize() override;
    void menuVisualizzaOrizzontale_Click();
    void menuVisualizzaVerticale_Click();
    void menuVisualizzaOrchestra_Click();
    void menuVisualizzaScore_Click();
    void menuVisualizzaReset_Click();
    // Grips: a press notes where the cursor (screen pixels) holds the grip; a move with the
    // left button alone drags it.
    void SplitterH_MouseDown(const QPoint& cursor);
    void SplitterV_MouseDown(const QPoint& cursor);
    void SplitterH_MouseMove(Qt::MouseButtons buttons, const QPoint& cursor);
    void SplitterV_MouseMove(Qt::MouseButtons buttons, const QPoint& cursor);
    void DrawLineNumbers1();
    void DrawLineNumbers2();
    // The gutter width (twips) the numbers both editors can show need.
    double NeededGutterWidth() const;
    void PicNumeri1_MouseDown(int button, int shift, int x, int y);
    void PicNumeri2_MouseDown(int button, int shift, int x, int y);
    void ToggleLineNumbers();
    void ToggleOpcodeBar();
    void ToggleToolbar();
    void ToggleAllPanels();
    void ShowAllPanels();
    void menuWindowBarraBook_Click();
    void menuWindowInstrument_Click();
    void menuWindow_Click();
    void SnapWindowHalf(WindowHalf half);
    // The working values of the last layout run (twips).
    double LayoutLeft = 0;
    double LayoutTop = 0;
    double LayoutWidth = 0;
    double LayoutHeight = 0;
    double LayoutGutterWidth = 0;

    // ---- Toolbars (FormORCSCO_toolbars.cpp) ----
    // The toolbars' click handlers: the button's (or drop-down item's) key decides.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void Toolbar3_ButtonClick(const QString& key);
    // The instrument search's navigation buttons and its go button.
    void Toolbar_INSTR_ButtonClick(int index);
    void Toolbar_INSTR_2_ButtonClick(int index);

    // ---- Runs and other programs (FormORCSCO_run.cpp) ----
    void RunCsound();
    void RunWinsound();
    void RunCSoundAV();
    void menuAnalisi_Click();
    void OpenCommandPrompt();

    // ---- Colouring and opcode hint (FormORCSCO_colour.cpp) ----
    void LEDIT1_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                 int32_t& bkColor, int32_t& textColor, int& response);
    void LEDIT2_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                 int32_t& bkColor, int32_t& textColor, int& response);
    void LEDIT1_Change();

    // ---- Fonts (FormORCSCO_fonts.cpp) ----
    void menuFontSize_Click(int index);
    void menuFormatoTipocarattere_Click();
    void menuLista_Click();
    // The size steps of the main toolbar.
    void buttonCarattereMeno_Click();
    void buttonCaratterePiu_Click();

    // ---- Printing (FormORCSCO_print.cpp) ----
    void menuFileStampaProgetto_Click();
    void menuFileStampaOrchestra_Click();
    void menuFileStampaScore_Click();
    void menuFileMargineStampa_Click();

    // ---- Unified-file import and export (FormORCSCO_convert.cpp) ----
    void menuFileImportaCSD_Click();
    void menuFileConvertToCSD_Click();

    // ---- Help (FormORCSCO_help.cpp) ----
    void menuPopupOpcodeHelp_Click();
    void menuInfoCsoundHelp_Click();
    void menuInfoCSoundAVHelp_Click();
    void menuInfoZolvaneHelp_Click();
    void menuInfoAbout_Click();

  protected:
    // ---- FormORCSCO.cpp ----
    void Form_Load() override;

    // ---- FormORCSCO_files.cpp ----
    void Form_Unload(bool& cancel) override;
    void ConnectFileDrops();
    // One of the two texts and what its commands differ by.
    struct TextSide {
        LeditControl* edit;
        QString& path;
        QLabel* label;
        QString caption;      // "File Orchestra: " or "File Score: "
        QString changedLine;  // first line of its save prompt
        QString name;         // "Orchestra" or "Score", in titles
        QString openFilter;
        QString saveFilter;
        bool& bookmarksChanged;
        BookmarkList& bookmarks;
        QString sideExtension;  // "bko" or "bks"
        QString freeLineText;   // line text of a free slot in the side file
        bool (FormORCSCO::*save)();
        bool (FormORCSCO::*saveAs)();
        void (FormORCSCO::*resetAttributes)();
        DocumentFileState& file;
    };
    TextSide Orchestra();
    TextSide Score();
    // The prompt before a text is replaced: Go on (saved, unchanged or declined) or Stop
    // (Cancel, or a save that did not complete); going on saves changed bookmarks.
    enum class SavePrompt { Go, Stop };
    SavePrompt AskToSaveProject(const QString& firstLine, const QString& title);
    SavePrompt AskToSaveText(const TextSide& side, const QString& title);
    void NewText(const TextSide& side);
    void OpenText(const TextSide& side);
    bool SaveText(const TextSide& side);
    bool SaveTextAs(const TextSide& side);
    // Loads a file into a text (emptied first); a file that cannot be read is reported and
    // leaves the text empty and unnamed. Then the label, the attributes and the modified flag.
    bool LoadText(const TextSide& side, const QString& path);
    // Writes a text; a failure is reported and keeps it marked modified.
    bool WriteText(const TextSide& side, const QString& path, const QString& title);
    void ShowLabel(const TextSide& side);
    // Turns the window into a new, unnamed project.
    void MakeEmptyProject();
    // Hands a document (empty: a new unified file) to the unified-file editor and unloads.
    void HandOverToCsd(const QString& path);

    // ---- FormORCSCO_bookmarks.cpp ----
    void ConnectBookmarkLists();
    void SaveBookmarksOf(const TextSide& side);
    void LoadBookmarksOf(const TextSide& side);
    // The text of the editor that has the focus (the orchestra tested first); none when
    // neither has it.
    std::optional<TextSide> FocusedText();

    // ---- FormORCSCO_editing.cpp ----
    // Enter in the instrument box.
    void ConnectEditingControls();
    // The editor that holds the keyboard focus (focus inside it counts), or null.
    LeditControl* FocusedEditor() const;

    // ---- FormORCSCO_keys.cpp ----
    // Keys, right clicks and wheel of the editors (and the wheel over their gutters).
    void ConnectKeys();
    // The right click of either editor: the caret, the help word and the context menu.
    void ShowEditorMenu(LeditControl* editor, int button, int x, int y);
    void EditorKeyDown(LeditControl* editor, int& keyCode, int shift);

    // ---- FormORCSCO_layout.cpp ----
    void BuildPanels();
    // The splitter grips; the gutters follow their editors' scrolling and size, and a click
    // selects a line.
    void ConnectLayout();
    // The layout in ProjectLayout, run again; and the layout commands.
    void RunLayout(PaneLayout layout);
    ProjectControlRects CurrentRects() const;
    void PlaceControls(const ProjectControlRects& rects);
    void DragSplitter(Qt::Orientation grip, Qt::MouseButtons buttons, const QPoint& cursor);
    double ToolbarOwnHeight(QToolBar* toolbar) const;
    InstrumentSearchControls InstrumentSearch;
    // Where the cursor held a grip when it was pressed (twips from the grip's top or left).
    int32_t SplitterHGrabOffset = 0;
    int32_t SplitterVGrabOffset = 0;

    // ---- FormORCSCO_menus.cpp ----
    // Builds the menu bar and the context menu, their items connected to their handlers.
    void BuildMenus();
    // The Window menu's panel items in their order; Ctrl+1 onwards run them (Form_KeyDown).
    static std::span<const MenuItem> PanelMenuItems();
    // The window's menu items and toolbar actions by name.
    WindowActions actions_{this};

    // ---- FormORCSCO_toolbars.cpp ----
    // Builds the three toolbars, their buttons connected to their click handlers.
    void BuildToolbars();
    // The buttons of the instrument search, which the panels hold.
    void ConnectInstrumentButtons();

    // ---- FormORCSCO_colour.cpp ----
    void ConnectColouring();

    // ---- FormORCSCO_fonts.cpp ----
    void ApplyEditorFontSize();
    void ApplyEditorFace(const QString& face);

    // ---- FormORCSCO_print.cpp ----
    // One text printed alone (its selection when the user keeps that choice).
    void PrintText(LeditControl* edit, const QString& path);
};

// The partner of an orchestra or score (FormORCSCO_files.cpp): the path with "." and newKind
// ("sco" or "orc") in place of its extension; an existing file of that name, or of that name in
// another letter case in the same folder; empty when there is none.
QString FindPartnerFile(const QString& path, const QString& newKind);

}  // namespace zs
