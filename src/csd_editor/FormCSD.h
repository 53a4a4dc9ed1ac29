// The unified-file (.csd) editor window: one document in two panes with its panels, menus
// and commands. Handlers are spread over one file per concern, named as in the project window:
//   FormCSD.cpp      controls, load handler, caption, placement, window keys, settings dialog
//   _files           documents: new, open, save, close and Exit, drops, properties, the file
//                    dialogs' folder, recent files, hand-over to the other editor window
//   _bookmarks       bookmark commands, the bookmark list's clicks, the side file
//   _editing         edit commands, search launchers, instrument navigation, definition and
//                    reference search, snippets
//   _keys            the panes' keys, right click with the context menu, and wheel
//   _layout          panel controls, layout, line-number gutters, panel toggles, window halves
//   _menus           menu bar and context menu (the analysis items show their windows)
//   _toolbars        toolbars and the click handlers of every toolbar
//   _run             runs of Csound, Winsound and CSoundAV, command prompt
//   _colour          word colouring of the panes and the opcode hint
//   _fonts           font size and face of the panes and gutters
//   _print           printing and print margins
//   _convert         conversion between a unified file and an orchestra/score pair
//   _help            Csound, CSoundAV and program help, the About window
// Only this window has _sections (section tree, modified mark), _split (split view, the two
// panes kept in step) and _player (wave player).
// Wiring, the same in both windows: a menu item is connected to its handler by the table row
// that makes it (name, caption, handler), in _menus or in the tables both windows share
// (editing/WindowMenus.h); a toolbar button by its toolbar, to the toolbar's click handler, in
// _toolbars; the events of any other control in the file of their handlers, by that file's
// Connect... function, which the constructor calls. An Edit item of both windows is thus a row
// of kEditMenuItems, a handler in each window and a row of each window's caption table (load).
#pragma once

#include <QAction>
#include <QMap>
#include <array>
#include <cstdint>

#include "csd_editor/CsdLayout.h"
#include "editing/Bookmarks.h"
#include "editing/DocumentFileState.h"
#include "editing/TagCounts.h"
#include "editing/WindowMenus.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"
#include "platform/windows/RichTextBox.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace zs {

class LeditControl;
struct PaneSettings;
class LineNumberGutter;

class FormCSD : public Form {
    Q_OBJECT
  public:
    // Each section below holds the members of one file (FormCSD_<concern>.cpp); a section's
    // helpers follow in the same order under "protected".

    // ---- Controls and work buffers ----
    LeditControl* LEDIT1 = nullptr;
    LeditControl* LEDIT2 = nullptr;
    CommonDialog CommonDialog1;
    QMenuBar* MenuBar = nullptr;
    QMenu* menuPopup = nullptr;      // context menu of the panes, not in the menu bar
    FontSizeItems menuFontSize{};    // sizes 6 to 20 (items 1 to 14 made at load)
    RecentFileItems menuLastFile{};  // recent files, "..." when empty
    QWidget* ClientArea = nullptr;   // everything below the menu bar
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* TextOpcode = nullptr;
    QLineEdit* TextParametri = nullptr;
    LineNumberGutter* PicNumeri = nullptr;
    LineNumberGutter* PicNumeri2 = nullptr;
    QTreeWidget* Tree = nullptr;
    QTreeWidget* Tree2 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* LabelTags = nullptr;
    QLabel* LabelOwnBook = nullptr;
    QLabel* LabelBookmarks = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* ImageINSTR = nullptr;
    QToolBar* Toolbar_INSTR = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextInstr = nullptr;
    QToolBar* Toolbar2 = nullptr;
    RichTextBuffer RichTextBox1;  // print buffer
    RichTextBuffer RichTextBox2;  // conversion buffers (RichTextBox1 serves as well)
    RichTextBuffer RichTextBox3;

