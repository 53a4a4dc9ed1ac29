// The editor pane: placeholder bodies while the engine binding is written.
#include "platform/LeditControl.h"

namespace zs {

struct LeditControl::Palette {};

// The parent goes to QWidget, so under Qt's object tree the pane is deleted with its parent. No
// other state is set up.
LeditControl::LeditControl(QWidget* parent) : QWidget(parent) {}
LeditControl::~LeditControl() = default;

// Text gives an empty string and SetText keeps nothing, so text set on the pane never comes back
// from it.
QString LeditControl::Text() const { return {}; }
void LeditControl::SetText(const QString&) {  }
bool LeditControl::IsEmpty() const { return false; }
int LeditControl::TextLength() const { return 0; }
void LeditControl::Clear() {  }
// Loading and saving both report false for every path, so callers take their failure branch.
bool LeditControl::LoadFromFile(const QString&) { return false; }
bool LeditControl::SaveToFile(const QString&) { return false; }
int LeditControl::LineCount() const { return 0; }
QString LeditControl::GetLine(int) const { return {}; }
int LeditControl::GetLineLength(int) const { return 0; }
int LeditControl::CurrentLine() const { return 0; }
void LeditControl::GetLocation(int,  int,  int&,  int&) const {  }
void LeditControl::GetSelection() {  }
void LeditControl::SetSelection() {  }
QString LeditControl::SelText() const { return {}; }
void LeditControl::SetSelText(const QString&) {  }
int LeditControl::SelLength() const { return 0; }
void LeditControl::SelectAll() {  }
void LeditControl::PlaceCaretAt(int,  int) {  }
QString LeditControl::GetCurrentWord() { return {}; }
// Find, QuietFind, Replace and ReplaceAll each return 0 whatever the selection or the search.
int LeditControl::Find() { return 0; }
int LeditControl::QuietFind() { return 0; }
int LeditControl::Replace() { return 0; }
int LeditControl::ReplaceAll() { return 0; }
int LeditControl::FirstVisibleLine() const { return 0; }
void LeditControl::SetFirstVisibleLine(int) {  }
int LeditControl::UnitsVertical() const { return 0; }
int LeditControl::LinesOnScreen() const { return 0; }
void LeditControl::Undo() {  }
void LeditControl::Redo() {  }
// Both report false, so undo and redo see nothing to act on.
bool LeditControl::CanUndo() const { return false; }
bool LeditControl::CanRedo() const { return false; }
void LeditControl::EmptyUndoBuffer() {  }
void LeditControl::CopyToClipboard() {  }
void LeditControl::CutToClipboard() {  }
void LeditControl::PasteFromClipboard() {  }
// Any index reports the pane as unmodified.
bool LeditControl::IsModified(int) const { return false; }
void LeditControl::ClearModify(int) {  }
int LeditControl::TabStopSize() const { return 0; }
void LeditControl::SetTabStopSize(int) {  }
bool LeditControl::AutoIndent() const { return false; }
void LeditControl::SetAutoIndent(bool) {  }
void LeditControl::SetBackColor(OleColor) {  }
void LeditControl::SetForeColor(OleColor) {  }
void LeditControl::SetBackColorSelected(OleColor) {  }
void LeditControl::SetForeColorSelected(OleColor) {  }
QString LeditControl::FontName() const { return {}; }
void LeditControl::SetFontName(const QString&) {  }
void LeditControl::SetFontSize(double) {  }
void LeditControl::SetFontBold(bool) {  }
void LeditControl::SetFontItalic(bool) {  }
void LeditControl::SetFontUnderline(bool) {  }
void LeditControl::SetFontStrikethru(bool) {  }
void LeditControl::SetFont(const QFont&) {  }
// SetBookmark reports false for every line and index, and GetBookmarkLine gives 0 for every index.
bool LeditControl::SetBookmark(int,  int) { return false; }
int LeditControl::GetBookmarkLine(int) const { return 0; }
void LeditControl::SetBookmarkBackColor(int,  OleColor) {  }
void LeditControl::SetBookmarkForeColor(int,  OleColor) {  }
void LeditControl::RemoveBookmarkBackColor(int) {  }
void LeditControl::RemoveBookmarkForeColor(int) {  }
void LeditControl::SetControlHighlight(HighlightHandler) {  }
void LeditControl::Redraw() {  }
void LeditControl::SetFocus() {  }
bool LeditControl::HasFocus() const { return false; }
// Gives 0 for any combination of modifiers.
int LeditControl::ShiftMask(Qt::KeyboardModifiers) { return 0; }
// The engine pointer is null, so a caller must check it before using it.
QsciScintilla* LeditControl::Engine() const { return nullptr; }

}  // namespace zs
