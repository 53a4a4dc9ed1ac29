// Writing and removing the file-type associations that make the file manager open unified
// files, orchestras and scores with this program.
#pragma once

#include <QString>
#include <vector>

namespace zs {

// One file type the program registers (the same arguments in every caller).
struct CsoundFileType {
    QString ProgID;       // "CSoundCSD"
    QString Ext;          // ".csd"
    QString Description;  // "CSound CSD file"
    QString IconPath;     // the program's Icons/csd.svg
    QString ExeName;      // the program file's name in the program folder
};

// The three types, unified file first, then orchestra and score.
std::vector<CsoundFileType> CsoundFileTypes();

// The open command stored for an association: the program (folder & exeName) in double
// quotes, then "%1" in double quotes, or the parameters without outer blanks when given.
QString AssociationOpenCommand(const QString& folder, const QString& exeName,
                               const QString& params);

// Writes the class keys of one type under the classes root and installs the desktop's side
// (type, icon, desktop entry, default application), then tells the desktop. An empty ProgID
// does nothing. Returns false at the first step that was refused (the steps before it stay).
bool RegisterFileType(const QString& ProgID, const QString& Ext, const QString& Description,
                      const QString& IconPath, const QString& ExeName, const QString& Params);

// Deletes the extension's key when it still names ProgID, then the class keys innermost
// first, takes away the desktop's side that is still this program's, and tells the desktop.
// Returns false at the first step that was refused; types never registered change nothing.
bool UnregisterFileType(const QString& ProgID, const QString& Ext);

// All three types in order with an empty Params, stopping at the first that fails.
bool RegisterCsoundFileTypes();
bool UnregisterCsoundFileTypes();

}  // namespace zs