    // ---- Window: load, caption, placement, window keys, settings (FormCSD.cpp) ----
    FormCSD();
    ~FormCSD() override;
    // The menu item or toolbar action of the given name (null when there is none).
    QAction* Action(const QString& name) const;
    void Form_Load() override;
    void TrovaPosForm();
    void SetCaption(const QString& path);
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;
    // The settings dialog, applying to this window's panes.
    void menuFilePreferenze_Click();
    // What the settings dialog applies to this window's two panes, LEDIT1 first.
    void ApplySettings(const PaneSettings& settings);

    // ---- Documents: file commands, recent files, hand-over (FormCSD_files.cpp) ----
    void LoadCurrentFile(const QString& path);
    void ResetCsdFileAttributes();
    void ResetNavigatorTrees();
    void menuFileNuovaOrchestra_Click();
    void menuFileApriOrchestra_Click();
    // Save and Save As report whether the document was written (false: cancelled or failed,
    // with the failure shown); commands that needed the save stop on false.
    bool menuFileSalvaOrchestra_Click();
    bool menuFileSalvaOrchestraNome_Click();
    void menuFileEsci_Click();
    void Form_Unload(bool& cancel) override;
    void menuFileProprieta_Click();
    // Opens a file by path after the save prompt (dropped files).
    void OpenFileByName(const QString& path);
    // The file dialogs start in the default folder again.
    void buttonDefaultDir_Click();
    // Recent files: pushes a path and refreshes the four menu captions; reopens an item.
    void UpdateRecentFiles(const QString& path);
    void ShowRecentFileCaptions();
    void menuLastFile_Click(int index);
    // The prompt before a changed document is replaced or closed.
    enum class SavePrompt { Go, Declined, Stop };
    SavePrompt AskToSave(const QString& firstLine, const QString& title);
    // Loads a document of this window's kind; false (reported, path kept) when unreadable.
    bool LoadDocument(const QString& path, bool fromRecentList);
    // Hands an orchestra or score path (empty: a new project) to the project window.
    void HandOver(const QString& path);
    bool HandingOver = false;
    // The file the document was last read from or written to, which a save over it checks.
    DocumentFileState CsdFileState;

    // ---- Bookmarks of LEDIT1, listed in Tree2 (FormCSD_bookmarks.cpp) ----
    void menuPopupBookmark_Click();
    void menuPopupRemoveBookmark_Click();
    void menuPopupRemoveAllBookmarks_Click();
    void Tree2_NodeClick(QTreeWidgetItem* node);
    void SaveBookmarks();
    // After the text is written under CsdFilePath: its side file when it is due (see
    // SideFileDueOnSave).
    void SaveBookmarksWithText();
    void LoadBookmarks();
    BookmarkList Bookmarks;

    // ---- Editing aids: edit commands, search dialogs, instrument navigation, definition and
    //      reference search, snippets (FormCSD_editing.cpp) ----
    // Edit commands: always on the main pane (the second pane follows through mirroring).
    void menuModificaUndo_Click();
    void menuModificaRedo_Click();
    void menuModificaTaglia_Click();
    void menuModificaCopia_Click();
    void menuModificaIncolla_Click();
    void menuModificaSelezionaTutto_Click();
    // Search launchers: refuse an empty text, else name the main pane and show the dialog.
    void menuModificaTrova_Click();
    void menuModificaSostituisci_Click();
    void menuModificaTrovaRiga_Click();
    // Instrument navigation on the main pane.
    void GoToFirstInstr();
    void GoToPreviousInstr();
    void GoToNextInstr();
    void GoToLastInstr();
    void GoToInstrNumber();
    void TextInstr_KeyDown(int& keyCode, int shift);
    // Context menu commands.
    void menuPopupDefinition_Click();
    void menuPopupReference_Click();
    // Snippets at the caret of the main pane: the clicked tag of List1 (only when the text
    // lacks it), the orchestra header of the Header menu's item index (0 to 8), the skeleton.
    void InsertCsdKeyword();
    void InsertOrchestraHeader(int index);
    void InsertCsdTemplate();

    // ---- Pane keys, right click and wheel (FormCSD_keys.cpp) ----
    // Pane keys (Qt key codes; shift 1 Shift, 2 Ctrl, 4 Alt, summed) and the right click.
    void LEDIT1_KeyDown(int& keyCode, int shift);
    void LEDIT2_KeyDown(int& keyCode, int shift);
    void ShowEditorContextMenu(LeditControl* pane, int button, int x, int y);
    LeditControl* ContextMenuPane = nullptr;  // the pane the context menu was last opened in
    // A wheel notch over a pane or its gutter scrolls that pane by WheelScrollLines (wParam
    // > 0 away from the user, < 0 towards) and leaves the focus where it is.
    void Wheel(int32_t wParam, LeditControl* pane);

    // ---- Layout, gutters, panels, window halves (FormCSD_layout.cpp) ----
    // Places every control from the interior size and the panel flags; commands that change
    // what is shown call it as their last step.
    void Form_Resize() override;
    // Gutters: numbers of the visible rows; a click selects the line beside it.
    void DrawLineNumbers();
    void DrawLineNumbers2();
    void PicNumeri_MouseDown(int button, int shift, int x, int y);
    void PicNumeri2_MouseDown(int button, int shift, int x, int y);
    // Panels and window halves.
    void ToggleLineNumbers();
    void ToggleExplorerPanel();
    void ToggleOpcodeBar();
    void ToggleToolbar();
    void ToggleAllPanels();
    void ShowAllPanels();
    void menuWindow_Click();
    void SnapWindowHalf(WindowHalf half);

    // ---- Toolbars (FormCSD_toolbars.cpp) ----
    // The main toolbar: a button and a drop-down entry act by their key; a key that names no
    // command does nothing.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    // The instrument search's navigation buttons and its "Go to:" button.
    void Toolbar_INSTR_ButtonClick(int index);
    void Toolbar2_ButtonClick(int index);

    // ---- Runs and other programs (FormCSD_run.cpp) ----
    void RunCsound();
    void RunWinsound();
    void RunCSoundAV();
    // A terminal of the desktop, opened in the root folder.
    void OpenCommandPrompt();

    // ---- Colouring and opcode hint (FormCSD_colour.cpp) ----
    // Colouring callback of both panes, and the opcode hint on each text change of a pane.
    void HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                       int32_t& textColor, int& response);
    void ShowOpcodeHint(LeditControl* pane);

    // ---- Fonts (FormCSD_fonts.cpp) ----
    void menuFontSize_Click(int index);
    void menuFormatoTipocarattere_Click();
    void menuLista_Click();
    void buttonCarattereMeno_Click();
    void buttonCaratterePiu_Click();
    void StepFontSize(int step);

    // ---- Printing (FormCSD_print.cpp) ----
    void menuFileStampaOrchestra_Click();
    void menuFileMargineStampa_Click();

    // ---- Conversion (FormCSD_convert.cpp) ----
    // The sections of the text to an orchestra/score pair, and a pair to a new untitled
    // unified text.
    void menuFileConvertToORCSCO_Click();
    void menuFileImportaORCSCO_Click();
    void EndConversion();

    // ---- Help (FormCSD_help.cpp) ----
    // Context menu and Info menu commands.
    void menuPopupOpcodeHelp_Click();
    void menuInfoCsoundHelp_Click();
    void menuInfoCSoundAVHelp_Click();
    void menuInfoZolvaneHelp_Click();
    void menuInfoAbout_Click();
    // Csound help buttons of the toolbar and the CSoundAV HTML help entry.
    void buttonHelp_Click();
    void buttonOpcodeHelp_Click();
    void buttonDirectHelp_Click();
    void buttonFlagsHelp_Click();
    void buttonDirectHtml_Click();

    // ---- Sections and modified mark (FormCSD_sections.cpp) ----
    // Section tree and modified mark, run by the 100 ms timer Timer1: every row shows its tag
    // while the text holds it and "..." otherwise; "*" is appended to the caption while the
    // document is modified. The timer runs only when something may have changed: a tick that
    // has done this rests it until the next change.
    void TrackCsdSections();
    // The section timer (100 ms) and the pane copy timer (10 ms).
    QTimer* Timer1 = nullptr;
    QTimer* TimerAggiorna = nullptr;
    // How often each tag occurs in the main pane's text (index as in CsdKeywords less one),
    // followed edit by edit, so a key costs what it changes and never a search of the text.
    TagCounts SectionTags;
    // A row showing a tag finds the tag in the main pane.
    void Tree_NodeClick(QTreeWidgetItem* node);

    // ---- Split view (FormCSD_split.cpp) ----
    // The second pane holds a copy of the main pane's text while it is shown.
    void SplitView();
    void UnsplitView();
    // Copies a pane's text into the other after any change not yet in both (the main pane
    // first); runs on every change of either pane and on the 10 ms timer.
    void SyncPanes();
    // Makes the second pane a fresh copy of the main pane (a split, a document loaded while
    // split): nothing of it counts as an edit of either pane.
    void CopyMainPaneToSecond();
    // Starts the pane copy timer while the view is split, unless it runs already.
    void WakePaneCopy();
    // Set while one pane's text is copied into the other: the change events this raises are
    // the program's, not the user's (no copy back, no opcode hint).
    bool CopyingBetweenPanes = false;
    // The length in bytes of the text both panes held when they were last in step (split view
    // only); each pane knows what its edits changed since.
    qint64 InStepLength = 0;

    // ---- Wave player (FormCSD_player.cpp) ----
    // Shows the wave player modally, owned by this window, and releases it afterwards.
    void ShowPlayer();

  protected:
    // ---- FormCSD_files.cpp ----
    void ConnectFileDrops();

    // ---- FormCSD_bookmarks.cpp ----
    void ConnectBookmarkList();

    // ---- FormCSD_editing.cpp ----
    // Enter in the instrument box and clicks on the tag list.
    void ConnectEditingControls();
    // The searches work in the main pane: a context menu opened in the second pane hands its
    // caret and word to the main pane first.
    void TakeContextMenuWord();

    // ---- FormCSD_keys.cpp ----
    // Keys, right clicks and wheel of the panes (and the wheel over their gutters).
    void ConnectKeys();
    // The key handler both panes share.
    void PaneKeyDown(LeditControl* pane, int& keyCode, int shift);

    // ---- FormCSD_layout.cpp ----
    void BuildPanels();
    // The gutters follow their panes' scrolling and size; a click selects a line.
    void ConnectGutters();
    void ApplyPlacement(QWidget* control, const TwRect& r);
    CsdControlRects CurrentRects() const;
    // The gutter width (twips) the numbers the shown panes can show need.
    double NeededGutterWidth() const;
    // Working values of the layout.
    double EditorTop = 0;
    double EditorLeft = 0;
    double EditorWidth = 0;
    double EditorHeight = 0;
    double GutterTextWidth = 0;
    int32_t ExplorerHeight = 0;

    // ---- FormCSD_menus.cpp ----
    // Builds the menu bar and the context menu, their items connected to their handlers.
    void BuildMenus();
    // The Window menu's panel items in their order; Ctrl+1 onwards run them (Form_KeyDown).
    static std::span<const MenuItem> PanelMenuItems();
    // The window's menu items and toolbar actions by name.
    WindowActions actions_{this};

    // ---- FormCSD_toolbars.cpp ----
    // Builds the main toolbar, its buttons connected to its click handlers.
    void BuildToolbar();
    // The buttons of the instrument search, which the panels hold.
    void ConnectInstrumentButtons();

    // ---- FormCSD_colour.cpp ----
    void ConnectColouring();

    // ---- FormCSD_sections.cpp ----
    // The section timer and the section tree's clicks.
    void ConnectSections();
    // Starts the section timer unless it runs already (restarting it would put a tick off
    // for as long as keys come faster than it).
    void WakeSections();

    // ---- FormCSD_split.cpp ----
    void ConnectSplitView();
};

}  // namespace zs
